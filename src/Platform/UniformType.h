#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A kind of file content, named by a reverse-DNS identifier ("public.xml"), with the
// MIME type under which file panels and the desktop know it.
struct UniformType {
    std::string identifier;
    std::string mimeType;

    // The system's own types.
    static UniformType xml();
    static UniformType svg();
    static UniformType html();
    static UniformType propertyList();
    static UniformType plainText();

    friend bool operator==(const UniformType&, const UniformType&) = default;
};

// The types a program can name: the system's own and those it declares itself (on
// the desktop, through the MIME package it installs).
class UniformTypeRegistry {
public:
    explicit UniformTypeRegistry(std::vector<UniformType> declared);

    // Nothing for an identifier that neither the system nor the program declares.
    std::optional<UniformType> type(std::string_view identifier) const;

private:
    std::vector<UniformType> known_;
};

} // namespace Platform
