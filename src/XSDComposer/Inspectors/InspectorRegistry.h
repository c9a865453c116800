#pragma once

#include "XSDComposer/Model/SchemaNodeKind.h"

class QWidget;

namespace XSDComposer {

class ComposerState;
class NodeInspector;

// Where the properties panel finds the inspector of a node kind. Each family of
// inspectors has its own factory function, defined next to its inspector, so that a
// family is added or replaced in its own file; the panel maps the kinds to them.
using InspectorFactory = NodeInspector* (*)(ComposerState& composerState, QWidget* parent);

NodeInspector* makeElementInspector(ComposerState& composerState, QWidget* parent);     // element
NodeInspector* makeAttributeInspector(ComposerState& composerState, QWidget* parent);   // attribute
NodeInspector* makeComplexTypeInspector(ComposerState& composerState, QWidget* parent); // complexType
NodeInspector* makeSimpleTypeInspector(ComposerState& composerState, QWidget* parent);  // simpleType
NodeInspector* makeCompositorInspector(ComposerState& composerState, QWidget* parent);  // sequence, choice, all
NodeInspector* makeGroupInspector(ComposerState& composerState, QWidget* parent);       // group, attributeGroup
NodeInspector* makeAnyInspector(ComposerState& composerState, QWidget* parent);         // any, anyAttribute

// The factory for a kind; every kind has one.
InspectorFactory inspectorFactory(SchemaNodeKind kind);

} // namespace XSDComposer
