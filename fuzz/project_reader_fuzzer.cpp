// Any bytes either read as a project or throw XMLDOMParserError or
// ProjectSerializer::Error. A project that was read writes out unless a name in it
// is not an XML name, and what is written reads back to a project that writes the
// very same bytes.

#include "ProjectEngine/ProjectSerializer.h"
#include "XMLApiKit/XMLDOMParserError.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using ProjectEngine::ProjectSerializer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = ProjectSerializer::serialize(ProjectSerializer::deserialize(bytes));
    } catch (const XMLApiKit::XMLDOMParserError&) {
        return 0;
    } catch (const ProjectSerializer::Error&) {
        return 0;
    }
    try {
        if (ProjectSerializer::serialize(ProjectSerializer::deserialize(written)) != written) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
