// Writes the picture on screen to a numbered PNG file: the frames of a
// capture run ("frame_000042.png" for update 42).
#pragma once

#include <cstdint>
#include <string>

namespace StarterKit {

class FrameWriter {
 public:
  explicit FrameWriter(std::string folder) : folder(std::move(folder)) {}

  // The file name of update `frame`'s picture inside the folder.
  std::string PathFor(std::int64_t frame) const;
  // Reads the back buffer (width x height from the origin) and writes it, top
  // row first and opaque. A file that cannot be written is reported on
  // standard error and returns false.
  bool Write(std::int64_t frame, int width, int height) const;

 private:
  std::string folder;
};

}  // namespace StarterKit
