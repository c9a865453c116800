/*
 * Wraps a Scintilla widget as an XML text view that reports each edit as a TextChange and converts
 * between UTF-8 byte offsets and UTF-16 or scalar offsets. Scintilla announces an edit before it
 * happens: aboutToChange measures what it can and holds one pending change, and flushChanges
 * completes and emits it once the text has changed. A flush happens on the next notification, UI
 * update, handled event or zero timer. Each flush also shifts a sparse table of anchor positions
 * used for offset conversion. When a shared QUndoStack is set, Scintilla's own history is off:
 * flushed edits gather into an open step that a zero timer or the end of an undo group pushes as a
 * TextUndoCommand, and applyRecordedEdits replays such steps. The view also routes undo, redo and
 * typed keys, hosts the completion window and drawing plugins, and edits styles and indicator
 * marks by byte range.
 */
#include "XMLEditor/XMLTextView.h"

#include "XMLEditor/CompletionWindow.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace XMLEditor {

namespace {
// Anchors are built this many bytes apart, so a conversion right after a build reads less than
// this many bytes past its anchor; later edits can widen or remove gaps.
constexpr std::size_t anchorStride = 4096;

// The text view's accessible interface. The widget library's own one turns every
// caret move and insertion into a count of the characters from the start of the
// document, which makes typing in a large document cost a walk over it per key;
// this one presents the view as an editable text widget without that.
QAccessibleInterface* accessibleTextView(const QString&, QObject* object) {
    // Returning null for any other object leaves that object to the remaining factories.
    auto* view = qobject_cast<XMLTextView*>(object);
    return view ? new QAccessibleWidget(view, QAccessible::EditableText) : nullptr;
}
} // namespace

XMLTextView::XMLTextView(QWidget* parent) : QsciScintilla(parent) {
    // Installed after the base class installed its own, so it is asked first.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(accessibleTextView);
        return true;
    }();
    (void)accessibilityInstalled;
    // With UTF-8 as the code page every Scintilla position is a UTF-8 byte offset, which all
    // conversions here assume.
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    // LF-only line ends make counting '\n' bytes equal to counting lines, as aboutToChange and
    // flushChanges do.
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    // The container lexer leaves all styling to the application, written through StyleEdit.
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    // Changes are taken from the notifications sent before them. The ones sent after
    // a change also reach the widget's accessibility support, which counts the
    // characters from the start of the text for each of them: typing in the middle of a
    // large document would cost a walk over half of it per keystroke.
    // (The mask is matched against the whole type, flags included, so it names no flag.)
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                // Only position, type and length are used; the remaining notification fields are
                // ignored.
                aboutToChange(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        // By the time the UI updates, the pending change is in the text, so it is flushed before
        // selection and layout listeners run and they see the text changed first.
        flushChanges();
        checkSelection();
        viewportDidLayOut();
    });
    // Undo and redo go through undo() and redo(), whichever way the user asks, so that
    // the editor hears of them before they happen (keyPressEvent maps the keys).
    for (auto command : {QsciCommand::Undo, QsciCommand::Redo}) {
        // A key of 0 unbinds the command in Scintilla, so these keys fall through to
        // keyPressEvent.
        standardCommands()->find(command)->setKey(0);
        standardCommands()->find(command)->setAlternateKey(0);
    }
    // A zero-interval single-shot timer fires on the next pass of the event loop, after the
    // current event is done.
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &XMLTextView::flushChanges);
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(0);
    connect(&stepTimer_, &QTimer::timeout, this, &XMLTextView::closeUndoStep);
}

// Example: deleting "é\n" (3 bytes) at byte 10 records removedBytes 3, removedUnits 2,
// removedLines 1 and 2 scalars; an insertion records only its byte length here.
void XMLTextView::aboutToChange(int position, int type, int length) {
    bool inserting = type & SC_MOD_BEFOREINSERT;
    if (!inserting && !(type & SC_MOD_BEFOREDELETE)) return;
    // Only one change is held at a time, and the earlier insertion must be measured while its
    // bytes are still where it put them.
    flushChanges(); // the change before this one is complete
    PendingChange pending;
    TextChange& change = pending.change;
    change.position = position;
    change.line = lineOfByte(position);
    // Replays from applyRecordedEdits count as undo or redo, as do Scintilla's own undo and redo
    // flags on the type.
    change.isUndoOrRedo = applyingHistory_ || (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO));
    if (inserting) {
        change.insertedBytes = length; // its units and lines are counted once it is in
    } else {
        // Text about to be removed is still in the document.
        std::string_view removed = bytes(position, length);
        change.removedBytes = length;
        change.removedUnits = qsizetype(Platform::TextOffsets::utf16Count(removed));
        change.removedLines = int(std::count(removed.begin(), removed.end(), '\n'));
        pending.scalars = qsizetype(Platform::TextOffsets::scalarCount(removed));
        if (isRecordingChanges()) pending.removedText = removed;
    }
    pendingChange_ = pending;
    flushTimer_.start(); // for changes made outside any event of the view
}

