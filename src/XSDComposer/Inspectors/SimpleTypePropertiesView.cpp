/*
 * Builds the simple type inspector as one column of sections: general, facets, enumerations, union
 * members, list item type and documentation. refresh reads the node's simple type and passes each
 * show method the part the type has, or null to hide its section. Each section chooses its
 * changeable or read-only form from node.isReadOnly(). Every edit calls a ComposerState change
 * operation on node() at once; the view keeps no schema values and shows the outcome on the next
 * refresh. Label lines for long lists are made when first needed, reused, and hidden when fewer
 * are needed.
 */
#include "XSDComposer/Inspectors/SimpleTypePropertiesView.h"

#include "XSDComposer/Inspectors/DocumentationEditorView.h"
#include "XSDComposer/Inspectors/EnumerationListSection.h"
#include "XSDComposer/Inspectors/SymbolMarks.h"
#include "XSDComposer/Inspectors/TypePickers.h"
#include "XSDComposer/State/ComposerState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace XSDComposer {

using namespace XMLApiKit;

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// The same raw text serves as a picker choice and as the text that simpleTypeVariant parses back
// in chooseVariant.
QString variantText(SimpleTypeVariant variant) {
    const std::string_view raw = rawValue(variant);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

QStringList qStrings(const std::vector<std::string>& values) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& value : values) list.push_back(text(value));
    return list;
}

// A holder of lines or rows stacked 4 points apart.
QWidget* stack(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return holder;
}

} // namespace

// A union wins when both union members and a list are present. A null type, or one with neither,
// counts as a restriction.
SimpleTypeVariant SimpleTypePropertiesView::currentVariant(const XSDSimpleType* type) {
    if (!type) return SimpleTypeVariant::restriction;
    if (type->unionMembers) return SimpleTypeVariant::union_;
    if (type->list) return SimpleTypeVariant::list;
    return SimpleTypeVariant::restriction;
}

SimpleTypePropertiesView::SimpleTypePropertiesView(ComposerState& composerState, QWidget* parent)
    : NodeInspector(composerState, parent) {
    buildGeneral();

    // An empty text is passed as nullopt, which changeFacet takes as removing the facet.
    facets_ = new SimpleTypeFacetSection(
        isFacetsExpanded_,
        [this](std::string_view facet, const QString& value) {
            std::optional<std::string> written;
            if (!value.isEmpty()) written = value.toStdString();
            this->composerState().changeFacet(node(), facet, written);
        },
        this);
    connect(facets_, &SimpleTypeFacetSection::expandedChanged, this, [this](bool open) { isFacetsExpanded_ = open; });
    column()->addWidget(facets_);

    // The section starts with no entries; showRestriction fills it.
    enumerations_ = new EnumerationListSection({}, isEnumerationsExpanded_,
                                               [this](const EnumerationEdits::Entries& entries) {
                                                   this->composerState().changeEnumerationEntries(node(), entries);
                                               },
                                               this);
    // The two enumeration sections copy each other's expanded state, so switching between
    // read-only and changeable nodes keeps it.
    connect(enumerations_, &EnumerationListSection::expandedChanged, this, [this](bool open) {
        isEnumerationsExpanded_ = open;
        readOnlyEnumerations_->setExpanded(open);
    });
    column()->addWidget(enumerations_);
    // The count in the title stays 0 until showRestriction sets it for a read-only node.
    readOnlyEnumerations_ = new CollapsiblePropertySection(QStringLiteral("Enumerations (0)"), isEnumerationsExpanded_, this);
    connect(readOnlyEnumerations_, &CollapsiblePropertySection::expandedChanged, this, [this](bool open) {
        isEnumerationsExpanded_ = open;
        enumerations_->section()->setExpanded(open);
    });
    column()->addWidget(readOnlyEnumerations_);

    buildUnion();

    // The picker and the plain line share the section; showList shows one of them.
    list_ = new PropertySection(QStringLiteral("List"), this);
    itemTypeRow_ = new TypePickerRow(QStringLiteral("Item Type"), QString(), {}, [this](const QString& value) {
        this->composerState().changeItemType(node(), value.toStdString());
    });
    itemTypeLine_ = new PropertyRow(QStringLiteral("Item Type"), QString());
    list_->addRow(itemTypeRow_);
    list_->addRow(itemTypeLine_);
    column()->addWidget(list_);

    documentation_ = new DocumentationEditorView(composerState, this);
    column()->addWidget(documentation_);
}

