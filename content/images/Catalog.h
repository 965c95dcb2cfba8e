// Every picture the show reads from img/, with its size and how it is painted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/images/Canvas.h"

namespace Content {

enum class FileKind { Png, Jpeg };

struct ImageEntry {
  std::string name;  // file name inside img/
  int width;
  int height;
  FileKind kind;
  std::function<void(Canvas&)> paint;
};

const std::vector<ImageEntry>& Catalog();

}  // namespace Content
