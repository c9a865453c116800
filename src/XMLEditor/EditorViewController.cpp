#include "XMLEditor/EditorViewController.h"

#include "Platform/Logger.h"

#include <QEvent>
#include <QFontDatabase>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace XMLEditor {

using SharedUI::SyntaxColorRole;

CoalescedAction::CoalescedAction(QObject* owner, std::function<void()> action) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, owner, std::move(action));
}

EditorViewController::EditorViewController(std::shared_ptr<EditorState> state, SharedUI::AppTheme* theme,
                                           std::vector<std::filesystem::path> resourceFolders, QObject* parent)
    : QObject(parent), state_(std::move(state)), currentTheme_(theme), resourceFolders_(std::move(resourceFolders)) {
    Q_ASSERT(state_);
}

EditorViewController::~EditorViewController() {
    syntaxHighlighter_.reset();
    // The views send events while they are taken down, when they are no longer the
    // views this controller watches.
    if (container_) container_->removeEventFilter(this);
    if (textView_) textView_->removeEventFilter(this);
    delete container_.data();
}

EditorContainerView* EditorViewController::view() {
    if (!container_) loadView();
    return container_;
}

void EditorViewController::setUndoStack(QUndoStack* stack) {
    undoStack_ = stack;
    if (textView_) textView_->setUndoStack(stack);
}

void EditorViewController::loadView() {
    const auto& configuration = state_->configuration();
    container_ = new EditorContainerView();
    textView_ = new XMLTextView(container_);
    textView_->setObjectName(QStringLiteral("editorTextView"));
    auto* findBar = new FindBar(*textView_, container_);
    textView_->setFindBar(findBar);
    container_->setContent(findBar);
    container_->setContent(textView_);
    configureTextView();
    textView_->setUndoStack(undoStack_);
    if (!configuration.isLargeDocument) {
        isUpdating_ = true;
        pushText(state_->text());
        isUpdating_ = false;
        hasInitialText_ = true;
    }
    textView_->shouldInsertTypedText = [this](TextRange replaced, const QString& typed) {
        return shouldReplaceText(replaced, typed);
    };
    textView_->keyMonitor = [this](QKeyEvent* event) { return handleMonitoredKey(event); };
    // A session's tokens and its undo step end before an undo or redo, so that the
    // step takes the whole session back and a redo never brings a token back.
    textView_->willUndoOrRedo = [this] { finalizePlaceholders(); };
    textView_->fetchCompletionItems = [this](qsizetype caret, XMLTextView::CompletionReply reply) {
        fetchCompletionItems(caret, std::move(reply));
    };
    textView_->insertCompletion = [this](const XMLCompletionItem& item) { insertCompletion(item); };
    connect(textView_, &XMLTextView::textDidChange, this, &EditorViewController::handleTextDidChange);
    connect(textView_, &XMLTextView::selectionDidChange, this, &EditorViewController::handleSelectionDidChange);
    completionDelegate_ = state_->completionDelegate();

    appliedShowLineNumbers_ = configuration.showLineNumbers;
    appliedHighlightCurrentLine_ = configuration.highlightCurrentLine;
    appliedWrapMode_ = configuration.wrapMode;
    appliedLargeDocument_ = configuration.isLargeDocument;
    appliedFontSize_ = configuration.fontSize;
    appliedIndentStyle_ = configuration.indentStyle;
    smartEditing_.indentUnit = configuration.indentStyle.indentString();
    smartEditing_.isAutoCloseEnabled = configuration.autoCloseTag && !configuration.isLargeDocument;
    smartEditing_.isSmartQuotesEnabled = configuration.autoInsertQuotes && !configuration.isLargeDocument;

    if (currentTheme_) {
        configureHighlighting(currentTheme_);
        appliedColorScheme_ = currentTheme_->syntaxColorScheme();
        if (syntaxHighlighter_ && !configuration.isLargeDocument) syntaxHighlighter_->highlightAll();
    }
    annotationsPlugin_ = std::make_unique<LineAnnotationsPlugin>(textView_, this);
    indentGuidePlugin_ = std::make_unique<IndentGuidePlugin>(textView_);
    configureIndentGuides();
    container_->installEventFilter(this);
    textView_->installEventFilter(this);

    QPointer<EditorViewController> self(this);
    state_->setFinalizePlaceholders([self] {
        if (!self) return;
        self->finalizePlaceholders();
        // The host reads the state's text right after this, to save it: the text
        // without tokens goes into the state now, not on the next turn.
        if (self->pendingChanges_.isScheduled()) {
            self->pendingChanges_.cancel();
            self->applyPendingChanges();
        }
    });
}