// Both the changeable and the read-only form of each field go into one section, and showGeneral
// shows one of each pair. All six rows are aligned together, hidden ones included.
void SimpleTypePropertiesView::buildGeneral() {
    general_ = new PropertySection(QStringLiteral("General"), this);
    nameRow_ = new TextFieldPropertyRow(QStringLiteral("Name"), QString(), QStringLiteral("typeName"),
                                        [this](const QString& value) {
                                            composerState().renameSimpleType(node(), value.toStdString());
                                        });
    QStringList variants;
    for (auto variant : {SimpleTypeVariant::restriction, SimpleTypeVariant::list, SimpleTypeVariant::union_})
        variants.push_back(variantText(variant));
    variantRow_ = new PickerPropertyRow(QStringLiteral("Variant"), variantText(SimpleTypeVariant::restriction),
                                        variants, [this](const QString& value) { chooseVariant(value); });
    readOnlyName_ = new PropertyRow(QStringLiteral("Name"), QString());
    readOnlyVariant_ = new PropertyRow(QStringLiteral("Variant"), QString());
    baseTypeRow_ = new TypePickerRow(QStringLiteral("Base Type"), QString(), {}, [this](const QString& value) {
        composerState().changeRestrictionBase(node(), value.toStdString());
    });
    readOnlyBaseType_ = new PropertyRow(QStringLiteral("Base Type"), QString());
    for (QWidget* row : std::initializer_list<QWidget*>{nameRow_, variantRow_, readOnlyName_, readOnlyVariant_,
                                                        baseTypeRow_, readOnlyBaseType_})
        general_->addRow(row);
    alignLabelColumn(*general_);
    column()->addWidget(general_);
}

void SimpleTypePropertiesView::buildUnion() {
    union_ = new PropertySection(QStringLiteral("Union Member Types"), this);
    memberRowsHolder_ = stack(union_);
    inlineMembersHolder_ = stack(union_);
    // An empty choice is ignored. Otherwise the whole list of named members is rewritten with the
    // new name appended.
    addMemberRow_ = new TypePickerRow(QStringLiteral("Add Type"), QString(), {}, [this](const QString& value) {
        if (value.isEmpty()) return;
        auto members = memberNames();
        members.push_back(value.toStdString());
        writeMembers(std::move(members));
    });
    union_->addRow(memberRowsHolder_);
    union_->addRow(inlineMembersHolder_);
    union_->addRow(addMemberRow_);
    column()->addWidget(union_);

    readOnlyUnion_ = new PropertySection(QStringLiteral("Union"), this);
    column()->addWidget(readOnlyUnion_);
}

// A row index past the rows built, or a row hidden because fewer names are shown, gives nullptr.
// isVisibleTo checks the row against the union section, so the answer does not depend on whether
// the inspector window is shown.
QToolButton* SimpleTypePropertiesView::removeMemberButton(std::size_t index) const {
    return index < memberRows_.size() && memberRows_[index].row->isVisibleTo(union_) ? memberRows_[index].remove
                                                                                      : nullptr;
}

// Inline placeholders are drawn in the secondary colour, and type names in the monospaced font.
QLabel* SimpleTypePropertiesView::line(QWidget* parent, bool inlineType) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (inlineType) {
        label->setText(QStringLiteral("(inline type)"));
        InspectorStyle::setTextColor(*label, InspectorStyle::secondaryLabel(*this));
    } else {
        label->setFont(InspectorStyle::monospacedBody());
    }
    return label;
}

// texts and secondary must be the same length. With more texts than shownValueLimit, the first
// shownValueLimit are kept and a secondary note from moreValuesNote(total) is appended, so one
// line more than the limit shows. Lines are only added, never removed; the spare ones are hidden.
void SimpleTypePropertiesView::showLines(std::vector<QLabel*>& lines, std::vector<QString> texts,
                                         std::vector<bool> secondary, const std::function<QLabel*()>& make) {
    if (texts.size() > shownValueLimit) {
        const QString note = moreValuesNote(texts.size());
        texts.resize(shownValueLimit);
        secondary.resize(shownValueLimit);
        texts.push_back(note);
        secondary.push_back(true);
    }
    while (lines.size() < texts.size()) lines.push_back(make());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool shown = i < texts.size();
        lines[i]->setVisible(shown);
        if (!shown) continue;
        lines[i]->setText(texts[i]);
        if (secondary[i]) {
            InspectorStyle::setTextColor(*lines[i], InspectorStyle::secondaryLabel(*lines[i]));
            lines[i]->setFont(QApplication::font());
        } else {
            // The lines are reused, so a line that once showed a secondary note has its colour and
            // font reset here.
            lines[i]->setPalette(QPalette());
            lines[i]->setFont(InspectorStyle::monospacedBody());
        }
    }
}

