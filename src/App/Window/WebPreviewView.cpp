#include "App/Window/WebPreviewView.h"

#include "Platform/FileIO.h"
#include "Platform/Paths.h"
#include "Platform/Sandbox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace App {

namespace {

const QString previewHost = QStringLiteral("preview");

QString schemeName() { return QString::fromLatin1(WebPreviewView::scheme); }

// A page may ask again and again: the record keeps the latest requests only.
void note(std::vector<QUrl>& record, const QUrl& url) {
    constexpr std::size_t kept = 200;
    if (record.size() == kept) record.erase(record.begin());
    record.push_back(url);
}

} // namespace

// Answers the page's requests: the markup at the page's own path, and files that the
// load's sandbox (the base folder and the granted folders) lets it read.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    std::vector<QUrl> refused;

    void setContent(QByteArray html, QString pagePath, std::unique_ptr<Platform::Sandbox> sandbox) {
        html_ = std::move(html);
        pagePath_ = std::move(pagePath);
        sandbox_ = std::move(sandbox);
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET" || url.host() != previewHost) return refuse(job);
        const QString path = url.path(QUrl::FullyDecoded);
        if (path == pagePath_) return reply(job, "text/html;charset=utf-8", buffer(html_));
        serveFile(job, path);
    }

private:
    static QIODevice* buffer(const QByteArray& bytes) {
        auto* device = new QBuffer;
        device->setData(bytes);
        return device;
    }

    // The engine reads the device on its own thread until the job ends.
    static void reply(QWebEngineUrlRequestJob* job, const QByteArray& contentType, QIODevice* device) {
        QObject::connect(job, &QObject::destroyed, device, &QObject::deleteLater);
        job->reply(contentType, device);
    }

    void refuse(QWebEngineUrlRequestJob* job) {
        note(refused, job->requestUrl());
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }

    void serveFile(QWebEngineUrlRequestJob* job, const QString& path) {
        std::filesystem::path file = Platform::standardizedPath(std::filesystem::path(path.toStdString()));
        // The sandbox checks the path as written and the place it leads to; the place
        // is what is opened, so a link cannot lead the read elsewhere afterwards.
        std::error_code error;
        std::filesystem::path place = std::filesystem::canonical(file, error);
        if (!sandbox_ || !sandbox_->canRead(file)) return refuse(job);
        if (error) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        int descriptor = -1;
        try {
            // Regular files only: a named pipe in the folder never stalls the page.
            descriptor = Platform::openRegularFileForReading(place);
        } catch (const Platform::FileError&) {
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        }
        auto* device = new QFile;
        if (!device->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            delete device;
            return job->fail(QWebEngineUrlRequestJob::RequestFailed);
        }
        QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(place.string()),
                                                         QMimeDatabase::MatchExtension);
        reply(job, type.name().toUtf8(), device);
    }

    QByteArray html_;
    QString pagePath_;
    std::unique_ptr<Platform::Sandbox> sandbox_;
};

// Keeps every request of the page inside the preview's scheme: nothing reaches the
// network or a file URL, whatever the markup or its scripts ask for.
class PreviewRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    std::vector<QUrl> blocked;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString requested = info.requestUrl().scheme();
        if (requested == schemeName() || requested == u"data" || requested == u"blob") return;
        note(blocked, info.requestUrl());
        info.block(true);
    }
};

namespace {

// The page stays where the preview put it, and its messages stay out of the program's
// output.
class PreviewPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (url.scheme() == schemeName()) return true;
        return !isMainFrame && (url.scheme() == u"about" || url.scheme() == u"data");
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

} // namespace

void WebPreviewView::prepareApplication() {
    if (QWebEngineUrlScheme::schemeByName(scheme).name().isEmpty()) {
        QWebEngineUrlScheme previewScheme(scheme);
        // Host syntax makes it a standard scheme: relative references resolve.
        previewScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        QWebEngineUrlScheme::registerScheme(previewScheme);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool WebPreviewView::canStartEngine() {
    // The engine takes the variable's presence, whatever its value, as the sandbox
    // turned off.
    return canStartEngine(::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                          qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QCoreApplication::arguments());
}

bool WebPreviewView::canStartEngine(bool isRoot, bool sandboxDisabled, const QByteArray& chromiumFlags,
                                    const QStringList& arguments) {
    if (!isRoot || sandboxDisabled) return true;
    auto asksForNoSandbox = [](const QString& flag) { return flag == u"--no-sandbox"; };
    for (const QString& flag : QString::fromLocal8Bit(chromiumFlags).split(u' ', Qt::SkipEmptyParts))
        if (asksForNoSandbox(flag)) return true;
    return std::any_of(arguments.begin(), arguments.end(), asksForNoSandbox);
}

QUrl WebPreviewView::pageURL(const std::optional<std::filesystem::path>& baseURL, int load) {
    QString path = QStringLiteral("/");
    if (baseURL) {
        path = QString::fromStdString(Platform::standardizedPath(*baseURL).string());
        if (!path.endsWith(u'/')) path += u'/';
    }
    QUrl url;
    url.setScheme(schemeName());
    url.setHost(previewHost);
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QStringLiteral("load=%1").arg(load));
    return url;
}

WebPreviewView::WebPreviewView(GrantedFolders grantedFolders, QWidget* parent)
    : QWidget(parent), grantedFolders_(std::move(grantedFolders)) {
    setObjectName(QStringLiteral("webPreviewView"));
    // Off the record: nothing the page stores outlives the view.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    handler_ = new PreviewSchemeHandler(this);
    profile_->installUrlSchemeHandler(scheme, handler_);
    guard_ = new PreviewRequestGuard(this);
    profile_->setUrlRequestInterceptor(guard_);

    page_ = new PreviewPage(profile_, this);
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);

    webView_ = new QWebEngineView(this);
    webView_->setObjectName(QStringLiteral("webPreviewEngine"));
    webView_->setPage(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webView_);
}

// The page goes before its profile, which the engine requires.
WebPreviewView::~WebPreviewView() {
    delete webView_;
    delete page_;
    delete profile_;
}

const std::vector<QUrl>& WebPreviewView::blockedRequests() const { return guard_->blocked; }
const std::vector<QUrl>& WebPreviewView::refusedFiles() const { return handler_->refused; }

void WebPreviewView::reloadIfChanged(const std::string& html, const std::optional<std::filesystem::path>& baseURL) {
    std::size_t hash = std::hash<std::string>{}(html);
    if (coordinator_.lastLoadedHTMLHash == hash && coordinator_.lastLoadedBaseURL == baseURL) return;
    coordinator_ = {hash, baseURL};

    auto sandbox = std::make_unique<Platform::Sandbox>();
    if (baseURL) sandbox->grantFolder(*baseURL);
    if (grantedFolders_)
        for (const auto& folder : grantedFolders_()) sandbox->grantFolder(folder);
    QUrl url = pageURL(baseURL, ++loadCount_);
    handler_->setContent(QByteArray(html.data(), qsizetype(html.size())), url.path(QUrl::FullyDecoded),
                         std::move(sandbox));
    page_->load(url);
}

} // namespace App
