#pragma once

// The real application inside a test, drawing offscreen: the application delegate
// with its document window and welcome window, over in-memory settings that outlive a
// quit (so that a second launch finds what the first stored), a sandbox and scratch
// folder of the test's own, the Qt main queue, and dialogs answered by the test. Tests
// drive it as a person does: hand it files, type into the focused view, click, read
// widgets by objectName and take pictures.
#include "App/AppTestSupport.h"

#include "App/Shell/ApplicationDelegate.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QTabWidget;

namespace XMLEditor {
class EditorViewController;
class XMLTextView;
} // namespace XMLEditor

namespace App {
class DocumentWindowView;
class WelcomeWindow;
class XMLVimboWindow;
} // namespace App

namespace app_test {

class AppHarness {
public:
    AppHarness();
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    vimbo_test::ScratchFolder scratch;
    std::unique_ptr<Platform::UserDefaults> defaults = Platform::UserDefaults::inMemory();
    Platform::Sandbox sandbox;
    SharedUI::AppTheme theme{SharedUI::SyntaxColorScheme::xcode(), {}, *defaults};
    std::shared_ptr<RecordingPrompts> prompts = std::make_shared<RecordingPrompts>();
    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
    std::vector<std::string> logLines;

    // Starts the application as the program does: the windows of the last run come
    // back, then `files` open, then launching finishes; returns once the launch has
    // settled (its last step runs on a later turn of the event loop).
    App::ApplicationDelegate& launch(const std::vector<std::filesystem::path>& files = {});
    // Quits as closing the document window does, the dialogs answered from `prompts`.
    // True when the application ended (it is gone then, and `launch` starts it again);
    // false when the user kept it running.
    bool quit();
    bool isRunning() const { return delegate_ && !terminated_; }

    App::ApplicationDelegate& delegate() const { return *delegate_; }
    App::AppState& state() const;
    App::XMLVimboWindow& window() const;
    App::WelcomeWindow* welcomeWindow() const;

    // A file in the scratch folder.
    std::filesystem::path write(const std::filesystem::path& name, std::string_view bytes) const {
        return scratch.write(name, bytes);
    }
    // Hands files to the running application as a later start does, and lets the
    // work that follows settle.
    void open(const std::vector<std::filesystem::path>& files);

    QTabWidget& tabs() const;
    QStringList tabTitles() const;
    // The selected tab's window content, and its parts by objectName.
    App::DocumentWindowView* currentWindow() const;
    QWidget* currentWindowWidget() const;
    template <typename T = QWidget> T* find(const QString& objectName) const {
        QWidget* root = currentWindowWidget();
        return root ? root->findChild<T*>(objectName) : nullptr;
    }
    // The selected tab's editor.
    XMLEditor::EditorViewController* editorController() const;
    XMLEditor::XMLTextView* editor() const;
    QString editorText() const;

    // Gives the selected tab's editor the keyboard focus.
    void focusEditor();
    // Keys as typed by a person: to the widget that has the keyboard focus (else to
    // the document window), each followed by the event loop's reaction.
    void type(const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // A few turns of the event loop, for zero-delay reactions.
    static void settle();
    // Clicks where a hand would (a radio button on its circle, any other button in its
    // middle), after checking the button is there and shown; then settles.
    static void click(QAbstractButton* button);
    // Replaces what a field holds as a person does: select all, delete, type.
    static void retype(QLineEdit* field, const QString& text);
    // The buttons' titles, in order.
    static QStringList texts(const std::vector<QAbstractButton*>& buttons);
    // Runs the event loop until `done` holds, at most `milliseconds`.
    static bool waitFor(const std::function<bool()>& done, int milliseconds = 5000);

    // Draws the widget as it is on screen into a PNG in the test's build folder.
    static QImage picture(QWidget& widget, const std::string& fileName);

    bool logged(std::string_view start) const;

private:
    std::unique_ptr<App::ApplicationDelegate> delegate_;
    bool terminated_ = false;
};

} // namespace app_test