void SimpleTypePropertiesView::refresh() {
    // node() is dereferenced without a check, so refresh needs a current node.
    const auto& node = *this->node();
    const auto* type = node.xsdSimpleType();
    showGeneral(node);
    showRestriction(node, type && type->restriction ? &*type->restriction : nullptr);
    showUnion(node, type && type->unionMembers ? &*type->unionMembers : nullptr);
    showList(node, type && type->list ? &*type->list : nullptr);
    documentation_->setNode(this->node());
}

void SimpleTypePropertiesView::showGeneral(const SchemaNodeViewModel& node) {
    const bool readOnly = node.isReadOnly();
    const QString variant = variantText(currentVariant(node.xsdSimpleType()));
    nameRow_->setVisible(!readOnly);
    variantRow_->setVisible(!readOnly);
    readOnlyName_->setVisible(readOnly);
    readOnlyVariant_->setVisible(readOnly);
    if (readOnly) {
        readOnlyName_->setValue(text(node.name()));
        readOnlyVariant_->setValue(variant);
    } else {
        nameRow_->setValue(text(node.name()));
        variantRow_->setSelection(variant);
    }
    // The base type row appears only when node.typeName() has a value. Its candidate list is
    // re-read on each refresh, so it includes types added since.
    const auto& base = node.typeName();
    baseTypeRow_->setVisible(base.has_value() && !readOnly);
    readOnlyBaseType_->setVisible(base.has_value() && readOnly);
    if (!base) return;
    if (readOnly) {
        readOnlyBaseType_->setValue(text(*base));
    } else {
        baseTypeRow_->setAvailableTypes(qStrings(composerState().typeNameCandidates()));
        baseTypeRow_->setCurrentType(text(*base));
    }
}

void SimpleTypePropertiesView::showRestriction(const SchemaNodeViewModel& node, const XSDSimpleRestriction* restriction) {
    facets_->setVisible(restriction != nullptr);
    if (!restriction) {
        enumerations_->hide();
        readOnlyEnumerations_->hide();
        return;
    }
    facets_->showFacets(node, *restriction);
    if (!node.isReadOnly()) {
        readOnlyEnumerations_->hide();
        // The values by the positions the composer's enumeration edit counts in: those
        // of the type's XML as written.
        const auto& wrapper = node.wrapperSimpleType();
        // Taken from the XML as written when there is a wrapper, so that positions match those the
        // composer's enumeration edit counts.
        auto values = wrapper ? wrapper->enumerations() : restriction->enumerations;
        // A rebuilt node of the same type keeps a value being edited; another type does not.
        if (node.stateKey() != enumerationsKey_) {
            enumerationsKey_ = node.stateKey();
            enumerations_->resetEnumerations(std::move(values));
        } else {
            enumerations_->setEnumerations(std::move(values));
        }
        enumerations_->show();
        return;
    }
    enumerations_->hide();
    const auto& values = restriction->enumerations;
    readOnlyEnumerations_->setVisible(!values.empty());
    // The title shows the full count even when showLines caps the visible lines.
    readOnlyEnumerations_->setTitle(QStringLiteral("Enumerations (%1)").arg(values.size()));
    std::vector<QString> texts;
    for (const auto& value : values) texts.push_back(text(value));
    showLines(readOnlyEnumerationLines_, texts, std::vector<bool>(texts.size(), false), [this] {
        auto* label = line(readOnlyEnumerations_, false);
        readOnlyEnumerations_->addRow(label);
        return label;
    });
}

// Collects only named members, in order; with no node or no union it returns an empty list.
std::vector<std::string> SimpleTypePropertiesView::memberNames() const {
    std::vector<std::string> names;
    const auto* type = node() ? node()->xsdSimpleType() : nullptr;
    if (type && type->unionMembers)
        for (const auto& member : *type->unionMembers)
            if (const auto* name = member.asNamed()) names.push_back(*name);
    return names;
}

void SimpleTypePropertiesView::writeMembers(std::vector<std::string> members) {
    composerState().changeMemberTypes(node(), members);
}

