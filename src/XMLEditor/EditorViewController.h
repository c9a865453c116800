#pragma once

#include "XMLEditor/EditorContainerView.h"
#include "XMLEditor/EditorState.h"
#include "XMLEditor/IndentGuidePlugin.h"
#include "XMLEditor/LineAnnotationsPlugin.h"
#include "XMLEditor/PlaceholderSession.h"
#include "XMLEditor/SmartEditingHandler.h"
#include "XMLEditor/XMLSyntaxHighlighter.h"
#include "XMLEditor/XMLTextView.h"

#include "SharedUI/AppTheme.h"

#include "Platform/ResourceLocator.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>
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
// display), EditorViewControllerDelegate.cpp (text and selection changes of the view,
// completion), EditorViewControllerIndent.cpp (block indentation, Shift-Tab, go to
// line), EditorViewControllerPlaceholders.cpp (required attributes to fill in) and
// EditorViewControllerAnnotations.cpp (diagnostics shown on their lines).
//
// The controller shares its state with the host and keeps it alive as long as it
// lives itself, so a state handed over must not be owned by a QObject parent.
class EditorViewController : public QObject, public LineAnnotationsDataSource {
    Q_OBJECT
public:
    EditorViewController(std::shared_ptr<EditorState> state, SharedUI::AppTheme* theme,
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
    // Puts the state's text into the view, which a large document's view does not take
    // by itself: the host calls it after writing a whole text of its own.
    void syncTextFromState();
    // The view's text as the state receives it: without a placeholder session's tokens.
    QString textForState() const;
    // The document's undo history, shared with whatever else edits the document; the
    // view records its changes there from the time it is loaded (see
    // XMLTextView::setUndoStack). Not owned.
    void setUndoStack(QUndoStack* stack);
    // Moves the caret to a line (from 1) and an optional column (from 1) and shows it.
    void goToLine(qint64 line, std::optional<qint64> column = std::nullopt);

    EditorState* state() const { return state_.get(); }
    XMLTextView* textView() const { return textView_; }
    XMLSyntaxHighlighter* syntaxHighlighter() const { return syntaxHighlighter_.get(); }
    SmartEditingHandler& smartEditing() { return smartEditing_; }

    // Block indentation of the lines the selection touches (Tab with a selection,
    // Shift-Tab).
    void shiftSelectedLines(bool indent);

    // Inserts a chosen proposal in place of the word being typed before the caret.
    void insertCompletion(const XMLCompletionItem& completion);
    // Where the word being completed starts: the caret, moved back over ASCII letters
    // and digits, "-", ".", ":" and "_".
    static qsizetype completionWordStart(QStringView text, qsizetype caret);

    // Ends a running placeholder session: its tokens leave the text, the values not
    // filled in stay empty. The host calls it (through the state) before saving.
    void finalizePlaceholders();
    bool hasPlaceholderSession() const { return placeholderSession_ != nullptr; }
    // The offsets of the running session's tokens, in text order.
    std::vector<qsizetype> placeholderTokenOffsets() const;

    IndentGuidePlugin* indentGuidePlugin() const { return indentGuidePlugin_.get(); }
    LineAnnotationsPlugin* annotationsPlugin() const { return annotationsPlugin_.get(); }
    // The annotations shown for the state's diagnostics.
    const std::vector<LineAnnotation>& annotations() const override { return textViewAnnotations_; }
    QWidget* viewForAnnotation(const LineAnnotation& annotation, const QRect& frame) override;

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
    void loadInitialText(const QString& text);
    void configureTextView();
    static QsciScintilla::WrapMode wrapModeFor(const EditorConfiguration& configuration);
    void configureHighlighting(SharedUI::AppTheme* theme);
    void applyTextAppearance();

    // State observation and display.
    void stateDidChange();
    void syncFromState();
    void applyConfiguration();
    void configureIndentGuides();
    void performDisplayRefresh();
    void performScrollHighlight();
    void pushText(const QString& text);

    // Text view callbacks (EditorViewControllerDelegate.cpp).
    bool shouldReplaceText(TextRange replaced, const QString& replacement);
    void handleTextDidChange(const TextChange& change);
    void handleSelectionDidChange();
    void applyPendingChanges();
    void noteTextEdit();
    bool handleMonitoredKey(QKeyEvent* event);
    void scheduleCompletionAfter(const TextChange& change);
    void performCompletion();
    void fetchCompletionItems(qsizetype caret, XMLTextView::CompletionReply reply);

    // Placeholders (EditorViewControllerPlaceholders.cpp).
    void insertCompletionWithPlaceholders(const EditorCompletionItem& item, TextRange replacing);
    bool isSelectionInPlaceholderRegion() const;
    bool handlePlaceholderKey(QKeyEvent* event);
    void moveToAdjacentPlaceholder(bool backwards);
    // A view range as the state sees it: the session's tokens before and inside it
    // are not counted.
    TextRange rangeForState(TextRange range) const;

    // Diagnostic annotations (EditorViewControllerAnnotations.cpp).
    void updateDiagnosticAnnotations();
    void performAnnotationReload();

    // Indentation and navigation (EditorViewControllerIndent.cpp).
    bool handleBacktabKey(QKeyEvent* event);
    void scrollTo(qint64 line, std::optional<qint64> column);
    void observeScrolling(bool observe);

    std::shared_ptr<EditorState> state_;
    SharedUI::AppTheme* currentTheme_;
    std::vector<std::filesystem::path> resourceFolders_;
    std::optional<SharedUI::SyntaxColorScheme> appliedColorScheme_;
    std::unique_ptr<XMLSyntaxHighlighter> syntaxHighlighter_;
    QPointer<EditorContainerView> container_;
    QPointer<XMLTextView> textView_;
    bool isUpdating_ = false;
    // While the controller sets a whole new text, which it colours in one full pass
    // afterwards rather than line by line as it changes.
    bool isReplacingAllText_ = false;
    // The state's text is put into the view once, in loadView or on the first
    // appearance: later appearances find the user's text there.
    bool hasInitialText_ = false;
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
    std::unique_ptr<PlaceholderSession> placeholderSession_;
    std::unique_ptr<IndentGuidePlugin> indentGuidePlugin_;
    std::unique_ptr<LineAnnotationsPlugin> annotationsPlugin_;
    std::vector<LineAnnotation> textViewAnnotations_;

    CoalescedAction displayRefresh_{this, [this] { performDisplayRefresh(); }};
    CoalescedAction scrollHighlight_{this, [this] { performScrollHighlight(); }};
    CoalescedAction pendingChanges_{this, [this] { applyPendingChanges(); }};
    CoalescedAction completion_{this, [this] { performCompletion(); }};
    CoalescedAction annotationReload_{this, [this] { performAnnotationReload(); }};
    QPointer<QUndoStack> undoStack_;
};

} // namespace XMLEditor
