#include "XSDComposer/State/ComposerState.h"

namespace XSDComposer {

void ComposerState::setDefaultExpandDepth(std::int64_t depth) {
    if (defaultExpandDepth_ == depth) return;
    defaultExpandDepth_ = depth;
    emit defaultExpandDepthChanged();
}

} // namespace XSDComposer
