/*
 * Lets the user pick one of the common encodings for the active tab's document and convert the
 * document to it. The constructor builds one radio button per entry of `commonEncodings()`, with
 * the entry's index as the button id, and starts the selection at the document's current encoding.
 * `refresh()` brings the radios and the Convert button into line with `selectedEncoding_`.
 * `convert()` first pulls the editor's text into the document, then asks `convertedText` to check
 * and rewrite it. On a refusal it shows the message and changes nothing; on success it sets the
 * document's and the editor's encoding, queues the rewritten text as a pending replacement and
 * asks `AppState` to dismiss the sheet.
 */
#include "App/Sheets/EncodingSheet.h"

#include "App/Sheets/SheetParts.h"
#include "App/Sheets/TextStyles.h"
#include "App/State/AppState.h"
#include "App/Window/DocumentTab.h"

#include "XMLEditor/EditorState.h"

#include "DocumentEngine/Document.h"
#include "DocumentEngine/DocumentFileCoding.h"

#include "Platform/TextEncoding.h"
#include "Platform/UTF8.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace App {

namespace {

using DetectedEncoding = EncodingSheet::DetectedEncoding;

// The three bytes UTF-8 writes as its byte-order mark, looked for at the very start of the text.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

QString displayName(const DetectedEncoding& encoding) { return QString::fromStdString(encoding.displayName()); }

// With no active tab there is no current encoding, so the sheet shows no "Current" line and
// `isConvertDisabled` keeps Convert off.
std::optional<DetectedEncoding> documentEncoding(AppState& appState) {
    std::shared_ptr<DocumentTab> tab = appState.activeTab();
    if (!tab) return std::nullopt;
    return DetectedEncoding(tab->document()->encoding());
}

// Where the character at byte `offset` of `text` stands, as the editor counts lines
// and columns, and what it is.
QString describeCharacter(std::string_view text, std::size_t offset) {
    // The line is one more than the newlines before `offset`. The column is one more than the
    // count of decoded characters between the line start and `offset`, so it counts characters,
    // not bytes. Example: in "a\nbé!" the '!' is at byte 5 (é takes bytes 3–4), so the line is 2
    // and the column is decode("bé").size() + 1 = 3. If decoding fails the column falls back to 1.
    std::string_view before = text.substr(0, offset);
    std::size_t lineStart = before.rfind('\n');
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    auto line = std::count(before.begin(), before.end(), '\n') + 1;
    auto column = Platform::UTF8::decode(before.substr(lineStart)).value_or(U"").size() + 1;
    // Reads `text[offset]`, so `offset` must be below `text.size()`. The lead byte gives how many
    // bytes the character spans.
    std::size_t length = Platform::UTF8::sequenceLength(static_cast<unsigned char>(text[offset]));
    // A slice that does not decode, or decodes to nothing, is reported as U+FFFD rather than
    // failing.
    std::u32string character = Platform::UTF8::decode(text.substr(offset, length)).value_or(U"\uFFFD");
    char32_t scalar = character.empty() ? U'\uFFFD' : character[0];
    // The code point is printed in uppercase hex padded to at least four digits, e.g. é gives
    // "U+00E9".
    return QStringLiteral("\u201C%1\u201D (U+%2) on line %3, column %4")
        .arg(QString::fromUcs4(&scalar, 1), QString::number(static_cast<uint>(scalar), 16).toUpper().rightJustified(4, u'0'))
        .arg(line)
        .arg(column);
}

} // namespace

