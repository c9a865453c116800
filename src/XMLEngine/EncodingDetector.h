#pragma once

#include "Platform/TextEncoding.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XMLEngine {

// How a document's encoding is found: by its byte-order mark, else by the width and
// byte order its first bytes show (a "<" in two or four bytes, as XML's appendix on
// encoding detection reads them), else by the encoding its XML declaration names,
// else UTF-8. Every reader of document files asks here, and the text is written back
// in the same encoding.
struct EncodingDetector {
    // One of the ten encodings a document can be in, or a name that is none of them.
    class DetectedEncoding {
    public:
        enum class Kind {
            utf8,
            utf16BE,
            utf16LE,
            utf32BE,
            utf32LE,
            latin1,
            isoLatin2,
            ascii,
            windowsCP1252,
            shiftJIS,
            other,
        };

        // One of the ten; `other` needs its name and is made with other().
        DetectedEncoding(Kind kind);
        static DetectedEncoding other(std::string name);
        // The case of a label as it stands (callers upper-case declaration values
        // first); a label it does not know gives `other` with the label.
        static DetectedEncoding named(std::string_view name);
        explicit DetectedEncoding(Platform::TextEncoding encoding);

        Kind kind() const { return kind_; }
        // The name carried by `other`; empty for the ten.
        const std::string& otherName() const { return otherName_; }

        std::string ianaName() const;    // written into XML declarations
        std::string displayName() const; // shown to the user
        std::optional<Platform::TextEncoding> stringEncoding() const;

        // The encodings offered when the user changes a document's encoding.
        static const std::vector<DetectedEncoding>& commonEncodings();

        friend bool operator==(const DetectedEncoding&, const DetectedEncoding&) = default;

    private:
        DetectedEncoding(Kind kind, std::string otherName) : kind_(kind), otherName_(std::move(otherName)) {}
        Kind kind_;
        std::string otherName_;
    };

    // A declaration naming a form of two or four bytes a character, read from single
    // bytes, is contradicted by them: such a text is read as UTF-8.
    static DetectedEncoding detect(std::string_view data);
    static std::optional<DetectedEncoding> detectBOM(std::string_view data);
    // Without a byte-order mark: UTF-16 or UTF-32 in either byte order, or `other`
    // for the rarer forms (EBCDIC, UCS-4 in an unusual byte order) that are none of
    // the ten; nothing for a text in single bytes.
    static std::optional<DetectedEncoding> codeUnitsOf(std::string_view data);
    static std::optional<DetectedEncoding> declaredEncoding(std::string_view data);
};

} // namespace XMLEngine

template <>
struct std::hash<XMLEngine::EncodingDetector::DetectedEncoding> {
    std::size_t operator()(const XMLEngine::EncodingDetector::DetectedEncoding& encoding) const noexcept {
        std::size_t index = static_cast<std::size_t>(encoding.kind());
        return index ^ (std::hash<std::string>{}(encoding.otherName()) * 31);
    }
};