// Does nothing when no change is pending, so the many callers can flush freely.
void XMLTextView::flushChanges() {
    if (!pendingChange_) return;
    // The pending change is cleared before it is processed, so a flush reached again from a
    // textDidChange handler finds nothing to do.
    PendingChange pending = *std::exchange(pendingChange_, std::nullopt);
    flushTimer_.stop();
    TextChange& change = pending.change;
    if (change.insertedBytes > 0) {
        // The inserted text is now in the document, starting at the recorded position.
        std::string_view inserted = bytes(change.position, change.insertedBytes);
        change.insertedUnits = qsizetype(Platform::TextOffsets::utf16Count(inserted));
        change.insertedLines = int(std::count(inserted.begin(), inserted.end(), '\n'));
        pending.scalars = qsizetype(Platform::TextOffsets::scalarCount(inserted));
    }
    // The revision goes up once per reported change.
    ++revision_;
    // Keep the anchors true: those before the change stay, those inside removed
    // text go, those after it move by the change in both units.
    if (!anchors_.empty()) {
        // Example: anchors at 0, 4096 and 8192, and 10 bytes removed at 4090: 4096 lies strictly
        // inside the removed range and is erased, 8192 moves to 8182, and its UTF-16 and scalar
        // counts drop by the removed units and scalars. An anchor exactly at the change position
        // keeps its place, since the text before it is unchanged.
        bool inserted = change.insertedBytes > 0;
        std::ptrdiff_t sign = inserted ? 1 : -1;
        std::ptrdiff_t length = inserted ? change.insertedBytes : change.removedBytes;
        std::ptrdiff_t units = inserted ? change.insertedUnits : change.removedUnits;
        std::size_t at = std::size_t(change.position);
        std::erase_if(anchors_, [&](const Platform::TextPosition& p) {
            return !inserted && p.byte > at && p.byte < at + std::size_t(length);
        });
        for (auto& p : anchors_) {
            if (p.byte <= at) continue;
            p.byte = std::size_t(std::ptrdiff_t(p.byte) + sign * length);
            p.utf16 = std::size_t(std::ptrdiff_t(p.utf16) + sign * units);
            p.scalar = std::size_t(std::ptrdiff_t(p.scalar) + sign * pending.scalars);
        }
    }
    // Recording comes after the anchor update and before the signal.
    if (isRecordingChanges()) recordChange(pending);
    // Emitted last, so handlers see the new revision and anchors.
    emit textDidChange(change);
}

void XMLTextView::recordChange(const PendingChange& pending) {
    const TextChange& change = pending.change;
    // An edit holds its byte position, the removed bytes and the inserted bytes, which are read
    // back from the document.
    RecordedTextEdit edit{change.position, pending.removedText,
                          change.insertedBytes > 0 ? std::string(bytes(change.position, change.insertedBytes)) : std::string()};
    // Scintilla reports a replacement as a removal and an insertion at one place.
    if (!openStep_.empty()) {
        auto& last = openStep_.back();
        // A pure insertion that starts where the previous edit's insertion ended extends it:
        // typing "a" at 5 then "b" at 6 gives one edit inserting "ab" at 5. A removal of "x" at 5
        // followed by inserting "y" at 5 becomes one edit replacing "x" with "y".
        if (edit.removed.empty() && last.position + int(last.inserted.size()) == edit.position) {
            last.inserted += edit.inserted;
            edit.inserted.clear();
        }
    }
    // An edit left empty by merging is not stored.
    if (!edit.removed.empty() || !edit.inserted.empty()) openStep_.push_back(std::move(edit));
    // Outside a group the step closes on the next event-loop pass, so the edits of one event form
    // one step; inside a group the outermost endUndoGroup closes it.
    if (undoGroupDepth_ == 0) stepTimer_.start();
}

