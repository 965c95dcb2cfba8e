// The F1 panel: the frame statistics over the top left corner of the
// picture, drawn last and never into a recorded frame.
#pragma once

#include "show/FrameStats.h"

namespace StarterKit {

// Draws the latest frame's statistics in the window's back buffer, leaving
// every piece of GL state as it found it.
void DrawStatsOverlay(const FrameStats& stats, int window_width, int window_height);

}  // namespace StarterKit
