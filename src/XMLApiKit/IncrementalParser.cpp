#include "XMLApiKit/IncrementalParser.h"

#include "Platform/TextOffsets.h"
#include "XMLApiKit/XMLDOMParser.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace XMLApiKit {

namespace {

using Platform::TextOffsets;
using Platform::TextPosition;
using Platform::TextUnit;

// One element on the way from the root down to the edit: the reference that holds
// it and its index among its parent's children (0 for the first, the root).
struct PathStep {
    const XMLElementRef* element;
    std::size_t index;
};

bool encloses(const XMLElement& element, std::int64_t start, std::int64_t end) {
    return element.range().openingTagStart.offset <= start && element.range().closingTagEnd.offset >= end;
}

// The index of the first element child that ends at or after `end`, or the number
// of children. Siblings stand in document order, so their ends grow and a binary
// search finds it; other nodes between them are stepped over.
std::size_t firstChildEndingFrom(const std::vector<XMLNode>& children, std::int64_t end) {
    std::size_t low = 0, high = children.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        std::size_t element = middle;
        while (element < high && !children[element].isElement()) ++element;
        if (element == high)
            high = middle;
        else if (children[element].asElement()->range().closingTagEnd.offset >= end)
            high = element;
        else
            low = element + 1;
    }
    while (low < children.size() && !children[low].isElement()) ++low;
    return low;
}

// The elements from `root` down to the smallest one that encloses the range; empty
// when `root` does not enclose it. At most one child of an element can enclose a
// range, because siblings do not overlap.
std::vector<PathStep> enclosingPath(const XMLElementRef& root, std::int64_t start, std::int64_t end) {
    std::vector<PathStep> path;
    if (!root || !encloses(*root, start, end)) return path;
    path.push_back({&root, 0});
    for (;;) {
        const auto& children = (*path.back().element)->children();
        std::size_t index = firstChildEndingFrom(children, end);
        if (index == children.size() || !encloses(*children[index].asElement(), start, end)) return path;
        path.push_back({&children[index].element(), index});
    }
}

// The position of a scalar offset, walking on from a known position at or before
// it; nothing when the text ends first.
std::optional<TextPosition> positionOf(std::string_view text, const TextPosition& from, std::int64_t offset) {
    TextPosition at = TextOffsets::advance(text, from, static_cast<std::size_t>(offset), TextUnit::scalar);
    if (at.scalar != static_cast<std::size_t>(offset)) return std::nullopt;
    return at;
}

// Applies `move` to both ends of the ranges of the given elements and of every
// element below them. A level at a time rather than depth first: the elements of a
// level are known together, so their memory is fetched together instead of one
// element after the other, and a large tree is walked several times faster.
template <class Move>
void moveLocations(std::vector<XMLElement*> level, const Move& move) {
    std::vector<XMLElement*> next;
    while (!level.empty()) {
        for (XMLElement* element : level) {
            move(element->range().openingTagStart);
            move(element->range().closingTagEnd);
            for (const auto& child : element->children())
                if (XMLElement* e = child.asElement()) next.push_back(e);
        }
        level.swap(next);
        next.clear();
    }
}

} // namespace

XMLElementRef IncrementalParser::findEnclosingElement(const XMLElementRef& element, std::int64_t start,
                                                      std::int64_t end) {
    auto path = enclosingPath(element, start, end);
    return path.empty() ? nullptr : *path.back().element;
}