void XMLTextView::setUndoStack(QUndoStack* stack) {
    if (stack == undoStack_) return;
    flushChanges();
    // Edits still open are dropped, not pushed to either stack.
    openStep_.clear();
    undoStack_ = stack;
    // One history: Scintilla's own would undo behind the shared one's back.
    SendScintilla(SCI_SETUNDOCOLLECTION, stack ? 0L : 1L);
    // Emptying the buffer keeps Scintilla's history from holding edits made before the switch.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void XMLTextView::beginUndoGroup() {
    SendScintilla(SCI_BEGINUNDOACTION);
    // Scintilla's action is always begun; the depth counts only with a stack, and the outermost
    // begin closes the open step so the group's edits start a fresh one.
    if (undoStack_ && undoGroupDepth_++ == 0) {
        flushChanges();
        closeUndoStep();
    }
}

void XMLTextView::endUndoGroup() {
    SendScintilla(SCI_ENDUNDOACTION);
    // An end without a matching begin still ends Scintilla's action but leaves the depth at zero.
    if (!undoStack_ || undoGroupDepth_ == 0) return;
    if (--undoGroupDepth_ == 0) {
        flushChanges();
        closeUndoStep();
    }
}

void XMLTextView::closeUndoStep() {
    stepTimer_.stop();
    // Without a stack, edits gathered in the open step are discarded.
    if (openStep_.empty() || !undoStack_) {
        openStep_.clear();
        return;
    }
    // The exchange hands the edits to the command and leaves the open step empty.
    undoStack_->push(new TextUndoCommand(this, std::exchange(openStep_, {})));
}

// Each edit is applied only if the bytes it expects are at its position; the first mismatch stops
// the replay and returns false, with edits already applied left in place. Reverse order undoes
// later edits first and swaps removed and inserted text.
bool XMLTextView::applyRecordedEdits(const std::vector<RecordedTextEdit>& edits, bool reverse) {
    flushChanges();
    // While this is set, aboutToChange marks every change as undo or redo; the rollback restores
    // it on every return.
    QScopedValueRollback applying(applyingHistory_, true);
    int caret = -1;
    auto apply = [&](int position, const std::string& present, const std::string& wanted) {
        if (position < 0 || position + int(present.size()) > byteLength() || bytes(position, int(present.size())) != present)
            return false;
        if (!present.empty()) SendScintilla(SCI_DELETERANGE, long(position), long(present.size()));
        if (!wanted.empty()) SendScintilla(SCI_INSERTTEXT, long(position), wanted.c_str());
        // Each applied edit is reported before the next one checks the text.
        flushChanges();
        caret = position + int(wanted.size());
        return true;
    };
    bool applied = true;
    if (reverse) {
        for (auto it = edits.rbegin(); applied && it != edits.rend(); ++it) applied = apply(it->position, it->inserted, it->removed);
    } else {
        for (auto it = edits.begin(); applied && it != edits.end(); ++it) applied = apply(it->position, it->removed, it->inserted);
    }
    // The caret stays put when no edit was applied, and otherwise ends after the last applied
    // text.
    if (caret >= 0) {
        SendScintilla(SCI_GOTOPOS, long(caret));
        checkSelection();
    }
    return applied;
}

QVariant XMLTextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query != Qt::ImSurroundingText && query != Qt::ImCursorPosition && query != Qt::ImAnchorPosition)
        return QsciScintilla::inputMethodQuery(query);
    // Input methods get only the caret's line, with positions in UTF-16 units from its start: on
    // the line "é<a" a caret 3 bytes in gives 2.
    long caret = SendScintilla(SCI_GETCURRENTPOS);
    int line = lineOfByte(int(caret));
    int start = lineStartByte(line);
    int end = int(SendScintilla(SCI_GETLINEENDPOSITION, long(line)));
    std::string_view text = bytes(start, end - start);
    auto unitsTo = [&](long position) {
        // An anchor on another line is clamped to the start or end of the caret's line.
        auto within = std::size_t(std::clamp<long>(position - start, 0, end - start));
        return int(Platform::TextOffsets::convert(text, within, Platform::TextUnit::byte, Platform::TextUnit::utf16));
    };
    switch (query) {
    case Qt::ImSurroundingText: return QString::fromUtf8(text.data(), qsizetype(text.size()));
    case Qt::ImCursorPosition: return unitsTo(caret);
    default: return unitsTo(SendScintilla(SCI_GETANCHOR));
    }
}

