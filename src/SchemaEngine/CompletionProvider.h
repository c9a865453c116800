#pragma once

#include "SchemaEngine/CompletionContext.h"
#include "SchemaEngine/CompletionItem.h"

#include "Platform/CancellationToken.h"

#include <vector>

namespace SchemaEngine {

// A source of completion proposals.
//
// The engine calls a provider on a worker of the shared concurrent executor, possibly
// at the same time as the other providers of the request and as those of an older
// request still finishing, so a provider is an immutable value that shares no mutable
// state. It returns its proposals in its own order for every kind of request it
// supports and an empty list for the others. It may throw; the engine takes that as
// an empty list. The token tells when the engine no longer wants the answer; a
// provider need not look at it.
class CompletionProvider {
public:
    virtual ~CompletionProvider() = default;
    virtual std::vector<CompletionItem> completions(const CompletionContext& context,
                                                    const Platform::CancellationToken& cancellation) const = 0;
};

} // namespace SchemaEngine
