// Writes 44.1 kHz stereo as an MP3 through LAME. The file opens with an ID3v2
// tag and LAME's info frame, which records the encoder's delay and padding:
// a decoder that honours it (libmpg123 does by default) gives back exactly
// the samples that went in, so the first beat stays at sample 0.
#pragma once

#include <string>
#include <vector>

namespace Music {

struct Mp3Tags {
  std::string title;
  std::string artist;
  std::string album;
};

// Encodes left and right (equal lengths, -1..1) into file_name. On failure
// returns false and says why in *error; the file may then be incomplete.
bool WriteMp3(const std::string& file_name, const std::vector<float>& left, const std::vector<float>& right,
              const Mp3Tags& tags, std::string* error);

}  // namespace Music