bool XMLTextView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo and redo are the view's own keys (keyPressEvent takes them, unbound as
        // they are in Scintilla): a window shortcut on the same keys must not take them.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            key->accept();
            return true;
        }
    }
    bool handled = QsciScintilla::event(event);
    // Changes made while the base class handled the event are reported before the event returns.
    flushChanges();
    return handled;
}

void XMLTextView::performFindPanelAction(int action) {
    if (findBar_) findBar_->perform(action);
}

void XMLTextView::releaseKeys(const QList<QKeySequence>& keys) {
    QsciCommandSet* commands = standardCommands();
    for (const QKeySequence& sequence : keys) {
        // Only single-chord sequences can match a Scintilla key binding.
        if (sequence.count() != 1) continue;
        int key = sequence[0].toCombined();
        // Each pass clears the matching key or alternate key of the bound command, until no
        // command is bound to the key.
        while (QsciCommand* bound = commands->boundTo(key)) {
            if (bound->key() == key) bound->setKey(0);
            if (bound->alternateKey() == key) bound->setAlternateKey(0);
        }
    }
}

// Built lazily from the whole text. Example: for 10000 bytes the loop adds anchors at 0, 4096 and
// 8192, then stops because 8192 + 4096 is not below 10000.
void XMLTextView::ensureAnchors() const {
    if (!anchors_.empty()) return;
    std::string_view all = bytes();
    Platform::TextPosition at;
    anchors_.push_back(at);
    while (at.byte + anchorStride < all.size()) {
        at = Platform::TextOffsets::advance(all, at, at.byte + anchorStride, Platform::TextUnit::byte);
        anchors_.push_back(at);
    }
}

Platform::TextPosition XMLTextView::positionAtByte(int byte) const {
    ensureAnchors();
    auto target = std::size_t(std::max(byte, 0));
    // upper_bound finds the first anchor beyond the target; stepping back gives the last one at or
    // before it. The anchor at 0 is never erased, so a step back is always possible.
    auto it = std::upper_bound(anchors_.begin(), anchors_.end(), target,
                               [](std::size_t value, const Platform::TextPosition& p) { return value < p.byte; });
    if (it != anchors_.begin()) --it;
    return walk(*it, target, Platform::TextUnit::byte);
}

Platform::TextPosition XMLTextView::positionAtUTF16(qsizetype utf16) const {
    ensureAnchors();
    auto target = std::size_t(std::max<qsizetype>(utf16, 0));
    auto it = std::upper_bound(anchors_.begin(), anchors_.end(), target,
                               [](std::size_t value, const Platform::TextPosition& p) { return value < p.utf16; });
    if (it != anchors_.begin()) --it;
    return walk(*it, target, Platform::TextUnit::utf16);
}

Platform::TextPosition XMLTextView::walk(Platform::TextPosition from, std::size_t target, Platform::TextUnit unit) const {
    std::size_t start = Platform::component(from, unit);
    if (target <= start) return from;
    // Only the bytes between the anchor and the target are read, so that Scintilla
    // need not move its gap for a conversion.
    std::size_t distance = target - start;
    // A UTF-16 unit takes at most 4 UTF-8 bytes, so 4 times the distance always reaches the
    // target, and the read is cut at the end of the text.
    std::size_t reach = unit == Platform::TextUnit::byte ? distance : distance * 4;
    int length = int(std::min<std::size_t>(std::size_t(byteLength()) - from.byte, reach));
    auto local = Platform::TextOffsets::advance(bytes(int(from.byte), length), {}, distance, unit);
    // The local position counts from the anchor, so each component is added to the anchor's.
    return {from.byte + local.byte, from.scalar + local.scalar, from.utf16 + local.utf16};
}

QString XMLTextView::textContent() const {
    std::string_view all = bytes(); // read in place, without a copy of the bytes
    return QString::fromUtf8(all.data(), qsizetype(all.size()));
}

qsizetype XMLTextView::utf16Length() const { return utf16At(byteLength()); }

// The open step is closed first so earlier edits stay their own step, and recording is suspended
// so the new text is not recorded. With a stack, Scintilla's collection stays off as setUndoStack
// left it.
void XMLTextView::setTextWithoutUndo(const QString& newText) {
    flushChanges();
    closeUndoStep();
    ++recordingSuspended_;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    setText(newText);
    flushChanges();
    --recordingSuspended_;
    if (!undoStack_) {
        SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
        SendScintilla(SCI_EMPTYUNDOBUFFER);
    }
    // The anchors are rebuilt from the new text on the next conversion.
    anchors_.clear();
}

