#pragma once

#include "XMLEditor/EditorContainerView.h"
#include "XMLEditor/EditorState.h"
#include "XMLEditor/SmartEditingHandler.h"
#include "XMLEditor/XMLSyntaxHighlighter.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include "Platform/ResourceLocator.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace XMLEditor {

// An action that runs once on a later turn of the event loop however often it is
// scheduled before then (scheduling again restarts its zero-delay timer).
class CoalescedAction {
public:
    CoalescedAction(QObject* owner, std::function<void()> action);
    void schedule() { timer_.start(); }
    void cancel() { timer_.stop(); }
    bool isScheduled() const { return timer_.isActive(); }

private:
    QTimer timer_;
};

// Owns one text view for one document and mirrors its EditorState into it, and the
// user's edits back. The host talks to it almost only through the state: it writes
// text, configuration, diagnostics, scroll requests, a pending replacement and a
// completion delegate, and the controller reacts once, on the next turn of the event
// loop, to everything written meanwhile.
//
// The controller's roles are split over several files: this one (state, view,
// display), EditorViewControllerDelegate.cpp (text and selection changes of the view)
// and EditorViewControllerIndent.cpp (block indentation, Shift-Tab, go to line).
class EditorViewController : public QObject {
    Q_OBJECT
public:
    EditorViewController(EditorState* state, SharedUI::AppTheme* theme,
                         std::vector<std::filesystem::path> resourceFolders = {Platform::ResourceLocator::resourceFolder()},
                         QObject* parent = nullptr);
    ~EditorViewController() override;

    // The root view, made on first use; the host puts it where the editor goes.
    EditorContainerView* view();
    bool isViewLoaded() const { return container_ != nullptr; }

    // Installs a theme (ignored before the view is loaded) and refreshes the display.
    void applyTheme(SharedUI::AppTheme* theme);
    SharedUI::AppTheme* currentTheme() const { return currentTheme_; }
    const std::optional<SharedUI::SyntaxColorScheme>& appliedColorScheme() const { return appliedColorScheme_; }

    // Copies the view's text into the state (large documents do not keep it current
    // while the user types).
    void syncTextToState();
    // Moves the caret to a line (from 1) and an optional column (from 1) and shows it.
    void goToLine(qint64 line, std::optional<qint64> column = std::nullopt);

    EditorState* state() const { return state_; }
    XMLTextView* textView() const { return textView_; }
    XMLSyntaxHighlighter* syntaxHighlighter() const { return syntaxHighlighter_.get(); }
    SmartEditingHandler& smartEditing() { return smartEditing_; }

    // Block indentation of the lines the selection touches (Tab with a selection,
    // Shift-Tab).
    void shiftSelectedLines(bool indent);

signals:
    // After each reaction to the state (at most one per turn of the event loop).
    void didSyncFromState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // View lifecycle.
    void loadView();
    void viewDidAppear();
    void viewDidDisappear();
    void configureTextView();
    static QsciScintilla::WrapMode wrapModeFor(const EditorConfiguration& configuration);
    void configureHighlighting(SharedUI::AppTheme* theme);
    void applyTextAppearance();

    // State observation and display.
    void stateDidChange();
    void syncFromState();
    void applyConfiguration();
    void performDisplayRefresh();
    void performScrollHighlight();
    void pushText(const QString& text);

    // Text view callbacks (EditorViewControllerDelegate.cpp).
    bool shouldReplaceText(TextRange replaced, const QString& replacement);
    void handleTextDidChange(const TextChange& change);
    void handleSelectionDidChange();
    void applyPendingChanges();

    // Indentation and navigation (EditorViewControllerIndent.cpp).
    bool handleBacktabKey(QKeyEvent* event);
    void scrollTo(qint64 line, std::optional<qint64> column);
    void observeScrolling(bool observe);

    QPointer<EditorState> state_;
    SharedUI::AppTheme* currentTheme_;
    std::vector<std::filesystem::path> resourceFolders_;
    std::optional<SharedUI::SyntaxColorScheme> appliedColorScheme_;
    std::unique_ptr<XMLSyntaxHighlighter> syntaxHighlighter_;
    QPointer<EditorContainerView> container_;
    QPointer<XMLTextView> textView_;
    bool isUpdating_ = false;
    bool appliedShowLineNumbers_ = true;
    bool appliedHighlightCurrentLine_ = true;
    EditorConfiguration::WrapMode appliedWrapMode_ = EditorConfiguration::WrapMode::none;
    bool appliedLargeDocument_ = false;
    double appliedFontSize_ = 13.0;
    IndentStyle appliedIndentStyle_ = IndentStyle::spaces(2);
    bool isApplyingUserEdit_ = false;
    bool isObservingState_ = false;
    bool isReactionQueued_ = false;
    bool isReacting_ = false;
    SmartEditingHandler smartEditing_;
    std::weak_ptr<EditorCompletionDelegate> completionDelegate_;
    // User edits waiting to be written into the state on the next turn.
    bool hasPendingText_ = false;
    std::optional<TextRange> pendingSelection_;
    // The text the view and the state last agreed on: a state text that differs from
    // it is the host's.
    QString syncedText_;
    QList<QMetaObject::Connection> scrollConnections_;

    CoalescedAction displayRefresh_{this, [this] { performDisplayRefresh(); }};
    CoalescedAction scrollHighlight_{this, [this] { performScrollHighlight(); }};
    CoalescedAction pendingChanges_{this, [this] { applyPendingChanges(); }};
};

} // namespace XMLEditor