EncodingSheet::EncodingSheet(AppState& appState, QWidget* parent) : QDialog(parent), appState_(appState) {
    std::optional<DetectedEncoding> current = documentEncoding(appState_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(SheetParts::title(QStringLiteral("Change Encoding"), *this));
    if (current) {
        auto* line = new QLabel(QStringLiteral("Current: ") + displayName(*current), this);
        line->setObjectName(QStringLiteral("currentEncoding"));
        TextStyles::setTextColor(*line, TextStyles::secondary(palette()));
        layout->addWidget(line);
    }
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("encodingChoices"));
    box->setMinimumWidth(300);
    auto* radios = new QVBoxLayout(box);
    // Each button's id is the index of its encoding in `commonEncodings()`, which is how the
    // `idClicked` handler and `refresh()` map between buttons and encodings.
    choices_ = new QButtonGroup(this);
    const auto& common = DetectedEncoding::commonEncodings();
    for (std::size_t index = 0; index < common.size(); ++index) {
        auto* radio = new QRadioButton(displayName(common[index]), box);
        radio->setObjectName(QString::fromStdString(common[index].ianaName()));
        choices_->addButton(radio, static_cast<int>(index));
        radios->addWidget(radio);
    }
    layout->addWidget(box);
    refusal_ = SheetParts::errorMessage(QStringLiteral("encodingRefusal"), *this);
    layout->addWidget(refusal_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SheetParts::cancelButton(*this));
    convertButton_ = SheetParts::defaultButton(QStringLiteral("Convert"), QStringLiteral("convertButton"), *this);
    buttons->addWidget(convertButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(choices_, &QButtonGroup::idClicked, this, [this](int index) {
        setSelectedEncoding(DetectedEncoding::commonEncodings()[static_cast<std::size_t>(index)]);
    });
    connect(convertButton_, &QPushButton::clicked, this, &EncodingSheet::convert);
    // With no active tab the selection keeps its UTF-8 default from the header.
    if (current) selectedEncoding_ = *current;
    refresh();
}

void EncodingSheet::setSelectedEncoding(const DetectedEncoding& encoding) {
    selectedEncoding_ = encoding;
    // A refusal was about the encoding chosen before.
    refusal_->hide();
    refresh();
}

// Converting is offered only when there is an active document and the choice differs from its
// current encoding.
bool EncodingSheet::isConvertDisabled() const {
    std::optional<DetectedEncoding> current = documentEncoding(appState_);
    return !current || selectedEncoding_ == *current;
}

void EncodingSheet::refresh() {
    const auto& common = DetectedEncoding::commonEncodings();
    auto found = std::find(common.begin(), common.end(), selectedEncoding_);
    // An encoding none of the radio buttons stands for selects none of them.
    choices_->setExclusive(false);
    // Exactly one radio ends up checked when the selection is among the common encodings, and none
    // otherwise.
    for (QAbstractButton* radio : choices_->buttons())
        radio->setChecked(found != common.end() && choices_->id(radio) == found - common.begin());
    choices_->setExclusive(true);
    convertButton_->setEnabled(!isConvertDisabled());
}

std::variant<std::string, QString> EncodingSheet::convertedText(std::string_view text, const DetectedEncoding& target) {
    // A target with no string encoding can't be written at all, so it is refused before any
    // checking.
    std::optional<Platform::TextEncoding> encoding = target.stringEncoding();
    if (!encoding) return QStringLiteral("%1 is not an encoding documents can be written in.").arg(displayName(target));
    // A byte-order mark is no character of the text: the encodings of single bytes
    // other than UTF-8 have none, and the text goes without it.
    if (*encoding != Platform::TextEncoding::utf8 && Platform::codeUnitSize(*encoding) == 1 &&
        text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    // Checked on the text the user sees, so the place named is the place they find.
    try {
        // The encoded bytes are discarded. The call only tests whether every character has a form
        // in the target, via `TextEncodingError`.
        DocumentEngine::DocumentFileCoding::encode(text, *encoding);
    } catch (const Platform::TextEncodingError& error) {
        return QStringLiteral("The document cannot be written in %1: %2 has no form in it. Nothing was changed.")
            .arg(displayName(target), describeCharacter(text, std::min(error.offset(), text.size() - 1)));
    }
    // Success yields the text with its encoding declaration rewritten to name the target's IANA
    // name.
    return AppState::changeEncodingDeclaration(text, target.ianaName());
}

void EncodingSheet::convert() {
    std::shared_ptr<DocumentTab> tab = appState_.activeTab();
    // Re-checks the guard that disables the button, since `convert()` is public and can be called
    // directly.
    if (!tab || isConvertDisabled()) return;
    std::optional<Platform::TextEncoding> encoding = selectedEncoding_.stringEncoding();
    if (!encoding) return;
    // Syncing first makes the conversion see edits still only in the editor.
    tab->syncEditorToDocument();
    auto converted = convertedText(tab->document()->text(), selectedEncoding_);
    if (const QString* refusal = std::get_if<QString>(&converted)) {
        refusal_->setText(*refusal);
        refusal_->show();
        // The dialog grows to fit the refusal message. The document, the editor state and the
        // sheet stay as they were.
        adjustSize();
        return;
    }
    // Order of effects: the document's encoding, then the editor's displayed encoding name, then
    // the replacement text. Finally `AppState` is told the sheet is no longer presented, rather
    // than the dialog closing itself.
    tab->document()->setEncoding(*encoding);
    tab->editorState().setEncoding(displayName(selectedEncoding_));
    tab->editorState().setPendingReplacement(QString::fromStdString(std::get<std::string>(converted)));
    appState_.setEncodingSheetPresented(false);
}

} // namespace App
