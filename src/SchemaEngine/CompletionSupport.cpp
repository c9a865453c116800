/*
 * Builds the pieces of a proposal that every provider shapes the same way: a joined detail line,
 * attribute-name items that insert an empty quoted value, and plain value items.
 */
#include "SchemaEngine/CompletionSupport.h"

namespace SchemaEngine::CompletionSupport {

std::optional<std::string> joinedDetail(std::initializer_list<std::optional<std::string>> parts) {
    std::optional<std::string> joined;
    for (const auto& part : parts) {
        if (!part) continue;
        // The first present part starts the text and each later one follows a separator, so
        // {"required", absent, "CDATA"} gives "required · CDATA".
        if (joined)
            joined->append(detailSeparator).append(*part);
        else
            joined = *part;
    }
    return joined;
}

CompletionItem attributeItem(const std::string& name, std::optional<std::string> detail,
                             std::optional<std::string> documentation) {
    // For the name "id" the inserted text is id="" with nothing between the quotes; the identifier
    // is a fresh random one and no required attributes are set.
    return {.label = name,
            .kind = CompletionItem::Kind::attribute,
            .insertText = name + "=\"\"",
            .detail = std::move(detail),
            .documentation = std::move(documentation)};
}

std::vector<CompletionItem> valueItems(const std::vector<std::string>& values, const std::optional<std::string>& detail) {
    std::vector<CompletionItem> items;
    items.reserve(values.size());
    for (const auto& value : values)
        items.push_back({.label = value, .kind = CompletionItem::Kind::attributeValue, .insertText = value, .detail = detail});
    return items;
}

} // namespace SchemaEngine::CompletionSupport
