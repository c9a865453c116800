/*
 * Tests HTTPClient against a loopback server whose handler maps each request path to a status, a
 * body, extra headers, and optionally a body that stalls or one given only by its length. The
 * client is built with a request timeout, a whole-transfer timeout and a byte limit. get returns
 * the status code and body for any status. It throws HTTPError, carrying a kind, the URL and a
 * description, when it cannot deliver an answer.
 */
#include "Platform/HTTPClient.h"

#include "Support/LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Platform;
using TestSupport::LoopbackHTTPServer;

namespace {

// Makes a request that must fail, checks that the error carries the URL and a description, and
// returns its kind; a success is recorded as a test failure and returns other.
HTTPError::Kind failureKind(const HTTPClient& client, const std::string& url) {
    try {
        client.get(url);
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.url(), url);
        EXPECT_FALSE(error.description().empty());
        return error.kind();
    }
    ADD_FAILURE() << "no error for " << url;
    return HTTPError::Kind::other;
}

// A port on the loopback address where nobody listens.
int closedPort() {
    // Binding to port 0 lets the system pick a free port, and closing the socket leaves that port
    // with no listener, so a connection to it is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace

TEST(HTTPClient, EveryStatusIsAnAnswerWithItsBody) {
    LoopbackHTTPServer server([](const std::string& path) {
        if (path == "/schema.xsd") return LoopbackHTTPServer::Answer{200, "<xs:schema/>"};
        return LoopbackHTTPServer::Answer{404, "no such schema"};
    });
    // The 15 and 30 second timeouts and the 1048576-byte limit are far beyond what these answers
    // need.
    HTTPClient client(15, 30, 1 << 20);
    auto found = client.get(server.url("/schema.xsd"));
    EXPECT_EQ(found.statusCode, 200);
    EXPECT_EQ(found.body, "<xs:schema/>");
    // A 404 is not an error: its status and body come back like any other answer.
    auto missing = client.get(server.url("/missing.xsd"));
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(missing.body, "no such schema");
}

TEST(HTTPClient, FollowsRedirectsOnlyToHTTP) {
    LoopbackHTTPServer server([](const std::string& path) {
        // The relative Location resolves against the server's own URL, so this redirect stays on
        // the loopback server.
        if (path == "/moved.xsd") return LoopbackHTTPServer::Answer{301, "", {{"Location", "/schema.xsd"}}};
        if (path == "/to-file.xsd") return LoopbackHTTPServer::Answer{302, "", {{"Location", "file:///etc/passwd"}}};
        if (path == "/to-ftp.xsd") return LoopbackHTTPServer::Answer{302, "", {{"Location", "ftp://127.0.0.1/x"}}};
        return LoopbackHTTPServer::Answer{200, "<xs:schema/>"};
    });
    HTTPClient client(15, 30, 1 << 20);
    auto moved = client.get(server.url("/moved.xsd"));
    EXPECT_EQ(moved.statusCode, 200);
    EXPECT_EQ(moved.body, "<xs:schema/>");
    // Redirects to the file or ftp scheme are refused as unsupported, and so is a file URL
    // requested directly.
    EXPECT_EQ(failureKind(client, server.url("/to-file.xsd")), HTTPError::Kind::unsupportedURL);
    EXPECT_EQ(failureKind(client, server.url("/to-ftp.xsd")), HTTPError::Kind::unsupportedURL);
    EXPECT_EQ(failureKind(client, "file:///etc/passwd"), HTTPError::Kind::unsupportedURL);
    EXPECT_EQ(failureKind(client, "http://127.0.0.1:" + std::to_string(closedPort()) + "/x.xsd"),
              HTTPError::Kind::cannotConnect);
}

TEST(HTTPClient, AServerThatStallsIsCutOffAtTheTimeLimit) {
    // The body's first half arrives, the rest never does.
    LoopbackHTTPServer server([](const std::string&) {
        return LoopbackHTTPServer::Answer{200, std::string(1000, 'x'), {}, std::size_t{100}};
    });
    struct Case {
        const char* limit;
        double requestTimeout;
        double resourceTimeout;
    } cases[] = {
        {"nothing more arrives", 0.3, 20},
        {"the whole transfer", 20, 0.5},
    };
    // In each case one limit is short and the other is 20 seconds, so only the short limit can end
    // the request.
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        // The client is a temporary object, which failureKind accepts because it takes the client
        // by const reference.
        EXPECT_EQ(failureKind(HTTPClient(c.requestTimeout, c.resourceTimeout, 1 << 20), server.url("/slow.xsd")),
                  HTTPError::Kind::timedOut)
            << c.limit;
        // Far below the 20 seconds of the other limit and the server's own patience.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << c.limit;
    }
}

TEST(HTTPClient, ABodyPastTheSizeLimitIsCutOffWhetherAnnouncedOrNot) {
    constexpr std::size_t limit = 100000;
    LoopbackHTTPServer server([](const std::string& path) {
        if (path == "/announced.xsd") return LoopbackHTTPServer::Answer{200, std::string(limit + 1, 'x')};
        if (path == "/endless.xsd") return LoopbackHTTPServer::Answer{200, "", {}, {}, std::size_t{1} << 30};
        if (path == "/error-page") return LoopbackHTTPServer::Answer{404, "", {}, {}, 10 * limit};
        if (path == "/streamed-at-limit.xsd") return LoopbackHTTPServer::Answer{200, "", {}, {}, limit};
        return LoopbackHTTPServer::Answer{200, std::string(limit, 'x')};
    });
    HTTPClient client(15, 30, limit);
    EXPECT_EQ(client.maximumSize(), limit);
    // All three go past the limit, and the error page is cut off just like a successful answer.
    for (const char* path : {"/announced.xsd", "/endless.xsd", "/error-page"}) {
        try {
            client.get(server.url(path));
            ADD_FAILURE() << path << " was not cut off";
        } catch (const HTTPError& error) {
            EXPECT_EQ(error.kind(), HTTPError::Kind::tooLarge) << path;
            // The description states the limit in bytes, here 100000.
            EXPECT_EQ(error.description(),
                      "The download is larger than allowed and was stopped. (the limit is 100000 bytes)");
        }
    }
    // Exactly limit bytes is allowed, so the bound is inclusive both for /at-limit.xsd, served by
    // the default answer, and for the streamed body.
    EXPECT_EQ(client.get(server.url("/at-limit.xsd")).body.size(), limit);
    EXPECT_EQ(client.get(server.url("/streamed-at-limit.xsd")).body.size(), limit);
}
