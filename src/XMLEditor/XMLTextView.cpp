#include "XMLEditor/XMLTextView.h"

#include <QKeyEvent>

#include <algorithm>

namespace XMLEditor {

namespace {
constexpr std::size_t anchorStride = 4096;
}

XMLTextView::XMLTextView(QWidget* parent) : QsciScintilla(parent) {
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_MOD_BEFOREDELETE |
                                           SC_PERFORMED_USER | SC_PERFORMED_UNDO | SC_PERFORMED_REDO);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int linesAdded, int, int, int, int, int) {
                modified(position, type, text, length, linesAdded);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { checkSelection(); });
}

void XMLTextView::modified(int position, int type, const char* text, int length, int linesAdded) {
    if (type & SC_MOD_BEFOREDELETE) {
        // The removed text is still there: count its line feeds now.
        pendingDeletedLines_ = 0;
        for (char c : bytes(position, length)) pendingDeletedLines_ += c == '\n';
        return;
    }
    bool inserted = type & SC_MOD_INSERTTEXT;
    if (!inserted && !(type & SC_MOD_DELETETEXT)) return;
    TextChange change;
    change.position = position;
    change.line = lineOfByte(position);
    change.isUndoOrRedo = type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO);
    std::ptrdiff_t units = -1;
    if (text) units = std::ptrdiff_t(Platform::TextOffsets::utf16Count(std::string_view(text, std::size_t(length))));
    if (inserted) {
        change.insertedBytes = length;
        change.insertedUnits = units;
        change.insertedLines = linesAdded;
    } else {
        change.removedBytes = length;
        change.removedUnits = units;
        change.removedLines = pendingDeletedLines_;
    }
    pendingDeletedLines_ = 0;
    // Keep the anchors true: those before the change stay, those inside removed
    // text go, those after it move by the change in both units.
    if (!anchors_.empty()) {
        if (!text) {
            anchors_.clear();
        } else {
            std::string_view changed(text, std::size_t(length));
            std::ptrdiff_t sign = inserted ? 1 : -1;
            std::ptrdiff_t scalars = std::ptrdiff_t(Platform::TextOffsets::scalarCount(changed));
            std::size_t at = std::size_t(position);
            std::erase_if(anchors_, [&](const Platform::TextPosition& p) {
                return !inserted && p.byte > at && p.byte < at + std::size_t(length);
            });
            for (auto& p : anchors_) {
                if (p.byte <= at) continue;
                p.byte = std::size_t(std::ptrdiff_t(p.byte) + sign * length);
                p.utf16 = std::size_t(std::ptrdiff_t(p.utf16) + sign * units);
                p.scalar = std::size_t(std::ptrdiff_t(p.scalar) + sign * scalars);
            }
        }
    }
    emit textDidChange(change);
}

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
    std::size_t reach = unit == Platform::TextUnit::byte ? distance : distance * 4;
    int length = int(std::min<std::size_t>(std::size_t(byteLength()) - from.byte, reach));
    auto local = Platform::TextOffsets::advance(bytes(int(from.byte), length), {}, distance, unit);
    return {from.byte + local.byte, from.scalar + local.scalar, from.utf16 + local.utf16};
}

qsizetype XMLTextView::utf16Length() const { return utf16At(byteLength()); }

void XMLTextView::setTextWithoutUndo(const QString& newText) {
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    setText(newText);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    anchors_.clear();
}

void XMLTextView::replaceRange(TextRange range, const QString& newText) {
    QByteArray utf8 = newText.toUtf8();
    int start = byteAt(range.location), end = byteAt(range.end());
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_SETTARGETRANGE, long(start), long(end));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
    SendScintilla(SCI_ENDUNDOACTION);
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
    auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {data, std::size_t(byteLength())};
}

std::string_view XMLTextView::bytes(int start, int length) const {
    if (length <= 0) return {};
    auto* data = reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, long(start), long(length)));
    return {data, std::size_t(length)};
}

int XMLTextView::lineStartByte(int line) const { return int(SendScintilla(SCI_POSITIONFROMLINE, long(line))); }
int XMLTextView::lineOfByte(int position) const { return int(SendScintilla(SCI_LINEFROMPOSITION, long(position))); }

int XMLTextView::editorLineCount() const {
    int lines = int(SendScintilla(SCI_GETLINECOUNT));
    return lineStartByte(lines - 1) == byteLength() ? lines - 1 : lines;
}

std::pair<int, int> XMLTextView::visibleLines() const {
    long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    long onScreen = std::max(1L, SendScintilla(SCI_LINESONSCREEN));
    int first = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible));
    int last = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen));
    return {first, std::max(first, last)};
}

void XMLTextView::setStyle(int startByte, int length, int style) {
    if (length <= 0) return;
    SendScintilla(SCI_STARTSTYLING, long(startByte), 0L);
    SendScintilla(SCI_SETSTYLING, long(length), long(style));
}

void XMLTextView::checkSelection() {
    std::pair<long, long> selection{SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND)};
    if (selection == lastSelection_) return;
    lastSelection_ = selection;
    emit selectionDidChange();
}

void XMLTextView::keyPressEvent(QKeyEvent* event) {
    if (keyMonitor && keyMonitor(event)) return;
    QString typed;
    bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) typed = QStringLiteral("\n");
    else if (event->key() == Qt::Key_Tab && !command) typed = QStringLiteral("\t");
    else if (!command && !event->text().isEmpty() && event->text()[0].isPrint()) typed = event->text();
    if (!typed.isEmpty() && shouldInsertTypedText) {
        if (!shouldInsertTypedText(selectedRange(), typed)) {
            checkSelection();
            return;
        }
        if (typed == u"\t") {
            // A tab goes in as a tab character; Scintilla's own Tab would indent.
            replaceSelectedText(typed);
            checkSelection();
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
    checkSelection();
}

void XMLTextView::mousePressEvent(QMouseEvent* event) {
    QsciScintilla::mousePressEvent(event);
    checkSelection();
}

void XMLTextView::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    checkSelection();
}

void XMLTextView::mouseMoveEvent(QMouseEvent* event) {
    QsciScintilla::mouseMoveEvent(event);
    checkSelection();
}

void XMLTextView::inputMethodEvent(QInputMethodEvent* event) {
    QsciScintilla::inputMethodEvent(event);
    checkSelection();
}

} // namespace XMLEditor
