/*
 * Builds the simple type inspector's facets section as two collapsible sections with the same
 * title. One holds editable rows and the other read-only lines, and showFacets shows only one of
 * them for a node. The category of the restriction's base type, taken from its local name, decides
 * which editable rows are visible. Commits go out through the onCommit callback as a facet name
 * and text. Expanding or collapsing either section sets both and re-emits expandedChanged. Rows
 * are indexed by position in facetNames; index 0, the pattern, has its own PatternEditorRow.
 */
#include "XSDComposer/Inspectors/SimpleTypeFacetSection.h"

#include "XSDComposer/Inspectors/PatternEditorRow.h"

#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

constexpr std::string_view whiteSpaceFacet = "whiteSpace";

// The local name: the last non-empty piece between colons; the whole text when
// there is none (a name of colons only).
std::string_view localName(std::string_view name) {
    // Scans each piece between colons and keeps the last non-empty one. "xs:string" gives
    // "string", "a:" gives "a", and "::" gives back "::". The loop runs to start == size so that a
    // last piece with no colon after it is read: find then returns npos, which min turns into the
    // size.
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t colon = std::min(name.find(':', start), name.size());
        if (colon > start) last = name.substr(start, colon - start);
        start = colon + 1;
    }
    return last.empty() ? name : last;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Takes two passes because the widest width is known only after every label is measured.
// findChildren searches all descendants, not only direct children. A container with no labels is
// left unchanged.
void alignLabelColumn(QWidget& container) {
    const auto labels = container.findChildren<PropertyLabel*>();
    int widest = 0;
    for (auto* label : labels) widest = std::max(widest, label->sizeHint().width());
    for (auto* label : labels) label->setMinimumWidth(widest);
}

// Only the local name is compared, so "xs:int" and "int" are both numeric. Names not in these
// lists, such as user-defined types, give other, and other offers every facet.
FacetCategory SimpleTypeFacetSection::categoryOf(const std::optional<std::string>& baseType) {
    if (!baseType) return FacetCategory::other;
    const std::string_view local = localName(*baseType);
    if (isOneOf(local, {"decimal", "float", "double", "integer", "long", "int", "short", "byte", "nonNegativeInteger",
                        "positiveInteger", "nonPositiveInteger", "negativeInteger", "unsignedLong", "unsignedInt",
                        "unsignedShort", "unsignedByte"}))
        return FacetCategory::numeric;
    if (isOneOf(local, {"date", "dateTime", "time", "duration", "gYear", "gYearMonth", "gMonth", "gMonthDay", "gDay"}))
        return FacetCategory::dateTime;
    if (local == "boolean") return FacetCategory::boolean;
    if (isOneOf(local, {"string", "normalizedString", "token", "language", "Name", "NCName", "ID", "IDREF", "IDREFS",
                        "NMTOKEN", "NMTOKENS", "anyURI", "QName", "NOTATION", "base64Binary", "hexBinary"}))
        return FacetCategory::stringLike;
    return FacetCategory::other;
}

// Pattern and whiteSpace are offered for every category, so boolean gets only those two. Lengths
// are offered only for stringLike, digit counts only for numeric, and the four bounds for numeric
// and dateTime. For example, dateTime offers pattern, whiteSpace and the four bounds.
bool SimpleTypeFacetSection::offers(FacetCategory category, std::string_view facet) {
    if (category == FacetCategory::other || facet == "pattern" || facet == whiteSpaceFacet) return true;
    if (facet == "minLength" || facet == "maxLength") return category == FacetCategory::stringLike;
    if (facet == "totalDigits" || facet == "fractionDigits") return category == FacetCategory::numeric;
    // The four bounds.
    return category == FacetCategory::numeric || category == FacetCategory::dateTime;
}

// A name not in facetNames gives facetNames.size(), which row and readOnlyRow treat as out of
// range and answer with nullptr.
std::size_t SimpleTypeFacetSection::indexOf(std::string_view facet) {
    return static_cast<std::size_t>(std::find(facetNames.begin(), facetNames.end(), facet) - facetNames.begin());
}

