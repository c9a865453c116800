#pragma once

#include "XSDComposer/Inspectors/InspectorSupport.h"
#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QMessageBox>
#include <QPointer>

#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QPushButton;

namespace XSDComposer {

class ComposerState;
class TypePickerRow;

// The "General" section that element and attribute declarations share: name and
// type, and, for a local declaration of the schema itself, a "Mode" choice between
// a named declaration and a reference to a global one.
//
// Choosing "Reference" for a named declaration writes nothing yet: the section waits
// (pending) for a reference name, then asks for a confirmation before converting.
// Choosing "Name" for a reference converts it back at once. The pending state and
// the name belong to the section, not to the node: they carry over when the
// inspector is handed another node of its kind.
class DeclarationGeneralSection : public PropertySection {
    Q_OBJECT
public:
    // What sets elements and attributes apart.
    struct Traits {
        SchemaNodeKind kind;
        QString namePlaceholder;     // "elementName"
        QString missingReference;    // "No global element named "
        QString conversionMessage;   // the confirmation's text
        bool typeRowWithoutTypeName; // offers a Type picker to a declaration without a type
        bool (ComposerState::*isReference)(const SchemaNodeViewModel&) const;
        std::vector<std::string> (ComposerState::*referenceNames)() const;
        bool (ComposerState::*hasGlobal)(std::string_view) const;
        void (ComposerState::*rename)(const SchemaNodeRef&, std::string_view);
        void (ComposerState::*changeType)(const SchemaNodeRef&, std::string_view);
        void (ComposerState::*changeReference)(const SchemaNodeRef&, std::string_view);
        void (ComposerState::*convertToReference)(const SchemaNodeRef&, std::string_view);
        void (ComposerState::*convertToDeclaration)(const SchemaNodeRef&);
    };

    DeclarationGeneralSection(ComposerState& composerState, Traits traits, QWidget* parent = nullptr);

    // Shows the node; the inspector calls it on every refresh.
    void showNode(const SchemaNodeRef& node);

    bool isConvertible() const { return convertible_; }
    bool isPendingReference() const { return pendingRefMode_; }
    const QString& pendingReferenceName() const { return pendingRefName_; }
    bool isConfirmationShown() const { return confirmation_ && confirmation_->isVisible(); }

    // The parts tests and inspectors reach.
    QWidget* modeRow() const { return modeRow_; }
    QPushButton* nameSegment() const { return nameSegment_; }
    QPushButton* referenceSegment() const { return referenceSegment_; }
    TypePickerRow* referencePicker() const { return refPicker_; }
    QLabel* missingReferenceLine() const { return warning_; }
    TextFieldPropertyRow* nameField() const { return nameField_; }
    PropertyRow* nameText() const { return nameText_; }
    TypePickerRow* typePicker() const { return typePicker_; }
    PropertyRow* typeText() const { return typeText_; }
    PropertyRow* referenceText() const { return refText_; }
    QMessageBox* confirmation() const { return confirmation_; }

private:
    void chooseMode(bool reference);
    void commitReference(const QString& name);
    void askToConvert();
    void convert();
    void rename(const QString& name);
    void showAgain() { showNode(node_); }
    bool isRef() const;

    ComposerState& composerState_;
    Traits traits_;
    SchemaNodeRef node_;
    bool convertible_ = false;
    bool pendingRefMode_ = false;
    QString pendingRefName_;

    QWidget* modeRow_;
    QButtonGroup* modeGroup_;
    QPushButton* nameSegment_;
    QPushButton* referenceSegment_;
    TypePickerRow* refPicker_;
    QLabel* warning_;
    TextFieldPropertyRow* nameField_;
    PropertyRow* nameText_;
    TypePickerRow* typePicker_;
    PropertyRow* typeText_;
    PropertyRow* refText_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace XSDComposer