void XMLTextView::replaceRange(TextRange range, const QString& newText) {
    QByteArray utf8 = newText.toUtf8();
    // The UTF-16 range is converted to bytes before the group starts, while the text is unchanged.
    int start = byteAt(range.location), end = byteAt(range.end());
    // The group makes the replacement one undo step, even though Scintilla reports it as a removal
    // and an insertion.
    beginUndoGroup();
    SendScintilla(SCI_SETTARGETRANGE, long(start), long(end));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
    flushChanges();
    endUndoGroup();
}

TextRange XMLTextView::selectedRange() const {
    long start = SendScintilla(SCI_GETSELECTIONSTART), end = SendScintilla(SCI_GETSELECTIONEND);
    qsizetype from = utf16At(int(start));
    return TextRange{from, utf16At(int(end)) - from};
}

void XMLTextView::selectAndShow(TextRange range) {
    int start = byteAt(range.location), end = byteAt(range.end());
    SendScintilla(SCI_SETSEL, long(start), long(end));
    SendScintilla(SCI_SCROLLCARET);
    checkSelection();
}

int XMLTextView::byteLength() const { return int(SendScintilla(SCI_GETLENGTH)); }

std::string_view XMLTextView::bytes() const {
    // Scintilla's character pointer makes the text contiguous; the view is valid only until the
    // next change.
    auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {data, std::size_t(byteLength())};
}

std::string_view XMLTextView::bytes(int start, int length) const {
    // A non-positive length gives an empty view without asking Scintilla.
    if (length <= 0) return {};
    auto* data = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, long(start), long(length)));
    return {data, std::size_t(length)};
}

void XMLTextView::setMark(int mark, TextRange range, int value) {
    // The hidden style lets a mark carry values over ranges without drawing anything.
    SendScintilla(SCI_INDICSETSTYLE, static_cast<unsigned long>(mark), long(INDIC_HIDDEN));
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(mark));
    SendScintilla(SCI_SETINDICATORVALUE, static_cast<unsigned long>(value));
    int start = byteAt(range.location);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), long(byteAt(range.end()) - start));
}

void XMLTextView::clearMark(int mark, TextRange range) {
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(mark));
    int start = byteAt(range.location);
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), long(byteAt(range.end()) - start));
}

int XMLTextView::markValue(int mark, qsizetype offset) const {
    return int(SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(mark), long(byteAt(offset))));
}

// Walks the mark's runs with SCI_INDICATOREND; runs with value 0 are gaps and are skipped, and
// each kept run is given in UTF-16 units.
std::vector<XMLTextView::MarkedRun> XMLTextView::markedRuns(int mark) const {
    std::vector<MarkedRun> runs;
    int length = byteLength();
    for (int at = 0; at < length;) {
        int end = int(SendScintilla(SCI_INDICATOREND, static_cast<unsigned long>(mark), long(at)));
        // Stopping when the end does not advance also prevents an endless loop.
        if (end <= at) break; // the mark was never set
        if (int value = int(SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(mark), long(at))); value > 0) {
            qsizetype from = utf16At(at);
            runs.push_back({TextRange{from, utf16At(end) - from}, value});
        }
        at = end;
    }
    return runs;
}

QPoint XMLTextView::pointAtByte(int byte) const {
    return {int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, long(byte))),
            int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, long(byte)))};
}

int XMLTextView::lineHeight() const { return int(SendScintilla(SCI_TEXTHEIGHT, 0UL, 0L)); }

int XMLTextView::lineStartByte(int line) const { return int(SendScintilla(SCI_POSITIONFROMLINE, long(line))); }
int XMLTextView::lineOfByte(int position) const { return int(SendScintilla(SCI_LINEFROMPOSITION, long(position))); }

int XMLTextView::editorLineCount() const {
    int lines = int(SendScintilla(SCI_GETLINECOUNT));
    // Scintilla counts an empty line after a final newline, which is left out: "a\n" reports 2
    // lines and gives 1, and empty text gives 0.
    return lineStartByte(lines - 1) == byteLength() ? lines - 1 : lines;
}