SimpleTypeFacetSection::SimpleTypeFacetSection(bool expanded, FacetCommit onCommit, QWidget* parent)
    : QWidget(parent), onCommit_(std::move(onCommit)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editable_ = new CollapsiblePropertySection(QStringLiteral("Facets"), expanded, this);
    readOnly_ = new CollapsiblePropertySection(QStringLiteral("Facets"), expanded, this);
    layout->addWidget(editable_);
    layout->addWidget(readOnly_);
    // The hidden section follows the visible one, so a node that switches between read-only and
    // changeable keeps the user's open or closed choice.
    for (auto* section : {editable_, readOnly_})
        connect(section, &CollapsiblePropertySection::expandedChanged, this, [this](bool open) {
            setExpanded(open);
            emit expandedChanged(open);
        });

    // The pattern row is kept outside rows_, so rows_[0] stays null and row("pattern") returns
    // nullptr.
    patternRow_ = new PatternEditorRow(QString(), [this](const QString& value) { onCommit_("pattern", value); },
                                       editable_);
    editable_->addRow(patternRow_);
    for (std::size_t i = 1; i < facetNames.size(); ++i) {
        const std::string_view facet = facetNames[i];
        const QString label = QString::fromUtf8(facet.data(), static_cast<qsizetype>(facet.size()));
        // facet views a literal in the static facetNames array, so the captured view stays valid
        // for as long as the row lives.
        auto commit = [this, facet](const QString& value) { onCommit_(facet, value); };
        // The empty first choice lets the user commit "", which removes the whiteSpace facet.
        if (facet == whiteSpaceFacet)
            rows_[i] = new PickerPropertyRow(label, QString(),
                                             {QString(), QStringLiteral("preserve"), QStringLiteral("replace"),
                                              QStringLiteral("collapse")},
                                             commit, editable_);
        else
            rows_[i] = new TextFieldPropertyRow(label, QString(), QStringLiteral("(none)"), commit, editable_);
        editable_->addRow(rows_[i]);
    }
    // Every facet, the pattern included, gets a read-only line; the label "Pattern" is written out
    // because index 0 has no label in the editable loop.
    for (std::size_t i = 0; i < facetNames.size(); ++i) {
        const QString label = i == 0 ? QStringLiteral("Pattern") : QString::fromUtf8(facetNames[i].data());
        readOnlyRows_[i] = new PropertyRow(label, QString(), readOnly_);
        readOnly_->addRow(readOnlyRows_[i]);
    }
    // Each section is aligned on its own, since only one of the two is ever shown.
    alignLabelColumn(*editable_);
    alignLabelColumn(*readOnly_);
}

void SimpleTypeFacetSection::setExpanded(bool expanded) {
    editable_->setExpanded(expanded);
    readOnly_->setExpanded(expanded);
}

InspectorRow* SimpleTypeFacetSection::row(std::string_view facet) const {
    const std::size_t index = indexOf(facet);
    return index < rows_.size() ? rows_[index] : nullptr;
}

PropertyRow* SimpleTypeFacetSection::readOnlyRow(std::string_view facet) const {
    const std::size_t index = indexOf(facet);
    return index < readOnlyRows_.size() ? readOnlyRows_[index] : nullptr;
}

// Lengths and digit counts are integers in the model and are returned as decimal text. Pattern and
// bounds are kept as text, and whiteSpace goes through its keyword. An absent value or an unknown
// name gives nullopt.
std::optional<std::string> SimpleTypeFacetSection::parsedText(const XSDSimpleRestriction& restriction,
                                                              std::string_view facet) {
    auto number = [](const std::optional<std::int64_t>& value) {
        return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
    };
    if (facet == "pattern") return restriction.pattern;
    if (facet == "minLength") return number(restriction.minLength);
    if (facet == "maxLength") return number(restriction.maxLength);
    if (facet == "totalDigits") return number(restriction.totalDigits);
    if (facet == "fractionDigits") return number(restriction.fractionDigits);
    if (facet == "minInclusive") return restriction.minInclusive;
    if (facet == "maxInclusive") return restriction.maxInclusive;
    if (facet == "minExclusive") return restriction.minExclusive;
    if (facet == "maxExclusive") return restriction.maxExclusive;
    if (facet == whiteSpaceFacet && restriction.whiteSpace)
        return std::string(keywordText(*restriction.whiteSpace));
    return std::nullopt;
}

void SimpleTypeFacetSection::showFacets(const SchemaNodeViewModel& node, const XSDSimpleRestriction& restriction) {
    if (node.isReadOnly()) {
        editable_->hide();
        bool any = false;
        // Only facets that have a value get a visible line; with none, the whole read-only section
        // is hidden.
        for (std::size_t i = 0; i < facetNames.size(); ++i) {
            const auto text = parsedText(restriction, facetNames[i]);
            readOnlyRows_[i]->setVisible(text.has_value());
            if (text) readOnlyRows_[i]->setValue(QString::fromStdString(*text));
            any = any || text.has_value();
        }
        readOnly_->setVisible(any);
        return;
    }
    readOnly_->hide();
    editable_->show();
    // The XML as written: the first facet element of each name, which is the one
    // ComposerState::changeFacet rewrites (for patterns, the one it edits while the
    // others stay).
    const auto& wrapper = node.wrapperSimpleType();
    // Without the XML as written, the parsed model is used instead. An absent facet becomes an
    // empty text, which the row shows as empty.
    auto text = [&](std::string_view facet) {
        auto value = wrapper ? wrapper->facetValue(facet) : parsedText(restriction, facet);
        return QString::fromStdString(value.value_or(std::string()));
    };
    const FacetCategory category = categoryOf(restriction.base);
    // A rebuilt node of the same type keeps what is being typed; another type does not.
    if (node.stateKey() != shownKey_) {
        shownKey_ = node.stateKey();
        patternRow_->resetPattern(text("pattern"));
    } else {
        patternRow_->setPattern(text("pattern"));
    }
    // Rows not offered for the category are hidden but still get their value. qobject_cast singles
    // out the whiteSpace picker; every other row from 1 on was built as a TextFieldPropertyRow, so
    // the static_cast matches.
    for (std::size_t i = 1; i < facetNames.size(); ++i) {
        rows_[i]->setVisible(offers(category, facetNames[i]));
        if (auto* picker = qobject_cast<PickerPropertyRow*>(rows_[i]))
            picker->setSelection(text(facetNames[i]));
        else
            static_cast<TextFieldPropertyRow*>(rows_[i])->setValue(text(facetNames[i]));
    }
}

} // namespace XSDComposer
