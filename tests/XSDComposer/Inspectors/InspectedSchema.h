#pragma once

#include "InspectorTestSupport.h"

#include "Support/ModalDialogs.h"

#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/Inspectors/PropertiesPanel.h"

#include "SchemaEngine/ResolvedSchemaSet.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vimbo_test {

// A schema open in the composer with its properties panel shown offscreen beside
// nothing else: selecting a node, as a click on the diagram does, shows its
// inspector, and every edit made there goes through the composer as it does in the
// program.
struct InspectedSchema {
    LoadedComposer composer;
    XSDComposer::PropertiesPanel* panel;
    InspectorHost host;

    explicit InspectedSchema(const std::string& text, QSize size = {360, 620})
        : composer(text), panel(makePanel(composer.state, size)), host(panel, size) {}

    XSDComposer::ComposerState& state() { return composer.state; }

    // As tall as the window lets it be, as in the composer's right-hand pane.
    static XSDComposer::PropertiesPanel* makePanel(XSDComposer::ComposerState& state, QSize size) {
        auto* panel = new XSDComposer::PropertiesPanel(state);
        panel->setMinimumHeight(size.height() - 60);
        return panel;
    }

    // Selects the node reached from the global definition through these children.
    XSDComposer::SchemaNodeRef select(std::string_view rootKey, const std::vector<std::string_view>& keys = {}) {
        auto node = shownNode(composer, rootKey, keys);
        EXPECT_TRUE(node) << rootKey;
        select(node);
        return node;
    }
    void select(const XSDComposer::SchemaNodeRef& node) {
        composer.state.setSelectedNode(node);
        InspectorHost::settle();
    }

    template <class View> View* inspector() const { return qobject_cast<View*>(panel->inspector()); }

    // The one widget of the type with this object name that is shown in the panel.
    template <class Widget> Widget* shown(const QString& objectName) const {
        Widget* found = nullptr;
        for (auto* widget : panel->findChildren<Widget*>(objectName))
            if (widget->isVisible()) {
                EXPECT_FALSE(found) << "two shown widgets named " << objectName.toStdString();
                found = widget;
            }
        return found;
    }
    template <class Row> Row* row(const QString& label) const {
        return shown<Row>(XSDComposer::InspectorStyle::rowID(label));
    }
    // The pop-up of the shown menu row with this label, whichever kind of row it is.
    QComboBox* menu(const QString& label) const {
        if (auto* row = this->row<XSDComposer::PickerPropertyRow>(label)) return row->popup()->comboBox();
        if (auto* row = this->row<XSDComposer::ManualEntryPickerRow>(label)) return row->popup()->comboBox();
        return nullptr;
    }
    QWidget* section(const QString& title) const { return shown<QWidget>(XSDComposer::InspectorStyle::sectionID(title)); }
    // The titles of the shown sections, top to bottom.
    QStringList sectionTitles() const {
        std::vector<std::pair<int, QString>> found;
        const QString prefix = XSDComposer::InspectorStyle::sectionID({});
        for (auto* widget : panel->findChildren<QWidget*>())
            if (widget->isVisible() && widget->objectName().startsWith(prefix))
                found.emplace_back(widget->mapTo(panel, QPoint()).y(), widget->objectName().mid(prefix.size()));
        std::sort(found.begin(), found.end());
        QStringList titles;
        for (const auto& [y, title] : found) titles << title;
        return titles;
    }
    // The shown labels' texts inside the widget, in no fixed order.
    static QStringList shownTexts(const QWidget* within) {
        QStringList texts;
        for (auto* label : within->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
        return texts;
    }
    bool showsText(const QString& text) const { return shownTexts(panel).contains(text); }

    // Clicks a checkbox on its box, as a person does.
    static void click(QCheckBox* box) {
        ASSERT_TRUE(box && box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        InspectorHost::settle();
    }
};

// Types a value the menu does not offer: the pencil, the text, Return.
inline void enterByHand(XSDComposer::ManualEntryPickerRow* row, const QString& text) {
    ASSERT_TRUE(row);
    clickButton(row->editButton());
    typeInto(row->field(), text);
    QTest::keyClick(row->field(), Qt::Key_Return);
}

// Loads the schema with one imported schema under the prefix "i" of namespace "urn:i",
// whose definitions the composer shows read-only.
inline void loadWithImport(XSDComposer::ComposerState& state, const std::string& text, const std::string& importedText) {
    auto document = XMLApiKit::XMLDOMParser::parse(text);
    SchemaEngine::ResolvedSchemaSet set{XMLApiKit::XSDParser::parse(document),
                                        {{"imported", XMLApiKit::XSDParser::parse(importedText), "urn:i",
                                          "file:///p/i.xsd", "i.xsd"}}};
    state.load(set, document, XMLApiKit::XSDSchemaNode(document.root));
}

// The imported definition of the kind and name, its children loaded.
inline XSDComposer::SchemaNodeRef importedDefinition(XSDComposer::ComposerState& state, std::string_view key) {
    for (const auto& group : state.importedDefinitionGroups())
        for (const auto& node : group.definitions)
            if (node->stateKey() == key) {
                state.ensureChildrenLoaded(node);
                return node;
            }
    return nullptr;
}

} // namespace vimbo_test
