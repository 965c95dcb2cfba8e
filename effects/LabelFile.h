// Reading the giraffe's label file: one label per line,
//   start point "/" stop point "@" text for cue 0 "/" text for cue 1 ... ["@" ignored]
// each point three numbers separated by single blanks ("0.5 1.25 -2").
// Empty lines and lines starting with "#" are skipped.
#pragma once

#include <string>
#include <vector>

#include "effects/Label.h"

namespace Effects {

// The labels in file order. A line outside the format is reported as
// "file:line: what was expected" and skipped; a file that cannot be read, or
// holds nothing, is reported and gives no labels. Bytes that are not UTF-8
// are reported and shown as "?".
std::vector<Label> ReadLabelFile(const std::string& fn);

}  // namespace Effects
