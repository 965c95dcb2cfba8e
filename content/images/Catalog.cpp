/*
 * Lists every picture with its file name, size, format and painter. Font turns a SheetStyle into a
 * painter that calls PaintFontSheet, so font sheets fit the same entry shape as the other
 * painters.
 */
#include "content/images/Catalog.h"

#include "content/images/FontSheet.h"
#include "content/images/Pictures.h"
#include "content/images/Sprites.h"

namespace Content {

namespace {

// The style is captured by value, so the painter stays valid after this call returns.
std::function<void(Canvas&)> Font(SheetStyle style) {
  return [style](Canvas& c) { PaintFontSheet(c, style); };
}

}  // namespace

// Built once, on the first call, as a function-local static; every later call returns the same
// vector. The two dude entries share one painter and differ only in the number passed to it.
const std::vector<ImageEntry>& Catalog() {
  static const std::vector<ImageEntry> catalog = {
      {"giraffpels.png", 512, 512, FileKind::Png, PaintGiraffeSkin},
      {"pebbo.png", 128, 128, FileKind::Png, PaintParticleSphere},
      {"smoke.png", 128, 128, FileKind::Png, PaintSmokePuff},
      // A heavy condensed face: thickened and narrowed further.
      {"impact.png", 512, 512, FileKind::Png, Font({Face::SansCondensedBold, 0.9, 0.07, false, 0})},
      // A clean sans, slightly thickened so it survives the small sign text.
      {"verdana.png", 512, 512, FileKind::Png, Font({Face::Sans, 1.0, 0.025, false, 0})},
      {"inkblotstuff.png", 512, 512, FileKind::Png, Font({Face::SerifBoldItalic, 1.0, 0.05, true, 0x1B7})},
      {"amazonlogo.png", 512, 512, FileKind::Png, PaintBoxFront},
      {"amazonpil.png", 512, 512, FileKind::Png, PaintBoxSide},
      {"amazontopp.png", 512, 512, FileKind::Png, PaintBoxTop},
      {"electric.jpg", 512, 512, FileKind::Jpeg, PaintElectricWall},
      {"ninja.png", 1920, 1080, FileKind::Png, PaintNinja},
      {"zombie.png", 800, 400, FileKind::Png, PaintZombie},
      {"moltravn_logo_small.png", 300, 94, FileKind::Png, PaintGroupLogo},
      {"sign.png", 223, 196, FileKind::Png, PaintSign},
      {"dude.png0", 68, 110, FileKind::Png, [](Canvas& c) { PaintDude(c, 0); }},
      {"dude.png1", 68, 110, FileKind::Png, [](Canvas& c) { PaintDude(c, 1); }},
  };
  return catalog;
}

}  // namespace Content
