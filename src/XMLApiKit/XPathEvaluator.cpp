/*
 * Answers an expression against a document tree. The public methods parse the text with
 * XPathParser, check that a document and a context exist, and hand the parse tree to a short-lived
 * Evaluation. For a path, Evaluation runs it step by step through appendCandidates and
 * applyPredicate over lists of pointers into the tree. For a function call, it recurses into
 * evaluate for the first argument. Only when a path becomes the result are its pointers copied
 * into owned element references.
 */
#include "XMLApiKit/XPathEvaluator.h"

#include "Platform/Unicode.h"
#include "XMLApiKit/TreeWalk.h"
#include "XMLApiKit/XPathParser.h"
#include "XMLApiKit/XPathValues.h"

#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace XMLApiKit {

namespace {

// Lists of selected elements point at the references the tree itself holds, so
// that building them costs no reference counting; the tree does not change during
// an evaluation.
using NodeList = std::vector<const XMLElementRef*>;

// Wildcard and self-node tests accept any element; a name test compares the name as written,
// prefix included.
bool passes(const XPathNodeTest& test, const XMLElement& element) {
    return test.kind != XPathNodeTest::Kind::name || element.name() == test.name;
}

// Appends the candidates of one step for every element of `list`, in list order.
//
// Lists never repeat an element and always hold an element's ancestors before the
// element itself (the document level starts in document order, and every step
// keeps that). So children of distinct elements are distinct, and an element that
// lies inside the subtree of an earlier one adds nothing new on the descendant
// axes: its whole subtree was walked already. Skipping such elements lists every
// candidate once, at its first place, with each subtree walked at most once.
void appendCandidates(const NodeList& list, XPathAxis axis, const XPathNodeTest& test, NodeList& out) {
    // Distinct parents have distinct children, so plain iteration yields each child candidate
    // once, grouped by parent in list order.
    if (axis == XPathAxis::child) {
        for (const XMLElementRef* element : list)
            for (const auto& child : (*element)->children())
                if (child.isElement() && passes(test, *child.element())) out.push_back(&child.element());
        return;
    }
    // Holds the list members whose subtree no earlier member's walk has covered yet. It stays
    // empty for a one-element list, where nothing can be skipped.
    std::unordered_set<const XMLElement*> notWalkedYet;
    if (list.size() > 1)
        for (const XMLElementRef* element : list) notWalkedYet.insert(element->get());
    for (const XMLElementRef* element : list) {
        if (list.size() > 1 && !notWalkedYet.contains(element->get())) continue;
        if (axis == XPathAxis::descendantOrSelf && passes(test, **element)) out.push_back(element);
        forEachNodeBelow(**element, [&](const XMLNode& node) {
            if (!node.isElement()) return true;
            if (passes(test, *node.element())) out.push_back(&node.element());
            // An element met below an earlier list member is struck off, so its own turn in the
            // outer loop is skipped: for the list {a, b} with b inside a, walking a erases b, and
            // b then adds nothing.
            if (!notWalkedYet.empty()) notWalkedYet.erase(node.element().get());
            return true;
        });
    }
}

void applyPredicate(const XPathPredicate& predicate, NodeList& list) {
    switch (predicate.kind) {
    case XPathPredicate::Kind::position:
        // Positions count from 1 over the whole candidate list. A position beyond its size (5 in a
        // list of 3) leaves nothing; otherwise the list shrinks to that one entry. The parser
        // yields only positions of 1 or more, so the index is at least 0.
        if (static_cast<std::uint64_t>(predicate.position) > list.size()) {
            list.clear();
        } else {
            const XMLElementRef* chosen = list[static_cast<std::size_t>(predicate.position - 1)];
            list.assign(1, chosen);
        }
        break;
    case XPathPredicate::Kind::attributeExists:
        // The filters keep survivors in their order, so a later position predicate still counts in
        // the original order.
        std::erase_if(list, [&](const XMLElementRef* e) { return !(*e)->attribute(predicate.attribute); });
        break;
    case XPathPredicate::Kind::attributeEquals:
        std::erase_if(list, [&](const XMLElementRef* e) {
            const std::string* value = (*e)->attribute(predicate.attribute);
            return !value || *value != predicate.value;
        });
        break;
    case XPathPredicate::Kind::textEquals:
        std::erase_if(list, [&](const XMLElementRef* e) { return !stringValueEquals(**e, predicate.value); });
        break;
    }
}

class Evaluation {
public:
    Evaluation(const XMLElementRef& root, const XMLElementRef& context) : root_(root), context_(context) {}

    XPathResult evaluate(const XPathExpressionNode& node) const {
        return std::visit(
            [&](const auto& value) -> XPathResult {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, XPathExpression>)
                    return XPathResult::nodeSet(references(select(value)));
                else if constexpr (std::is_same_v<T, XPathFunctionCall>)
                    return call(value);
                else if constexpr (std::is_same_v<T, XPathStringLiteral>)
                    return XPathResult::string(value.value);
                else
                    return XPathResult::number(value.value);
            },
            node.value);
    }