void SimpleTypePropertiesView::showUnion(const SchemaNodeViewModel& node, const std::vector<XSDTypeReference>* members) {
    const bool readOnly = node.isReadOnly();
    union_->setVisible(members && !readOnly);
    // Hidden first and shown again only in the read-only branch when there is something to list.
    readOnlyUnion_->setVisible(false);
    if (!members) return;
    // The model reads only the named members; the anonymous ones are counted in the
    // XML when the node has it.
    const auto& wrapper = node.wrapperSimpleType();
    // Without the XML as written, the anonymous members are counted from the model's references
    // that have no name.
    const std::size_t inlineCount =
        wrapper ? wrapper->unionInlineMemberCount()
                : static_cast<std::size_t>(std::count_if(members->begin(), members->end(),
                                                         [](const auto& member) { return !member.asNamed(); }));

    if (readOnly) {
        std::vector<QString> texts;
        for (const auto& member : *members)
            if (const auto* name = member.asNamed()) texts.push_back(text(*name));
        // Named members come first, followed by one "(inline type)" placeholder per anonymous
        // member, and those placeholders are flagged to be drawn in the secondary colour.
        std::vector<bool> inlineTypes(texts.size(), false);
        texts.resize(texts.size() + inlineCount, QStringLiteral("(inline type)"));
        inlineTypes.resize(texts.size(), true);
        readOnlyUnion_->setVisible(!texts.empty());
        showLines(readOnlyUnionLines_, texts, inlineTypes, [this] {
            auto* label = line(readOnlyUnion_, false);
            readOnlyUnion_->addRow(label);
            return label;
        });
        return;
    }

    const auto names = memberNames();
    // Names past shownValueLimit get no row. Rows are created only up to the count needed and kept
    // afterwards.
    const std::size_t shownNames = std::min(names.size(), shownValueLimit);
    while (memberRows_.size() < shownNames) {
        const std::size_t index = memberRows_.size();
        auto* row = new QWidget(memberRowsHolder_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = line(row, false);
        layout->addWidget(name, 1);
        auto* remove = SymbolMarks::actionButton("xmark.circle.fill", SymbolMarks::Tint::secondary,
                                                 QStringLiteral("Remove member type"), row);
        layout->addWidget(remove);
        memberRowsHolder_->layout()->addWidget(row);
        // The button captures its position, not a name, and reads the current names at click time.
        // Removing index 1 from [a, b, c] writes [a, c]; an index past the current count does
        // nothing.
        connect(remove, &QToolButton::clicked, this, [this, index] {
            auto current = memberNames();
            if (index >= current.size()) return;
            current.erase(current.begin() + static_cast<std::ptrdiff_t>(index));
            writeMembers(std::move(current));
        });
        memberRows_.push_back({row, name, remove});
    }
    for (std::size_t i = 0; i < memberRows_.size(); ++i) {
        memberRows_[i].row->setVisible(i < shownNames);
        if (i < shownNames) memberRows_[i].name->setText(text(names[i]));
    }
    memberRowsHolder_->setVisible(!names.empty());

    // Anonymous members cannot be edited here, so they show only as placeholder lines under the
    // named rows.
    showLines(inlineMemberLines_, std::vector<QString>(inlineCount, QStringLiteral("(inline type)")),
              std::vector<bool>(inlineCount, true), [this] {
                  auto* label = line(inlineMembersHolder_, true);
                  inlineMembersHolder_->layout()->addWidget(label);
                  return label;
              });
    inlineMembersHolder_->setVisible(inlineCount > 0);

    addMemberRow_->setAvailableTypes(qStrings(composerState().typeNameCandidates()));
    // Clearing the picker after each refresh leaves it ready for the next addition.
    addMemberRow_->setCurrentType(QString());
}

void SimpleTypePropertiesView::showList(const SchemaNodeViewModel& node, const XSDTypeReference* item) {
    list_->setVisible(item != nullptr);
    if (!item) return;
    // An inline item type has no name for the picker, so even a changeable node gets the plain
    // "(inline)" line.
    const auto* name = item->asNamed();
    itemTypeRow_->setVisible(name && !node.isReadOnly());
    itemTypeLine_->setVisible(!name || node.isReadOnly());
    if (!name) {
        itemTypeLine_->setValue(QStringLiteral("(inline)"));
    } else if (node.isReadOnly()) {
        itemTypeLine_->setValue(text(*name));
    } else {
        itemTypeRow_->setAvailableTypes(qStrings(composerState().typeNameCandidates()));
        itemTypeRow_->setCurrentType(text(*name));
    }
}

void SimpleTypePropertiesView::chooseVariant(const QString& chosen) {
    // A text that is not a variant, or a missing node, changes nothing.
    const auto variant = simpleTypeVariant(chosen.toStdString());
    if (!variant || !node()) return;
    // The variant shown again changes nothing and records no step.
    if (*variant == currentVariant(node()->xsdSimpleType())) return;
    composerState().changeSimpleTypeVariant(node(), *variant);
}

} // namespace XSDComposer
