#pragma once

#include <exception>
#include <string>

namespace SchemaEngine {

// Why the schema cache could not give a downloaded schema. It carries no message of
// its own; its description names the case, the URL and the status so that the log
// and the user see which download it was.
class SchemaCacheError : public std::exception {
public:
    enum class Kind { notRemoteURL, downloadFailed };

    // The URL's scheme is not http or https.
    static SchemaCacheError notRemoteURL(std::string url);
    // The server's status was outside 200 to 299; 0 when the answer was not HTTP.
    static SchemaCacheError downloadFailed(std::string url, long statusCode);

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    long statusCode() const { return statusCode_; } // 0 for notRemoteURL

    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const SchemaCacheError& a, const SchemaCacheError& b) {
        return a.kind_ == b.kind_ && a.url_ == b.url_ && a.statusCode_ == b.statusCode_;
    }

private:
    SchemaCacheError(Kind kind, std::string url, long statusCode, std::string description);
    Kind kind_;
    std::string url_;
    long statusCode_;
    std::string description_;
};

} // namespace SchemaEngine
