#include "App/Support/AppHarness.h"

#include "App/Shell/QtMainQueue.h"
#include "App/Shell/RecentDocumentsController.h"
#include "App/Shell/ReviewPromptManager.h"
#include "App/Shell/WelcomeWindow.h"
#include "App/Window/DocumentWindowView.h"
#include "App/Window/PersistentEditorContainer.h"
#include "App/Window/XMLVimboWindow.h"

#include "Platform/ConcurrentExecutor.h"

#include "XMLEditor/EditorViewController.h"
#include "XMLEditor/XMLTextView.h"

#include "Support/Clicks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace app_test {

AppHarness::AppHarness() {
    Platform::MainQueue::install(std::make_shared<App::QtMainQueue>());
    // Answered before: a first launch would otherwise ask whether the user enjoys the
    // program, taking the first answer a test has queued. The tests of that question
    // take this away.
    defaults->set(App::ReviewPromptManager::stateKey, "reviewed");
}

AppHarness::~AppHarness() {
    delegate_.reset();
    // What the application left for later turns of the loop goes before the next test.
    settle();
    // Background work the application started may still read through this harness's
    // sandbox and log: it ends before they go, or the test fails rather than crash.
    EXPECT_TRUE(waitFor([] { return Platform::ConcurrentExecutor::shared().isIdle(); }, 60000))
        << "background work still running after the application ended";
    Platform::MainQueue::install(nullptr);
}

App::ApplicationDelegate& AppHarness::launch(const std::vector<std::filesystem::path>& files) {
    delegate_.reset();
    settle();
    App::AppState::Environment environment =
        testEnvironment(*defaults, sandbox, theme, prompts, scratch / "cache", logLines);
    environment.fileManager = fileManager;
    delegate_ = std::make_unique<App::ApplicationDelegate>(std::move(environment));
    terminated_ = false;
    QObject::connect(delegate_.get(), &App::ApplicationDelegate::terminated, [this] { terminated_ = true; });
    delegate_->restoreWindows();
    delegate_->openFiles(files);
    delegate_->applicationDidFinishLaunching();
    // The launch's last step is queued; work queued after it runs after it.
    bool launched = false;
    Platform::MainQueue::shared()->post([&launched] { launched = true; });
    waitFor([&] { return launched; });
    settle();
    return *delegate_;
}

bool AppHarness::quit() {
    delegate_->terminate();
    if (!terminated_) return false;
    delegate_.reset();
    settle();
    return true;
}

App::AppState& AppHarness::state() const { return delegate_->appState(); }
App::XMLVimboWindow& AppHarness::window() const { return delegate_->documentWindow(); }
App::WelcomeWindow* AppHarness::welcomeWindow() const { return delegate_->welcomeWindow(); }

void AppHarness::open(const std::vector<std::filesystem::path>& files) {
    delegate_->openFiles(files);
    settle();
}

QTabWidget& AppHarness::tabs() const { return *window().tabs(); }

QStringList AppHarness::tabTitles() const {
    QStringList titles;
    for (int index = 0; index < tabs().count(); ++index) titles << tabs().tabText(index);
    return titles;
}

App::DocumentWindowView* AppHarness::currentWindow() const {
    return qobject_cast<App::DocumentWindowView*>(tabs().currentWidget());
}

QWidget* AppHarness::currentWindowWidget() const { return tabs().currentWidget(); }

XMLEditor::EditorViewController* AppHarness::editorController() const {
    App::DocumentWindowView* current = currentWindow();
    return current ? current->editorContainer()->currentEditor() : nullptr;
}

XMLEditor::XMLTextView* AppHarness::editor() const {
    XMLEditor::EditorViewController* controller = editorController();
    return controller ? controller->textView() : nullptr;
}

QString AppHarness::editorText() const { return editor() ? editor()->text() : QString(); }

void AppHarness::focusEditor() {
    window().activateWindow();
    editor()->setFocus(Qt::OtherFocusReason);
    waitFor([this] { return QApplication::focusWidget() == editor(); });
}

void AppHarness::type(const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
    for (char32_t character : text.toUcs4()) {
        if (character < 0x80) {
            QTest::keyClick(target, static_cast<char>(character));
            continue;
        }
        // Characters no key of the test's keyboard has arrive as text, as from an
        // input method.
        QString typed = QString::fromUcs4(&character, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(target, &release);
    }
    settle();
}

void AppHarness::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
    QTest::keyClick(target, key, modifiers);
    settle();
}

void AppHarness::settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
}

void AppHarness::click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    vimbo_test::clickLikeAHand(*button);
    settle();
}

QStringList AppHarness::texts(const std::vector<QAbstractButton*>& buttons) {
    QStringList all;
    for (QAbstractButton* button : buttons) all << button->text();
    return all;
}

// The thread sleeps only inside the event dispatcher, so whatever arrives (work the
// main queue brings back, a timer, a repaint, a reply) is handled at once and `done`
// is asked again after it; QTest's wait sleeps 10 ms between checks instead, with the
// events left waiting. The recheck timer serves conditions that another thread changes
// without posting anything; the deadline timer wakes the last wait on time.
void AppHarness::retype(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    settle();
}

bool AppHarness::waitFor(const std::function<bool()>& done, int milliseconds) {
    if (done()) return true; // the loop does not turn then: it might undo what holds
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    end.start(milliseconds);
    QTimer recheck;
    recheck.start(10);
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done()) return true;
        if (deadline.hasExpired()) return false;
    }
}

QImage AppHarness::picture(QWidget& widget, const std::string& fileName) {
    settle();
    QImage image = widget.grab().toImage();
    image.save(QString::fromStdString((std::filesystem::path(VIMBO_TEST_OUTPUT) / fileName).string()));
    return image;
}

bool AppHarness::logged(std::string_view start) const {
    for (const auto& line : logLines)
        if (line.starts_with(start)) return true;
    return false;
}

} // namespace app_test
