// make_images: paints every picture of the show into a folder.
//
//   make_images <image folder> [<contact sheet.png>]
//
// The output is the same, byte for byte, on every run: no clocks, fixed
// seeds, fonts loaded by path.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "content/images/Catalog.h"
#include "content/images/ContactSheet.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <image folder> [<contact sheet.png>]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const Content::ImageEntry& entry : Content::Catalog()) {
      Content::Canvas canvas(entry.width, entry.height);
      entry.paint(canvas);
      std::string path = (folder / entry.name).string();
      if (entry.kind == Content::FileKind::Jpeg)
        canvas.SaveJpeg(path, 92);
      else
        canvas.SavePng(path);
    }
    if (argc == 3) Content::WriteContactSheet(folder, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