    NodeList select(const XPathExpression& path) const {
        NodeList list;
        // A relative path starts from the context alone; an absolute one starts empty and lets its
        // first step choose from the root.
        if (!path.isAbsolute) list.push_back(&context_);
        for (std::size_t i = 0; i < path.steps.size(); ++i) {
            const XPathStep& step = path.steps[i];
            NodeList candidates;
            if (i == 0 && path.isAbsolute) {
                // Above the root element: its only child is the root.
                if (step.axis == XPathAxis::child) {
                    if (passes(step.nodeTest, *root_)) candidates.push_back(&root_);
                } else {
                    appendCandidates({&root_}, step.axis, step.nodeTest, candidates);
                }
            } else if (step.nodeTest.kind == XPathNodeTest::Kind::selfNode) {
                // A `.` step keeps the current list as it stands, whatever its axis, before its
                // predicates run.
                candidates = std::move(list);
            } else {
                appendCandidates(list, step.axis, step.nodeTest, candidates);
            }
            // Predicates run in written order, each on what the previous one left, so "b[@x][2]"
            // takes the second b that has x.
            for (const auto& predicate : step.predicates) applyPredicate(predicate, candidates);
            list = std::move(candidates);
        }
        return list;
    }

private:
    // This is the one place where pointed-to references are copied, and so where reference counts
    // change.
    static std::vector<XMLElementRef> references(const NodeList& list) {
        std::vector<XMLElementRef> elements;
        elements.reserve(list.size());
        for (const XMLElementRef* element : list) elements.push_back(*element);
        return elements;
    }

    // The first argument as a node set: the node list of a path, empty for anything else.
    NodeList firstNodeSet(const XPathFunctionCall& call) const {
        if (call.arguments.empty()) return {};
        // A literal or function call as first argument counts as an empty node set, not an error,
        // so count('x') is 0.
        const auto* path = std::get_if<XPathExpression>(&call.arguments.front().value);
        return path ? select(*path) : NodeList{};
    }

    XPathResult call(const XPathFunctionCall& call) const {
        const XPathExpressionNode* first = call.arguments.empty() ? nullptr : &call.arguments.front();
        const std::string& name = call.name;
        // count selects directly without building element references, since only the size is
        // needed.
        if (name == "count") return XPathResult::number(static_cast<double>(firstNodeSet(call).size()));
        // Without an argument, string and string-length use the context element's string value;
        // number does not, and gives NaN.
        if (name == "string")
            return XPathResult::string(first ? evaluate(*first).stringValue() : stringValue(*context_));
        // With no argument, boolean() is false and not() is true.
        if (name == "boolean") return XPathResult::boolean(first && evaluate(*first).booleanValue());
        if (name == "number")
            return XPathResult::number(first ? evaluate(*first).numberValue()
                                             : std::numeric_limits<double>::quiet_NaN());
        if (name == "true") return XPathResult::boolean(true);
        if (name == "false") return XPathResult::boolean(false);
        if (name == "not") return XPathResult::boolean(!(first && evaluate(*first).booleanValue()));
        // With no argument, name() gives the context's name. With a non-path argument or an empty
        // selection it gives the empty string.
        if (name == "name") {
            if (!first) return XPathResult::string(context_->name());
            NodeList nodes = firstNodeSet(call);
            return XPathResult::string(nodes.empty() ? std::string() : (*nodes.front())->name());
        }
        if (name == "string-length") {
            std::string text = first ? evaluate(*first).stringValue() : stringValue(*context_);
            // The length is what graphemeCount reports for the text, not its byte count.
            return XPathResult::number(static_cast<double>(Platform::Unicode::graphemeCount(text)));
        }
        // Any other name gives the empty string without evaluating its arguments.
        return XPathResult::string({});
    }

    const XMLElementRef& root_;
    const XMLElementRef& context_;
};

} // namespace

XPathEvaluator::XPathEvaluator(XMLDocument document) : document_(std::move(document)) {}

XPathResult XPathEvaluator::evaluate(std::string_view expression) const { return evaluate(expression, document_.root); }

XPathResult XPathEvaluator::evaluate(std::string_view expression, const XMLElementRef& context) const {
    // Parsing comes first, so a malformed expression throws XPathError even when the context is
    // null.
    XPathExpressionNode parsed = XPathParser(expression).parseExpression();
    if (!context || !document_.root) throw std::invalid_argument("XPath evaluation needs a document and a context element");
    return Evaluation(document_.root, context).evaluate(parsed);
}

std::vector<XMLElementRef> XPathEvaluator::selectNodes(std::string_view expression) const {
    return selectNodes(expression, document_.root);
}

std::vector<XMLElementRef> XPathEvaluator::selectNodes(std::string_view expression, const XMLElementRef& context) const {
    XPathResult result = evaluate(expression, context);
    return result.kind() == XPathResult::Kind::nodeSet ? result.elements() : std::vector<XMLElementRef>{};
}

} // namespace XMLApiKit
