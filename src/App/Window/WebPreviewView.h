#pragma once

#include <QUrl>
#include <QWidget>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace App {

class PreviewRequestGuard;
class PreviewSchemeHandler;

// Renders HTML in an embedded web engine and reloads it only when the markup or its
// base folder really changed, so that an unrelated update keeps the page and its
// scroll position.
//
// The markup is untrusted (a document from disk, a transformation's output), so the
// page lives in a world of its own: an off-the-record profile whose only source is
// the program's own URL scheme. The markup is served under its base folder's path
// there, so that relative references resolve as they would against the folder, and
// every reference is answered by this view: files inside the base folder and the
// folders the user granted (symbolic links followed and checked too), nothing else.
// Every other request (the network, file URLs) is refused before it leaves, the page
// cannot open windows or navigate away, and no object of the program is reachable
// from its scripts. Serving the markup through the scheme also spares it the size
// limit of data URLs.
class WebPreviewView : public QWidget {
    Q_OBJECT
public:
    // What the reload rule remembers of the last load.
    struct Coordinator {
        std::optional<std::size_t> lastLoadedHTMLHash;
        std::optional<std::filesystem::path> lastLoadedBaseURL;
    };
    using GrantedFolders = std::function<std::vector<std::filesystem::path>()>;

    static constexpr const char* scheme = "vimbo-preview";

    // Must run before the application object is made: the web engine learns its URL
    // schemes and shares its graphics contexts only then.
    static void prepareApplication();

    // Whether the web engine can start in this process. Run by the root user, its
    // sandbox cannot start, and the engine then ends the whole program; only an
    // environment that turned the sandbox off (as the tests do) lets it run. The
    // program never turns it off itself.
    static bool canStartEngine();
    // The same decision from the facts it rests on.
    static bool canStartEngine(bool isRoot, bool sandboxDisabled, const QByteArray& chromiumFlags,
                               const QStringList& arguments);

    // `grantedFolders` is asked at every load for the folders besides the base folder
    // whose files the page may show.
    explicit WebPreviewView(GrantedFolders grantedFolders, QWidget* parent = nullptr);
    ~WebPreviewView() override;

    // Loads the markup unless it and the base folder are those of the last load.
    void reloadIfChanged(const std::string& html, const std::optional<std::filesystem::path>& baseURL);

    const Coordinator& coordinator() const { return coordinator_; }
    // How many times the page was loaded.
    int loadCount() const { return loadCount_; }
    QWebEngineView* webView() const { return webView_; }
    // The latest requests refused because they would leave the preview's own scheme,
    // in order.
    const std::vector<QUrl>& blockedRequests() const;
    // The latest files the page asked for and was refused, in order.
    const std::vector<QUrl>& refusedFiles() const;

    // Where the markup of a load is served: the base folder's path (the root without
    // one) under the preview's scheme, numbered by the load.
    static QUrl pageURL(const std::optional<std::filesystem::path>& baseURL, int load);

private:
    GrantedFolders grantedFolders_;
    Coordinator coordinator_;
    int loadCount_ = 0;
    QWebEngineProfile* profile_;
    PreviewSchemeHandler* handler_;
    PreviewRequestGuard* guard_;
    QWebEnginePage* page_;
    QWebEngineView* webView_;
};

} // namespace App