QsciScintilla::WrapMode EditorViewController::wrapModeFor(const EditorConfiguration& configuration) {
    return configuration.effectiveWrapMode() == EditorConfiguration::WrapMode::none ? QsciScintilla::WrapNone
                                                                                    : QsciScintilla::WrapWord;
}

void EditorViewController::configureTextView() {
    const auto& configuration = state_->configuration();
    textView_->setUtf8(true);
    textView_->setMarginType(0, QsciScintilla::NumberMargin);
    textView_->setMarginLineNumbers(0, configuration.showLineNumbers);
    textView_->setMarginWidth(0, configuration.showLineNumbers ? QStringLiteral("00000") : QString());
    for (int margin = 1; margin < 5; ++margin) textView_->setMarginWidth(margin, 0);
    textView_->setCaretLineVisible(configuration.highlightCurrentLine);
    textView_->setWrapMode(wrapModeFor(configuration));
    textView_->setReadOnly(false);
    textView_->setAutoIndent(false);
    textView_->setBraceMatching(QsciScintilla::NoBraceMatch);
    textView_->setAutoCompletionSource(QsciScintilla::AcsNone);
    textView_->setIndentationsUseTabs(configuration.indentStyle.usesTabs());
    textView_->setTabWidth(configuration.indentWidth());
    applyTextAppearance();
}

void EditorViewController::applyTextAppearance() {
    if (!textView_) return;
    const auto& configuration = state_->configuration();
    QPalette palette = textView_->palette();
    auto appearance = SharedUI::appearanceOf(palette);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(configuration.fontSize);
    QColor text = currentTheme_ ? currentTheme_->syntaxColorScheme().color(SyntaxColorRole::text).qColor(appearance)
                                : palette.color(QPalette::Text);
    QColor paper = palette.color(QPalette::Base);

    using Base = QsciScintillaBase;
    QByteArray family = font.family().toUtf8();
    textView_->SendScintilla(Base::SCI_STYLESETFONT, static_cast<unsigned long>(Base::STYLE_DEFAULT), family.constData());
    textView_->SendScintilla(Base::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(Base::STYLE_DEFAULT),
                             long(configuration.fontSize * 100));
    textView_->SendScintilla(Base::SCI_STYLESETFORE, static_cast<unsigned long>(Base::STYLE_DEFAULT), text);
    textView_->SendScintilla(Base::SCI_STYLESETBACK, static_cast<unsigned long>(Base::STYLE_DEFAULT), paper);
    textView_->SendScintilla(Base::SCI_STYLECLEARALL);
    // A control character is drawn as a block as high as a capital letter of its own
    // style; in the text's size that block reaches a pixel into the line above, where
    // nothing would paint it over (placeholder tokens are drawn on such blocks).
    textView_->SendScintilla(Base::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(Base::STYLE_CONTROLCHAR),
                             long(configuration.fontSize * 100 * 0.75));
    textView_->setMarginsFont(font);
    textView_->setMarginsForegroundColor(palette.color(QPalette::PlaceholderText));
    textView_->setMarginsBackgroundColor(palette.color(QPalette::Window));
    textView_->setCaretForegroundColor(palette.color(QPalette::Text));
    QColor caretLine = palette.color(QPalette::Highlight);
    caretLine.setAlphaF(0.12f);
    textView_->setCaretLineBackgroundColor(QColor::fromRgbF(
        float(caretLine.redF() * 0.12 + paper.redF() * 0.88), float(caretLine.greenF() * 0.12 + paper.greenF() * 0.88),
        float(caretLine.blueF() * 0.12 + paper.blueF() * 0.88)));
    textView_->setSelectionBackgroundColor(palette.color(QPalette::Highlight));
    textView_->setSelectionForegroundColor(palette.color(QPalette::HighlightedText));
    if (syntaxHighlighter_) syntaxHighlighter_->applyStyleColors();
}

void EditorViewController::configureHighlighting(SharedUI::AppTheme* theme) {
    currentTheme_ = theme;
    try {
        auto highlighter = std::make_unique<XMLSyntaxHighlighter>(textView_, *theme, resourceFolders_);
        highlighter->setViewportOnlyMode(state_->configuration().isLargeDocument);
        syntaxHighlighter_ = std::move(highlighter);
    } catch (const SyntaxHighlighterError& error) {
        Platform::consoleLog("[XMLEditor] Failed to set up syntax highlighting: " + error.description());
    }
    applyTextAppearance();
}

void EditorViewController::applyTheme(SharedUI::AppTheme* theme) {
    if (!textView_ || !theme) return;
    configureHighlighting(theme);
    appliedColorScheme_ = theme->syntaxColorScheme();
    displayRefresh_.schedule();
}

