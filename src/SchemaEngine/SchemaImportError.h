#pragma once

#include <exception>
#include <string>

namespace SchemaEngine {

// A schema whose bytes no source could give. It carries no message of its own; its
// description names the case and the URL so that the log shows which file it was.
class SchemaImportError : public std::exception {
public:
    enum class Kind { fileNotAccessible };

    static SchemaImportError fileNotAccessible(std::string url);

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const SchemaImportError& a, const SchemaImportError& b) {
        return a.kind_ == b.kind_ && a.url_ == b.url_;
    }

private:
    SchemaImportError(Kind kind, std::string url);
    Kind kind_;
    std::string url_;
    std::string description_;
};

} // namespace SchemaEngine
