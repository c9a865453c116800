#pragma once

#include "SchemaEngine/ContentModelKind.h"
#include "XMLApiKit/SchemaTestSupport.h"
#include "XMLApiKit/XSDParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace SchemaEngine {
inline std::ostream& operator<<(std::ostream& os, ContentModelKind::Kind kind) {
    constexpr const char* names[] = {"sequence", "choice", "all"};
    return os << names[static_cast<int>(kind)];
}
} // namespace SchemaEngine

namespace vimbo_test {

// A schema of the given declarations, with "xs" bound as usual.
inline XMLApiKit::XMLSchema schemaOf(std::string_view declarations) {
    return XMLApiKit::XSDParser::parse(xsd(declarations));
}

// A schema document with the given target namespace (none when empty), extra
// attributes on the schema element (namespace bindings) and declarations.
inline std::string schemaText(std::string_view targetNamespace, std::string_view declarations,
                              std::string_view attributes = "") {
    std::string text = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" )";
    if (!targetNamespace.empty()) text += "targetNamespace=\"" + std::string(targetNamespace) + "\" ";
    return text + std::string(attributes) + ">" + std::string(declarations) + "</xs:schema>";
}

// A schema with the given target namespace (none when empty), declarations and extra
// attributes on the schema element.
inline XMLApiKit::XMLSchema schemaIn(std::string_view targetNamespace, std::string_view declarations,
                                     std::string_view attributes = "") {
    return XMLApiKit::XSDParser::parse(schemaText(targetNamespace, declarations, attributes));
}

// A local element declaration of the named type, as a caller would hold one.
inline XMLApiKit::XSDElement elementOfType(std::string typeName) {
    return XMLApiKit::XSDElement{.name = "e", .type = XMLApiKit::XSDTypeReference::named(std::move(typeName))};
}

template <class Record>
std::vector<std::string> namesOf(const std::vector<Record>& records) {
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(record.name);
    return names;
}

// A content model as its kind and element names, for readable failures.
struct ModelShape {
    SchemaEngine::ContentModelKind::Kind kind;
    std::vector<std::string> names;
    friend bool operator==(const ModelShape&, const ModelShape&) = default;
    friend std::ostream& operator<<(std::ostream& os, const ModelShape& shape) {
        os << shape.kind << "(";
        for (const auto& name : shape.names) os << name << " ";
        return os << ")";
    }
};

inline std::optional<ModelShape> shapeOf(const std::optional<SchemaEngine::ContentModelKind>& model) {
    if (!model) return std::nullopt;
    return ModelShape{model->kind, namesOf(model->elements)};
}

} // namespace vimbo_test

#include <functional>
#include <pthread.h>

namespace vimbo_test {

// Runs `work` on a thread with a stack of `bytes`, so that a test can show that work
// does not grow the call stack with the size of its input.
inline void runWithStack(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace vimbo_test
