#pragma once

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include "XMLApiKit/XMLSchema.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace XSDComposer {

class PatternEditorRow;

// Gives every row label below the container the width of the widest, so that the
// fields of a section start at one edge.
void alignLabelColumn(QWidget& container);

// The kind of a restriction's base type, which decides the facet rows offered.
enum class FacetCategory { stringLike, numeric, dateTime, boolean, other };

// The "Facets" section of the simple type inspector. Changeable types get the rows
// their base type's category offers, each committing through
// ComposerState::changeFacet (an empty text removes the facet); read-only types get
// one line per facet they have, and no section when they have none.
class SimpleTypeFacetSection : public QWidget {
    Q_OBJECT
public:
    // The ten facets, in row order.
    static constexpr std::array<std::string_view, 10> facetNames{
        "pattern",      "minLength",    "maxLength",    "totalDigits",  "fractionDigits",
        "minInclusive", "maxInclusive", "minExclusive", "maxExclusive", "whiteSpace"};

    // The facet name and its new text ("" removes it).
    using FacetCommit = std::function<void(std::string_view facet, const QString& value)>;

    SimpleTypeFacetSection(bool expanded, FacetCommit onCommit, QWidget* parent = nullptr);

    // Shows the facets of the node's restriction. The texts of a changeable type are
    // read from its XML as written, so a value the model cannot read (a length that
    // is no number) still shows; a read-only type shows its parsed model.
    void showFacets(const SchemaNodeViewModel& node, const XMLApiKit::XSDSimpleRestriction& restriction);

    static FacetCategory categoryOf(const std::optional<std::string>& baseType);
    // Whether the changeable rows offer the facet for the category.
    static bool offers(FacetCategory category, std::string_view facet);

    CollapsiblePropertySection* editableSection() const { return editable_; }
    CollapsiblePropertySection* readOnlySection() const { return readOnly_; }
    PatternEditorRow* patternRow() const { return patternRow_; }
    // The changeable row of a facet other than the pattern (a TextFieldPropertyRow,
    // or the PickerPropertyRow of whiteSpace).
    InspectorRow* row(std::string_view facet) const;
    // The read-only line of a facet.
    PropertyRow* readOnlyRow(std::string_view facet) const;

signals:
    void expandedChanged(bool expanded);

public slots:
    void setExpanded(bool expanded);

private:
    static std::optional<std::string> parsedText(const XMLApiKit::XSDSimpleRestriction& restriction,
                                                 std::string_view facet);
    static std::size_t indexOf(std::string_view facet);

    FacetCommit onCommit_;
    std::string shownKey_; // the type whose pattern the pattern row holds
    CollapsiblePropertySection* editable_;
    CollapsiblePropertySection* readOnly_;
    PatternEditorRow* patternRow_;
    std::array<InspectorRow*, facetNames.size()> rows_{};
    std::array<PropertyRow*, facetNames.size()> readOnlyRows_{};
};

} // namespace XSDComposer
