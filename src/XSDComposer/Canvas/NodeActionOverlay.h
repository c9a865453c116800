#pragma once

#include "XSDComposer/Model/SchemaNodeViewModel.h"

#include <QFrame>

namespace XSDComposer {

class ComposerState;

// The panel of actions for one node: add a child, change the occurrence, convert to a
// global definition, go to the definition or the type, remove. Each section shows
// only where the node action rules or the state's look-ups allow it; every action
// runs one state operation and then closes the panel.
class NodeActionOverlay : public QFrame {
    Q_OBJECT

public:
    NodeActionOverlay(SchemaNodeRef node, ComposerState& state, QWidget* parent = nullptr);

    const SchemaNodeRef& node() const { return node_; }

    struct Occurrence {
        const char* title;
        const char* minOccurs;
        const char* maxOccurs;
    };
    static const std::array<Occurrence, 4>& occurrencePresets();

private:
    void rebuild();
    void run(const std::function<void()>& action);

    SchemaNodeRef node_;
    ComposerState& state_;
};

} // namespace XSDComposer