std::pair<int, int> XMLTextView::visibleLines() const {
    long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    // Display lines are mapped to document lines, so folded or wrapped lines count correctly; max
    // keeps last no smaller than first.
    long onScreen = std::max(1L, SendScintilla(SCI_LINESONSCREEN));
    int first = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible));
    int last = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen));
    return {first, std::max(first, last)};
}

// Holds one style byte per document byte of [start, end) clipped to the text; new styles start as
// 0 unless the present ones are read in.
XMLTextView::StyleEdit::StyleEdit(XMLTextView& view, int start, int end, bool keepPresentStyles)
    : view_(view), start_(std::max(start, 0)) {
    end = std::min(end, view.byteLength());
    if (end <= start_) return;
    styles_.assign(std::size_t(end - start_), '\0');
    if (!keepPresentStyles) return;
    // Scintilla writes a character and a style byte per position and ends with two zero bytes,
    // hence the size.
    std::string styled(2 * styles_.size() + 2, '\0'); // character and style, interleaved
    // Scintilla's text-range record (its header is not installed): two positions and a buffer.
    struct {
        long cpMin, cpMax;
        char* text;
    } range{start_, end, styled.data()};
    view.SendScintilla(SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    // Style bytes sit at the odd indexes of the interleaved buffer.
    for (std::size_t i = 0; i < styles_.size(); ++i) styles_[i] = styled[2 * i + 1];
}

void XMLTextView::StyleEdit::set(int from, int to, int style) {
    // Document byte positions are made relative to the edit and clipped to it, so ranges partly
    // outside are cut and ranges wholly outside do nothing.
    from = std::max(from - start_, 0);
    to = std::min(to - start_, int(styles_.size()));
    if (from < to) std::fill(styles_.begin() + from, styles_.begin() + to, char(style));
}

void XMLTextView::StyleEdit::commit() {
    // An empty or fully clipped range writes nothing.
    if (styles_.empty()) return;
    view_.SendScintilla(SCI_STARTSTYLING, long(start_), 0L);
    view_.SendScintilla(SCI_SETSTYLINGEX, uintptr_t(styles_.size()), styles_.data());
}

void XMLTextView::checkSelection() {
    std::pair<long, long> selection{SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)};
    // The signal is sent only when start or end differs from the last seen selection.
    if (selection == lastSelection_) return;
    lastSelection_ = selection;
    emit selectionDidChange();
}

void XMLTextView::keyPressEvent(QKeyEvent* event) {
    // The current key event is restored on every return, including for nested key events.
    const QKeyEvent* outer = std::exchange(currentKeyEvent_, event);
    auto restore = qScopeGuard([&] { currentKeyEvent_ = outer; });

    // The order is: completion window, key monitor, undo and redo, typed text, then Scintilla.
    if (isCompletionWindowVisible() && completionWindow_->handleKey(event)) return;
    if (keyMonitor && keyMonitor(event)) return;
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    QString typed;
    bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Return and Enter give "\n" to match LF mode; Tab and printable text count as typed only
    // without Ctrl or Meta.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) typed = QStringLiteral("\n");
    else if (event->key() == Qt::Key_Tab && !command) typed = QStringLiteral("\t");
    else if (!command && !event->text().isEmpty() && event->text()[0].isPrint()) typed = event->text();
    // Changes are flushed so the callback sees the current text; when it returns false the key is
    // not inserted.
    if (!typed.isEmpty() && shouldInsertTypedText) {
        flushChanges();
        if (!shouldInsertTypedText(selectedRange(), typed)) {
            checkSelection();
            return;
        }
        if (typed == u"\t") {
            // A tab goes in as a tab character; Scintilla's own Tab would indent.
            replaceSelectedText(typed);
            flushChanges();
            checkSelection();
            return;
        }
    }
    // Every key not taken above reaches Scintilla, and its effects are flushed and checked.
    QsciScintilla::keyPressEvent(event);
    flushChanges();
    checkSelection();
}

void XMLTextView::undo() {
    // The callback runs before anything is undone, with or without a stack.
    if (willUndoOrRedo) willUndoOrRedo();
    if (undoStack_) {
        flushChanges();
        // Closing the open step first makes the edits just typed the step that is undone.
        closeUndoStep();
        undoStack_->undo();
    } else {
        QsciScintilla::undo();
    }
    flushChanges();
    checkSelection();
}

