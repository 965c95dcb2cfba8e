/*
 * Encodes two float channels into a constant-bit-rate MP3 in one pass, then patches the file's
 * start. The LAME handle and the file are held by unique_ptr deleters, so every early return
 * closes both. One byte buffer is reused in turn for the ID3v2 tag, each encoded chunk, the flush
 * and the info frame. The order of steps is fixed: all settings before lame_init_params, the tag
 * first in the file, then all audio and the flush, and only then the info frame, written over the
 * room left after the tag.
 */
#include "content/sound/Mp3File.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "content/sound/BeatGrid.h"

namespace Music {

namespace {

constexpr int bit_rate_kbps = 192;
constexpr int lame_quality = 2;  // 0 best .. 9 fastest; 2 is LAME's recommended high quality
// Samples per channel handed to LAME in each encode call; it also sizes the buffer below.
constexpr int samples_per_call = 1 << 16;

struct LameCloser {
  void operator()(lame_global_flags* gf) const { lame_close(gf); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WriteMp3(const std::string& file_name, const std::vector<float>& left, const std::vector<float>& right,
              const Mp3Tags& tags, std::string* error) {
  std::unique_ptr<lame_global_flags, LameCloser> gf(lame_init());
  // Each failure sets *error through the comma operator and returns false, so error must never be
  // null.
  if (!gf) return *error = "LAME could not be started", false;
  lame_set_in_samplerate(gf.get(), sample_rate);
  lame_set_out_samplerate(gf.get(), sample_rate);
  lame_set_num_channels(gf.get(), 2);
  lame_set_mode(gf.get(), JOINT_STEREO);
  lame_set_VBR(gf.get(), vbr_off);
  lame_set_brate(gf.get(), bit_rate_kbps);
  lame_set_quality(gf.get(), lame_quality);
  // The info frame carries delay and padding for gapless decoding.
  lame_set_bWriteVbrTag(gf.get(), 1);
  id3tag_init(gf.get());
  id3tag_v2_only(gf.get());
  id3tag_set_title(gf.get(), tags.title.c_str());
  id3tag_set_artist(gf.get(), tags.artist.c_str());
  id3tag_set_album(gf.get(), tags.album.c_str());
  // The tags are written by hand below, so that the info frame's place is known.
  lame_set_write_id3tag_automatic(gf.get(), 0);
  if (lame_init_params(gf.get()) < 0) return *error = "LAME refused the encoding settings", false;

  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file_name.c_str(), "wb"));
  if (!out) return *error = "cannot be written", false;
  // 1.25 bytes per sample plus 7200 is LAME's worst case for one encode call: 65536 * 5 / 4 + 7200
  // = 89120 bytes.
  std::vector<unsigned char> buffer(samples_per_call * 5 / 4 + 7200);
  auto write = [&](size_t bytes) { return std::fwrite(buffer.data(), 1, bytes, out.get()) == bytes; };

  const size_t id3v2_size = lame_get_id3v2_tag(gf.get(), buffer.data(), buffer.size());
  if (id3v2_size > buffer.size() || !write(id3v2_size)) return *error = "cannot write the ID3v2 tag", false;

  for (size_t at = 0; at < left.size(); at += samples_per_call) {
    // The last chunk takes what is left: 100000 samples go in as 65536, then 34464. right is read
    // at the same offsets, so it must be at least as long as left.
    const int count = static_cast<int>(std::min<size_t>(samples_per_call, left.size() - at));
    const int bytes = lame_encode_buffer_ieee_float(gf.get(), left.data() + at, right.data() + at, count, buffer.data(),
                                                    static_cast<int>(buffer.size()));
    if (bytes < 0 || !write(static_cast<size_t>(bytes))) return *error = "encoding failed", false;
  }
  const int bytes = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
  if (bytes < 0 || !write(static_cast<size_t>(bytes))) return *error = "encoding failed at the end", false;

  // LAME left room for its info frame right after the ID3v2 tag; fill it in now
  // that delay, padding and length are known.
  const size_t tag_size = lame_get_lametag_frame(gf.get(), buffer.data(), buffer.size());
  if (tag_size == 0 || tag_size > buffer.size()) return *error = "LAME gave no info frame", false;
  // The tag was written at offset 0, so the room kept for the info frame starts at id3v2_size.
  if (std::fseek(out.get(), static_cast<long>(id3v2_size), SEEK_SET) != 0 || !write(tag_size))
    return *error = "cannot write the info frame", false;
  if (std::fflush(out.get()) != 0) return *error = "cannot be written", false;
  return true;
}

}  // namespace Music
