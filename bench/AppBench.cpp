// vimbo-app-bench: how long the application takes from its construction to its first
// painted window, without a document (the welcome window) and with the generated 20 MB
// document (its tab, the editor holding the text), and the most memory the process
// took. Each start is a fresh process (this program again), the best of three runs.
// Runs offscreen; ends with "ms_20mb <time of the 20 MB start>".
//
//   vimbo-app-bench [--quick]
//
// --quick starts once with a small document, so that the tests can run the program.
#include "BenchSupport.h"

#include "App/Shell/ApplicationDelegate.h"
#include "App/Shell/QtMainQueue.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Window/DocumentTab.h"
#include "App/Window/XMLVimboWindow.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include "Platform/MainQueue.h"
#include "Platform/Sandbox.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Dialogs answered by nobody: a start that asked something would show up as a hang.
class NoPrompts final : public App::UserPrompts {
public:
    std::optional<std::filesystem::path> chooseFolder(const FolderPanel&) override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseSaveLocation(const SavePanel&) override { return std::nullopt; }
    std::vector<std::filesystem::path> chooseFilesToOpen(const OpenPanel&) override { return {}; }
    int runAlert(const Alert&) override { return -1; }
    int runTextFieldAlert(const Alert&, TextField&) override { return -1; }
};

// Watches the paints of the application: the start is over once the window it shows
// has been painted, with the document's text in its editor when there is one.
class FirstPaint : public QObject {
public:
    FirstPaint(App::ApplicationDelegate& delegate, bool withDocument)
        : delegate_(delegate), withDocument_(withDocument) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QWidget*>(watched) && !checkQueued_) {
            checkQueued_ = true;
            // After the paint that this event starts has finished.
            QTimer::singleShot(0, this, [this] {
                checkQueued_ = false;
                if (isPainted()) QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool isPainted() const {
        if (!withDocument_) return delegate_.welcomeWindow() && delegate_.welcomeWindow()->isVisible();
        if (!delegate_.documentWindow().isVisible()) return false;
        auto tab = delegate_.appState().activeTab();
        if (!tab || !tab->editorViewController() || !tab->editorViewController()->textView()) return false;
        return tab->editorViewController()->textView()->length() > 0;
    }

    App::ApplicationDelegate& delegate_;
    bool withDocument_;
    bool checkQueued_ = false;
};

// One start in this process; prints "<milliseconds> <peak bytes>".
int startOnce(int argc, char** argv, const char* documentPath, const char* scratch) {
    auto start = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    Platform::MainQueue::install(std::make_shared<App::QtMainQueue>());
    auto defaults = Platform::UserDefaults::inMemory();
    Platform::Sandbox sandbox;
    SharedUI::AppTheme theme(SharedUI::SyntaxColorScheme::xcode(), {}, *defaults);
    App::AppState::Environment environment;
    environment.defaults = defaults.get();
    environment.sandbox = &sandbox;
    environment.theme = &theme;
    environment.prompts = std::make_shared<NoPrompts>();
    environment.schemaCacheDirectory = std::filesystem::path(scratch) / "cache";
    environment.log = [](std::string_view) {};
    double milliseconds = 0;
    {
        App::ApplicationDelegate delegate(std::move(environment));
        FirstPaint watch(delegate, documentPath != nullptr);
        application.installEventFilter(&watch);
        delegate.restoreWindows();
        if (documentPath) delegate.openFiles({documentPath});
        delegate.applicationDidFinishLaunching();
        QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
        if (QApplication::exec() != 0) return 1;
        milliseconds = bench::millisecondsSince(start);
        application.removeEventFilter(&watch);
    }
    Platform::MainQueue::install(nullptr);
    std::printf("%.1f %zu\n", milliseconds, bench::statusBytes("VmHWM"));
    return 0;
}

struct Figures {
    double milliseconds = 1e300;
    double peakMegabytes = 0;
};

// Starts this program afresh `runs` times; the best time and the largest peak.
std::optional<Figures> measure(const std::string& self, const std::string& scratch, const std::string& document,
                               int runs) {
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        std::string command = "'" + self + "' --start '" + scratch + "'";
        if (!document.empty()) command += " '" + document + "'";
        FILE* child = ::popen(command.c_str(), "r");
        if (!child) return std::nullopt;
        double milliseconds = 0;
        std::size_t peak = 0;
        int read = std::fscanf(child, "%lf %zu", &milliseconds, &peak);
        if (::pclose(child) != 0 || read != 2) return std::nullopt;
        figures.milliseconds = std::min(figures.milliseconds, milliseconds);
        figures.peakMegabytes = std::max(figures.peakMegabytes, static_cast<double>(peak) / (1 << 20));
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, argc >= 4 ? argv[3] : nullptr, argv[2]);

    bool quick = argc >= 2 && std::strcmp(argv[1], "--quick") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string pattern = (std::filesystem::temp_directory_path() / "vimbo-app-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    std::filesystem::path scratch(pattern);
    std::size_t bytes = quick ? 200u << 10 : bench::standardDocumentBytes;
    std::filesystem::path document = scratch / "catalog.xml";
    std::ofstream(document, std::ios::binary) << bench::catalogDocument(bytes);
    int runs = quick ? 1 : 3;

    int status = 0;
    auto empty = measure(self, scratch.string(), "", runs);
    auto full = measure(self, scratch.string(), document.string(), runs);
    if (!empty || !full) {
        std::fprintf(stderr, "a start failed\n");
        status = 1;
    } else {
        std::printf("without a document: %.1f ms to the painted welcome window, peak %.0f MB\n",
                    empty->milliseconds, empty->peakMegabytes);
        std::printf("with a %s document: %.1f ms to its painted tab, peak %.0f MB\n",
                    bench::formatMegabytes(bytes).c_str(), full->milliseconds, full->peakMegabytes);
        std::printf("%s %.1f\n", quick ? "ms_document" : "ms_20mb", full->milliseconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