XMLDocument IncrementalParser::reparse(const XMLDocument& previous, std::string_view previousText, std::int64_t start,
                                       std::int64_t end, std::string_view replacement) {
    if (start < 0 || end < start) throw std::out_of_range("The edited range is not a range of the text.");
    const auto parseWhole = [&](const TextPosition& startAt, const TextPosition& endAt) {
        std::string text;
        text.reserve(previousText.size() - (endAt.byte - startAt.byte) + replacement.size());
        text.append(previousText.substr(0, startAt.byte)).append(replacement).append(previousText.substr(endAt.byte));
        return XMLDOMParser::parse(text);
    };

    const std::vector<PathStep> path = enclosingPath(previous.root, start, end);
    // Without an element around the edit, or with the root as the smallest one (it
    // has no parent to be replaced in), the whole text is read again.
    const XMLElementRef target = path.size() >= 2 ? *path.back().element : nullptr;
    const SourceLocation open = target ? target->range().openingTagStart : SourceLocation{};
    const std::int64_t close = target ? target->range().closingTagEnd.offset : 0;

    // Byte positions of the target's start, the edit and the target's end, walked
    // to in this order.
    const auto openAt = positionOf(previousText, {}, open.offset);
    const auto startAt = openAt ? positionOf(previousText, *openAt, start) : std::nullopt;
    const auto endAt = startAt ? positionOf(previousText, *startAt, end) : std::nullopt;
    if (!endAt) throw std::out_of_range("The edited range lies outside the text.");
    if (!target) return parseWhole(*startAt, *endAt);
    const auto closeAt = positionOf(previousText, *endAt, close + 1);
    if (!closeAt) return parseWhole(*startAt, *endAt);

    // The target's whole new text, from its "<" to its final ">". It must start with
    // the "<" itself: a fragment reader would skip a byte-order mark that the
    // replacement put there, which inside a document is text.
    std::string fragment;
    fragment.append(previousText.substr(openAt->byte, startAt->byte - openAt->byte))
        .append(replacement)
        .append(previousText.substr(endAt->byte, closeAt->byte - endAt->byte));
    if (fragment.empty() || fragment.front() != '<') return parseWhole(*startAt, *endAt);

    StringDictionary inherited;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        for (const auto& [prefix, uri] : (*path[i].element)->namespaceDeclarations()) inherited.set(prefix, uri);
    XMLElementRef spliced;
    try {
        spliced = XMLDOMParser::parseElementFragment(fragment, inherited);
    } catch (const XMLDOMParserError&) {
        // The edit broke the element or reached beyond it; a whole parse says what
        // the new text is.
        return parseWhole(*startAt, *endAt);
    }

    // The fragment counted from line 1, column 1 at the target's "<".
    moveLocations({spliced.get()}, [&](SourceLocation& at) {
        if (at.line == 1) at.column += open.column - 1;
        at.line += open.line - 1;
        at.offset += open.offset;
    });

    // Everything after the edit moves as the edit's end moved: by the change in
    // length, by the change in line count, and along the edit's last line.
    const SourceLocation editStart = open.advanced(previousText.substr(openAt->byte, startAt->byte - openAt->byte));
    const SourceLocation oldEnd = editStart.advanced(previousText.substr(startAt->byte, endAt->byte - startAt->byte));
    const SourceLocation newEnd = editStart.advanced(replacement);
    const auto follow = [&](SourceLocation& at) {
        if (at.line == oldEnd.line) at.column += newEnd.column - oldEnd.column;
        at.line += newEnd.line - oldEnd.line;
        at.offset += newEnd.offset - oldEnd.offset;
    };

    const std::size_t parentLevel = path.size() - 2;
    (*path[parentLevel].element)->children()[path.back().index] = XMLNode::element(std::move(spliced));
    if (!(oldEnd == newEnd)) {
        // The ancestors end after the edit, and so do their children that follow the
        // way down; the children before it lie wholly before the edit.
        std::vector<XMLElement*> following;
        for (std::size_t level = parentLevel + 1; level-- > 0;) {
            XMLElement& ancestor = **path[level].element;
            follow(ancestor.range().closingTagEnd);
            auto& children = ancestor.children();
            for (std::size_t i = path[level + 1].index + 1; i < children.size(); ++i)
                if (XMLElement* after = children[i].asElement()) following.push_back(after);
        }
        moveLocations(std::move(following), follow);
    }
    return previous;
}

} // namespace XMLApiKit
