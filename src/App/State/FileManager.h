#pragma once

#include <filesystem>
#include <vector>

namespace App {

// The desktop's file manager, as far as the program asks things of it. The
// application uses the desktop's own; tests stand in for it.
class FileManager {
public:
    virtual ~FileManager() = default;
    // Shows the files selected in a file manager window. Whether they exist is not
    // asked: a file that is gone still has a place to show.
    virtual void revealFiles(const std::vector<std::filesystem::path>& files) = 0;
};

} // namespace App
