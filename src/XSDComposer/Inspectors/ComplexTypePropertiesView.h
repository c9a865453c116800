#pragma once

#include "XSDComposer/Inspectors/NodeInspector.h"
#include "XSDComposer/State/NewDefinitionConfig.h"

#include "XMLApiKit/XMLSchema.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QMessageBox;
class QVBoxLayout;

namespace XSDComposer {

class DocumentationEditorView;
class PickerPropertyRow;
class PropertyRow;
class PropertySection;
class TextFieldPropertyRow;
class TypePickerRow;

// The inspector of a complex type: its name and abstract flag, its content model
// (mixed, the category with a confirmed conversion between categories, the base type
// of a derived type, or the kind of its content), its attributes and its
// documentation. Its own state is only the conversion waiting for the user's answer,
// which carries over while the panel hands it other complex types.
class ComplexTypePropertiesView : public NodeInspector {
    Q_OBJECT
public:
    explicit ComplexTypePropertiesView(ComposerState& composerState, QWidget* parent = nullptr);

    // The category picked and waiting for the alert's answer.
    const std::optional<ComplexTypeCategory>& pendingCategory() const { return pendingCategory_; }
    // The confirmation alert while it is shown, else null.
    QMessageBox* conversionAlert() const;

    // What the "Content" row says of a type that derives from nothing: its content's
    // kind, or "empty".
    static QString contentKindName(const XMLApiKit::XSDComplexType& type);
    // The base a conversion to the category writes: the built-in type it starts from,
    // named with the schema's XML Schema prefix (empty for basic).
    static std::string conversionBaseType(ComplexTypeCategory category, std::string_view xsdPrefix);
    static QString conversionMessage(ComplexTypeCategory category);
    // The attributes the type declares itself and in its derivation, in that order.
    static std::vector<XMLApiKit::XSDAttribute> shownAttributes(const XMLApiKit::XSDComplexType& type);

protected:
    void refresh() override;

private:
    void showAttributes();
    void chooseCategory(const QString& text);
    void presentConversionAlert();
    void answerConversion(bool convert);

    std::optional<ComplexTypeCategory> pendingCategory_;
    QPointer<QMessageBox> alert_;

    PropertySection* general_;
    TextFieldPropertyRow* nameField_;
    PropertyRow* nameRow_;
    QCheckBox* abstractBox_;
    PropertySection* contentModel_;
    QCheckBox* mixedBox_;
    PropertyRow* mixedRow_;
    PickerPropertyRow* categoryPicker_;
    TypePickerRow* basePicker_;
    PropertyRow* categoryRow_;
    PropertyRow* baseRow_;
    PropertyRow* contentRow_;
    QVBoxLayout* attributesColumn_;
    std::vector<std::pair<std::string, bool>> shownAttributeList_;
    DocumentationEditorView* documentation_;
};

} // namespace XSDComposer
