// One picture that shows every image of the show at a readable size with its
// name and pixel size, over a checkerboard so that alpha shows.
#pragma once

#include <filesystem>
#include <string>

namespace Content {

// Reads the files of the catalog back from `folder` (decoded as the show
// decodes them) and writes the sheet to `path`.
void WriteContactSheet(const std::filesystem::path& folder, const std::string& path);

}  // namespace Content
