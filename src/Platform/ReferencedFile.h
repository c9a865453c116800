#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Platform {

// The most bytes a file that a document refers to (a schema, DTD, entity, included
// file or stylesheet import) may have: past it the read stops with an error instead
// of filling memory.
inline constexpr std::uint64_t referencedFileSizeLimit = std::uint64_t{256} << 20;

// The bytes of a file that a document refers to: a regular file only, opened as
// openRegularFileForReading opens it (so a FIFO, socket or device named by a hostile
// document never stalls the reader), and of at most `limit` bytes: a larger file, or
// one that grows past the limit while it is read, is refused without being read
// whole. Failures are FileError: EFBIG for a file that is too large, otherwise as
// openRegularFileForReading and the system give them.
std::string readReferencedFile(const std::filesystem::path& path, std::uint64_t limit = referencedFileSizeLimit);

} // namespace Platform
