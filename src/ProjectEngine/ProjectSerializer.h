#pragma once

#include "ProjectEngine/Project.h"

#include <cstdint>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace ProjectEngine {

// The project file: UTF-8 XML with the root element "xml-vimbo-project", written by
// direct string building and read with the program's own XML parser. Neither
// operation keeps state; both may run on any thread.
//
// Model ids are not stored: every item read gets a fresh id.
class ProjectSerializer {
public:
    class Error;

    // Groups nest at most this deep (a top-level group is at depth 1): far more than
    // anyone arranges by hand, and few enough that no file can make the reader or the
    // writer work without bound.
    static constexpr std::size_t maximumGroupDepth = 100;
    // Far more than a project of many thousand files takes; a larger file is refused
    // before it is read.
    static constexpr std::uint64_t maximumFileSize = std::uint64_t{16} << 20;

    // The file's bytes. Property keys and parameter names become element names, so
    // each must be an XML name that the reader reads back, every text must be UTF-8,
    // no path may hold a NUL character and groups may nest at most
    // maximumGroupDepth deep; otherwise Error::unwritableContent, since the file
    // written would not read back as the same project. Indentation stops growing
    // after a few levels, so the text grows with the project and not with the
    // square of its depth.
    static std::string serialize(const Project& project);

    // A new project from the file's bytes. Failures: XMLApiKit::XMLDOMParserError for
    // bytes that are not UTF-8 or not well-formed, Error::invalidFormat for another
    // root element, for groups nested deeper than maximumGroupDepth, and for a path
    // that holds a NUL character (which would name another file than it shows).
    // Everything else the reader takes leniently: unknown content is passed over and
    // malformed times read as absent.
    static Project deserialize(std::string_view bytes);
};

class ProjectSerializer::Error : public std::exception {
public:
    enum class Kind { invalidFormat, unwritableContent };

    static Error invalidFormat(std::string message);
    static Error unwritableContent(std::string message);

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    // "Invalid project format: " or "Cannot save the project: ", then the message.
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    Error(Kind kind, std::string message);
    Kind kind_;
    std::string message_;
    std::string description_;
};

} // namespace ProjectEngine
