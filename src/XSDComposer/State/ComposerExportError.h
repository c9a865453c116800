#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace XSDComposer {

// Why a diagram export did not reach its file. The description is what the user
// reads in the alert: it names the file and says why, in the system's words where
// the system gave them.
class ComposerExportError : public std::exception {
public:
    enum class Kind {
        // The file could not be written (a full or read-only volume, a missing folder).
        writeFailure,
        // The picture could not be turned into the file's format; nothing was written.
        encodingFailure,
    };

    static ComposerExportError writeFailure(std::filesystem::path url, std::string underlying) {
        return ComposerExportError(Kind::writeFailure, std::move(url), std::move(underlying));
    }
    static ComposerExportError encodingFailure(std::filesystem::path url, std::string underlying) {
        return ComposerExportError(Kind::encodingFailure, std::move(url), std::move(underlying));
    }

    Kind kind() const { return kind_; }
    // The file the export was aimed at.
    const std::filesystem::path& url() const { return url_; }
    // What went wrong, without the file's name.
    const std::string& underlying() const { return underlying_; }
    // "Failed to write to schema.png: Permission denied";
    // "Failed to encode schema.png as PNG: …".
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    ComposerExportError(Kind kind, std::filesystem::path url, std::string underlying)
        : kind_(kind), url_(std::move(url)), underlying_(std::move(underlying)) {
        const std::string name = url_.filename().string();
        description_ = kind_ == Kind::writeFailure ? "Failed to write to " + name + ": " + underlying_
                                                   : "Failed to encode " + name + " as PNG: " + underlying_;
    }

    Kind kind_;
    std::filesystem::path url_;
    std::string underlying_;
    std::string description_;
};

} // namespace XSDComposer