bool EditorViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_) {
        if (event->type() == QEvent::Show) viewDidAppear();
        else if (event->type() == QEvent::Hide) viewDidDisappear();
    } else if (watched == textView_ && event->type() == QEvent::PaletteChange) {
        applyTextAppearance(); // light and dark colours follow the palette
    }
    return QObject::eventFilter(watched, event);
}

void EditorViewController::viewDidAppear() {
    bool large = state_->configuration().isLargeDocument;
    if (!large) displayRefresh_.schedule();
    bool loadsText = !hasInitialText_;
    if (loadsText) {
        // A large text is set only once the window is up, so that showing it is not
        // delayed; and only this once: a large document's state does not follow the
        // typing, so a later appearance (a tab switch) would throw the typing away.
        hasInitialText_ = true;
        QString text = state_->text();
        QPointer<EditorViewController> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, text] {
                if (self && self->textView_) self->loadInitialText(text);
            },
            Qt::QueuedConnection);
    }
    if (!isObservingState_) {
        isObservingState_ = true;
        for (auto signal : {&EditorState::textChanged, &EditorState::configurationChanged,
                            &EditorState::scrollToLineChanged, &EditorState::scrollToColumnChanged,
                            &EditorState::completionDelegateChanged, &EditorState::diagnosticsChanged,
                            &EditorState::pendingReplacementChanged})
            connect(state_.get(), signal, this, &EditorViewController::stateDidChange);
    }
    if (!loadsText) observeScrolling(true);
    textView_->setFocus(Qt::OtherFocusReason);
}

void EditorViewController::loadInitialText(const QString& text) {
    isUpdating_ = true;
    pushText(text);
    isUpdating_ = false;
    if (syntaxHighlighter_ && state_->configuration().isLargeDocument) {
        syntaxHighlighter_->setViewportOnlyMode(true);
        syntaxHighlighter_->highlightAll(text);
    }
    observeScrolling(true);
}

void EditorViewController::viewDidDisappear() { observeScrolling(false); }

void EditorViewController::stateDidChange() {
    if (isReacting_ || isReactionQueued_) return;
    isReactionQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            isReactionQueued_ = false;
            // Writes the reaction makes itself (clearing a scroll request, the text of a
            // replacement) do not call for another reaction.
            isReacting_ = true;
            syncFromState();
            isReacting_ = false;
            emit didSyncFromState();
        },
        Qt::QueuedConnection);
}

// Every whole-text write the host makes ends a placeholder session first: the session's
// undo group must close before the text goes (setting a text without undo drops the
// open group, and closing it afterwards is fatal), and its tokens must not outlive it.
void EditorViewController::pushText(const QString& text) {
    finalizePlaceholders();
    QScopedValueRollback replacing(isReplacingAllText_, true);
    textView_->setTextWithoutUndo(text);
    syncedText_ = text;
    if (syntaxHighlighter_ && !state_->configuration().isLargeDocument) syntaxHighlighter_->highlightAll(text);
}

void EditorViewController::syncFromState() {
    if (isApplyingUserEdit_ || !textView_) return;
    const auto& configuration = state_->configuration();

    if (auto replacement = state_->pendingReplacement()) {
        state_->setPendingReplacement(std::nullopt);
        finalizePlaceholders();
        isUpdating_ = true;
        {
            QScopedValueRollback replacing(isReplacingAllText_, true);
            textView_->replaceRange(TextRange{0, textView_->utf16Length()}, *replacement);
        }
        isUpdating_ = false;
        isApplyingUserEdit_ = true;
        syncedText_ = textView_->textContent();
        state_->setText(syncedText_);
        isApplyingUserEdit_ = false;
        if (syntaxHighlighter_) syntaxHighlighter_->highlightAll(syncedText_);
        displayRefresh_.schedule();
        // The rest of what the host wrote in the same turn is applied now as well.
    } else if (!configuration.isLargeDocument) {
        // Only a text the host wrote is pushed. A state text that is still the one last
        // synchronised was written by the editor itself, and the view may already hold
        // newer typing that a push would throw away.
        const QString& text = state_->text();
        bool hostWrote = text.constData() == syncedText_.constData() ? text.size() != syncedText_.size()
                                                                      : text != syncedText_;
        if (hostWrote && textView_->textContent() != text) {
            isUpdating_ = true;
            pushText(text);
            isUpdating_ = false;
            displayRefresh_.schedule();
        } else if (hostWrote) {
            syncedText_ = text;
        }
    }

    applyConfiguration();

    auto delegate = state_->completionDelegate();
    if (completionDelegate_.lock() != delegate) completionDelegate_ = delegate;

    updateDiagnosticAnnotations();
}

