#pragma once

#include "TransformEngine/Outcome.h"
#include "TransformEngine/TransformInput.h"
#include "TransformEngine/TransformOutput.h"

#include "Platform/CancellationToken.h"

#include <functional>
#include <string>

namespace TransformEngine {

// A processor that applies a stylesheet to a document.
//
// transform() returns at once: the run happens in the background and its outcome
// reaches the completion on the main queue (Platform::MainQueue, taken when
// transform() is called). Every failure arrives as the outcome's error, never inside
// a TransformOutput. A processor that cannot stop a run early ignores the token;
// one that can ends a cancelled run with Platform::CancellationError. Runs may
// overlap, so a processor keeps no state of a run.
//
// isAvailable() and name() answer at once from what was fixed at creation (and the
// file system), without waiting for any run.
class XSLTProcessor {
public:
    using Completion = std::function<void(Outcome<TransformOutput>)>;

    virtual ~XSLTProcessor() = default;

    virtual void transform(TransformInput input, Platform::CancellationToken cancellation,
                           Completion completion) const = 0;
    virtual bool isAvailable() const = 0;
    // The processor's name as the user sees it.
    virtual std::string name() const = 0;
};

} // namespace TransformEngine
