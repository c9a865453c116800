// xml-vimbo [FILE…]: opens the files as tabs of the document window, or the welcome
// window without any. While the program runs, a later start hands its files to the
// running copy and ends.
#include "App/Shell/ApplicationDelegate.h"
#include "App/Shell/QtMainQueue.h"
#include "App/Shell/SingleInstance.h"
#include "App/Window/WebPreviewView.h"

#include "Platform/MainQueue.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

int terminationPipe[2] = {-1, -1};

void noteTermination(int) {
    char signalled = 1;
    [[maybe_unused]] auto written = ::write(terminationPipe[1], &signalled, 1);
}

// SIGTERM and SIGINT end the program as a quit does, storing what the next launch
// brings back; the handler only wakes the event loop.
void catchTermination(App::ApplicationDelegate& delegate) {
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &delegate);
    QObject::connect(notifier, &QSocketNotifier::activated, &delegate, [&delegate] {
        char signalled;
        while (::read(terminationPipe[0], &signalled, 1) > 0) {
        }
        delegate.terminate(false);
    });
    struct sigaction action {};
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The files named, made absolute against the folder the program was started in;
// Qt has taken its own options out of the arguments already.
std::vector<std::filesystem::path> filesNamed(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    bool options = true;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        if (options && std::strcmp(argument, "--") == 0) {
            options = false;
            continue;
        }
        if (options && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
            std::puts("Usage: xml-vimbo [FILE...]\nOpens each file as a tab of the document window.");
            std::exit(0);
        }
        std::error_code error;
        std::filesystem::path file = std::filesystem::absolute(argument, error);
        files.push_back(error ? std::filesystem::path(argument) : file.lexically_normal());
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    App::WebPreviewView::prepareApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("XML Vimbo"));
    QApplication::setDesktopFileName(QStringLiteral("xml-vimbo"));
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<std::filesystem::path> files = filesNamed(argc, argv);

    std::unique_ptr<App::SingleInstance> instance;
    if (auto socket = App::SingleInstance::socketPath(std::getenv("XDG_RUNTIME_DIR"))) {
        instance = std::make_unique<App::SingleInstance>(*socket);
        if (instance->start(files) == App::SingleInstance::Role::handedOver) return 0;
    }

    Platform::MainQueue::install(std::make_shared<App::QtMainQueue>());
    App::ApplicationDelegate delegate;
    // Ends the loop without closing the windows first (quit would ask them, and the
    // document window takes a close for a quit request of its own).
    QObject::connect(
        &delegate, &App::ApplicationDelegate::terminated, &application, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    if (instance) {
        QObject::connect(instance.get(), &App::SingleInstance::openRequested, &delegate,
                         [&delegate](const std::vector<std::filesystem::path>& requested) {
                             if (requested.empty()) delegate.applicationShouldHandleReopen();
                             else delegate.openFiles(requested);
                         });
    }
    catchTermination(delegate);

    // Before launch has finished: the windows of the last run, then the files named.
    delegate.restoreWindows();
    delegate.openFiles(files);
    delegate.applicationDidFinishLaunching();
    // Ended while the launch asked something (a file that could not be opened): the
    // loop that would have ended has ended already.
    if (delegate.isTerminating()) return 0;
    return application.exec();
}