void XMLTextView::redo() {
    if (willUndoOrRedo) willUndoOrRedo();
    if (undoStack_) {
        flushChanges();
        closeUndoStep();
        undoStack_->redo();
    } else {
        QsciScintilla::redo();
    }
    flushChanges();
    checkSelection();
}

void XMLTextView::setWrapMode(WrapMode mode) {
    QsciScintilla::setWrapMode(mode);
    // Without wrapping the base class keeps the layout of the caret's line only, so
    // every other line in view is measured again for each paint and each position
    // asked of it: with lines of thousands of characters a keystroke took seconds.
    // The lines on screen are kept instead (wrapping keeps all lines already).
    if (mode == WrapNone) SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
}

CompletionWindow* XMLTextView::completionWindow() {
    if (!completionWindow_) {
        // Created on first use as a child of the view; accepting an item goes through
        // insertCompletion when it is set.
        completionWindow_ = new CompletionWindow(this);
        completionWindow_->onAccept = [this](const XMLCompletionItem& item) {
            if (insertCompletion) insertCompletion(item);
        };
    }
    return completionWindow_;
}

void XMLTextView::complete() {
    if (!fetchCompletionItems) return;
    // Each request gets a new number; an answer counts only if the view still exists and no later
    // request or cancel has happened.
    quint64 request = ++completionRequest_;
    QPointer<XMLTextView> self(this);
    fetchCompletionItems(selectedRange().location, [self, request](std::optional<QList<XMLCompletionItem>> items) {
        if (!self || request != self->completionRequest_) return;
        if (!items || items->isEmpty()) {
            if (self->completionWindow_) self->completionWindow_->hide();
            return;
        }
        int caret = int(self->SendScintilla(SCI_GETCURRENTPOS));
        QPoint at = self->pointAtByte(caret);
        // The window is placed below the caret's line in global coordinates and is also given that
        // line's top.
        QPoint below = self->viewport()->mapToGlobal(QPoint(at.x(), at.y() + self->lineHeight()));
        int top = self->viewport()->mapToGlobal(at).y();
        self->completionWindow()->present(std::move(*items), below, top);
    });
}

void XMLTextView::cancelCompletion() {
    ++completionRequest_; // an answer still on its way finds the window closed
    if (completionWindow_) completionWindow_->hide();
}

bool XMLTextView::isCompletionWindowVisible() const { return completionWindow_ && completionWindow_->isVisible(); }

void XMLTextView::focusOutEvent(QFocusEvent* event) {
    QsciScintilla::focusOutEvent(event);
    // Losing focus or being hidden closes the completion and voids any answer still pending.
    cancelCompletion();
}

void XMLTextView::hideEvent(QHideEvent* event) {
    QsciScintilla::hideEvent(event);
    cancelCompletion();
}

void XMLTextView::addPlugin(TextViewPlugin* plugin) {
    plugins_.push_back(plugin);
    // The viewport is repainted so the plugin list change shows at once.
    viewport()->update();
}

void XMLTextView::removePlugin(TextViewPlugin* plugin) {
    std::erase(plugins_, plugin);
    viewport()->update();
}

void XMLTextView::viewportDidLayOut() {
    // A copy of the list is walked, so a plugin may add or remove plugins during the call.
    for (auto* plugin : std::vector(plugins_)) plugin->viewportDidLayOut();
}

void XMLTextView::resizeEvent(QResizeEvent* event) {
    QsciScintilla::resizeEvent(event);
    viewportDidLayOut();
}

void XMLTextView::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    if (plugins_.empty()) return;
    QPainter painter(viewport());
    // Plugins draw over the text in the order they were added, limited to the event's rectangle.
    for (auto* plugin : plugins_) plugin->draw(painter, event->rect());
}

void XMLTextView::mousePressEvent(QMouseEvent* event) {
    QsciScintilla::mousePressEvent(event);
    // Mouse and input-method events can change the text or the selection, so both are reported
    // after the base class handles them.
    flushChanges();
    checkSelection();
}

void XMLTextView::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    flushChanges();
    checkSelection();
}

void XMLTextView::mouseMoveEvent(QMouseEvent* event) {
    QsciScintilla::mouseMoveEvent(event);
    flushChanges();
    checkSelection();
}

void XMLTextView::inputMethodEvent(QInputMethodEvent* event) {
    QsciScintilla::inputMethodEvent(event);
    flushChanges();
    checkSelection();
}

} // namespace XMLEditor
