#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Platform {

// A transfer that brought back no answer: the host or the server could not be
// reached, the secure connection failed, a redirect led outside http and https, a
// time limit ran out, or the answer grew past the size allowed. A server's answer,
// whatever its status, is not an error.
class HTTPError : public std::runtime_error {
public:
    enum class Kind {
        timedOut,
        cannotFindHost,
        cannotConnect,
        secureConnectionFailed,
        unsupportedURL,
        tooLarge,
        other
    };

    // `detail` is the transfer library's own account, kept for the log and the user.
    HTTPError(Kind kind, std::string url, const std::string& detail);

    Kind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    std::string description() const { return what(); }

private:
    Kind kind_;
    std::string url_;
};

struct HTTPResponse {
    long statusCode = 0; // 0 when the answer was not HTTP at all
    std::string body;
};

// Blocking GET requests. Only http and https are spoken, for the request and for
// every redirect it follows (at most 16); TLS certificates and host names are
// verified. Proxies come from the environment, as for every other program.
//
// Safe to use from many threads at once: each request is a transfer of its own.
class HTTPClient {
public:
    // `requestTimeout` is how long the client waits for the connection and then for
    // each further piece of the answer; `resourceTimeout` is how long the whole
    // transfer may take. Both in seconds. An answer's body (decompressed) may hold at
    // most `maximumSize` bytes: one announced larger is not fetched, and one that
    // grows past it is cut off there, both with HTTPError::Kind::tooLarge.
    HTTPClient(double requestTimeout, double resourceTimeout, std::size_t maximumSize);

    double requestTimeout() const { return requestTimeout_; }
    double resourceTimeout() const { return resourceTimeout_; }
    std::size_t maximumSize() const { return maximumSize_; }

    HTTPResponse get(const std::string& url) const;

private:
    double requestTimeout_;
    double resourceTimeout_;
    std::size_t maximumSize_;
};

} // namespace Platform
