#include "XMLApiKit/ScalarText.h"

#include "Platform/UTF8.h"

namespace XMLApiKit {

std::u32string unicodeScalars(std::string_view text) {
    std::u32string scalars;
    scalars.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) scalars.push_back(Platform::UTF8::next(text, i));
    return scalars;
}

} // namespace XMLApiKit
