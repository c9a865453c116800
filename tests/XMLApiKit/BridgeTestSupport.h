#pragma once

// Fixtures for tests of the bridge to libxml2 and libxslt: folders of files outside
// everything the sandbox grants, granted access for the length of a test, and a
// loopback listener that tells whether anything tried to connect.

#include "XMLApiKit/XMLProcessingError.h"

#include "Platform/FileURL.h"
#include "Platform/Sandbox.h"

#include "Support/GrantedFolder.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace XMLApiKit {
inline void PrintTo(const XMLProcessingError& error, std::ostream* os) { *os << error.description(); }
} // namespace XMLApiKit

namespace vimbo_test {

// A fresh folder under the system's temporary folder, which the sandbox does not
// grant; removed with everything in it at the end.
class TemporaryFolder : public ScratchFolder {
public:
    std::string url(const std::string& relativePath) const { return Platform::fileURL(path() / relativePath); }
};

// A TCP listener on 127.0.0.1 that never accepts: a connection attempt would sit in
// its backlog, where `hadConnection` finds it.
class LoopbackListener {
public:
    LoopbackListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(socket_, 16), 0);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(socket_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    bool hadConnection() const {
        pollfd entry{socket_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

// A root holding one int element "count".
inline const std::string countSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="count" type="xs:int"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";

// The XMLProcessingError a call throws, or nothing.
inline std::optional<XMLApiKit::XMLProcessingError> processingError(const std::function<void()>& call) {
    try {
        call();
    } catch (const XMLApiKit::XMLProcessingError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace vimbo_test