void EditorViewController::applyConfiguration() {
    const auto configuration = state_->configuration();
    if (configuration.showLineNumbers != appliedShowLineNumbers_) {
        textView_->setMarginLineNumbers(0, configuration.showLineNumbers);
        textView_->setMarginWidth(0, configuration.showLineNumbers ? QStringLiteral("00000") : QString());
        appliedShowLineNumbers_ = configuration.showLineNumbers;
    }
    if (configuration.highlightCurrentLine != appliedHighlightCurrentLine_) {
        textView_->setCaretLineVisible(configuration.highlightCurrentLine);
        appliedHighlightCurrentLine_ = configuration.highlightCurrentLine;
    }
    if (configuration.wrapMode != appliedWrapMode_ || configuration.isLargeDocument != appliedLargeDocument_) {
        textView_->setWrapMode(wrapModeFor(configuration));
        appliedWrapMode_ = configuration.wrapMode;
        appliedLargeDocument_ = configuration.isLargeDocument;
    }
    if (configuration.fontSize != appliedFontSize_) {
        appliedFontSize_ = configuration.fontSize;
        applyTextAppearance();
    }
    if (auto line = state_->scrollToLine()) {
        auto column = state_->scrollToColumn();
        state_->setScrollToColumn(std::nullopt);
        state_->setScrollToLine(std::nullopt);
        scrollTo(*line, column);
    }

    smartEditing_.indentUnit = configuration.indentStyle.indentString();
    smartEditing_.isAutoCloseEnabled = configuration.autoCloseTag && !configuration.isLargeDocument;
    smartEditing_.isSmartQuotesEnabled = configuration.autoInsertQuotes && !configuration.isLargeDocument;
    if (configuration.indentStyle != appliedIndentStyle_) {
        // Scintilla lays every line out again for a new tab width: only on a real change.
        textView_->setIndentationsUseTabs(configuration.indentStyle.usesTabs());
        textView_->setTabWidth(configuration.indentWidth());
        appliedIndentStyle_ = configuration.indentStyle;
    }
    if (syntaxHighlighter_) syntaxHighlighter_->setViewportOnlyMode(configuration.isLargeDocument);
    configureIndentGuides();
    indentGuidePlugin_->updateGuides();
}

void EditorViewController::configureIndentGuides() {
    const auto& configuration = state_->configuration();
    bool enabled = configuration.showIndentGuides && !configuration.isLargeDocument;
    if (indentGuidePlugin_->isLayerHidden == enabled) textView_->viewport()->update(); // shown or hidden
    indentGuidePlugin_->isEnabled = enabled;
    indentGuidePlugin_->isLayerHidden = !enabled;
    indentGuidePlugin_->indentUnitWidth = configuration.indentWidth();
    indentGuidePlugin_->usesTabs = configuration.indentStyle.usesTabs();
}

void EditorViewController::performDisplayRefresh() {
    if (!textView_) return;
    if (!state_->configuration().isLargeDocument) {
        // Edits keep the colours of the text current line by line; a whole pass is
        // needed only when the highlighter has none for this text yet.
        if (syntaxHighlighter_ && !syntaxHighlighter_->isCurrent()) syntaxHighlighter_->highlightAll();
        indentGuidePlugin_->updateGuides();
        textView_->viewport()->update();
        return;
    }
    if (!syntaxHighlighter_) return;
    if (syntaxHighlighter_->isViewportOnlyMode) syntaxHighlighter_->highlightViewport();
    else syntaxHighlighter_->applyTokensToViewport();
    if (auto tree = syntaxHighlighter_->currentTree()) syntaxHighlighter_->applyTreeHighlights(tree);
    syntaxHighlighter_->nudgeViewport();
}

void EditorViewController::performScrollHighlight() {
    if (!syntaxHighlighter_) return;
    if (syntaxHighlighter_->isViewportOnlyMode) syntaxHighlighter_->highlightViewport();
    else syntaxHighlighter_->applyTokensToViewport();
    if (auto tree = syntaxHighlighter_->currentTree()) syntaxHighlighter_->applyTreeHighlights(tree);
}

void EditorViewController::syncTextFromState() {
    // Before the view first appears it takes the state's text anyway.
    if (!textView_ || !hasInitialText_) return;
    const QString& text = state_->text();
    if (textView_->textContent() == text) {
        syncedText_ = text;
        return;
    }
    isUpdating_ = true;
    pushText(text);
    isUpdating_ = false;
    if (syntaxHighlighter_ && state_->configuration().isLargeDocument) syntaxHighlighter_->highlightAll(text);
}

void EditorViewController::syncTextToState() {
    if (!textView_) return;
    isApplyingUserEdit_ = true;
    syncedText_ = textForState();
    state_->setText(syncedText_);
    isApplyingUserEdit_ = false;
}

} // namespace XMLEditor
