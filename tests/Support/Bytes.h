#pragma once

#include <initializer_list>
#include <string>

namespace vimbo_test {

// A byte string from numbers, for data that holds zero bytes or is not text.
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) out.push_back(static_cast<char>(value));
    return out;
}

} // namespace vimbo_test
