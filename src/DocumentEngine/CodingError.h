#pragma once

#include <stdexcept>
#include <string>

namespace DocumentEngine {

// A stored JSON value that does not read back as the records it should hold (not
// JSON, a key missing, a value of the wrong kind, a name outside its list, bytes that
// are not Base64), or records that cannot be written as JSON (text that is not UTF-8).
class CodingError : public std::runtime_error {
public:
    enum class Direction { decoding, encoding };

    CodingError(Direction direction, const std::string& reason)
        : std::runtime_error((direction == Direction::decoding ? "The data couldn't be read: "
                                                                 : "The data couldn't be written: ") +
                             reason),
          direction_(direction) {}

    Direction direction() const { return direction_; }
    const char* description() const { return what(); }

private:
    Direction direction_;
};

} // namespace DocumentEngine
