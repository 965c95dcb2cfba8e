// Scene- or actor-relative time, and the beat arithmetic against the music.
#pragma once

#include <cstdint>
#include <string>

class ActorTimer {
 public:
  ActorTimer() = default;

  // Tempo settings shared by every timer; the window sets them while loading.
  static std::int32_t Bpm() { return bpm; }
  static void SetBpm(std::int32_t v) { bpm = v; }
  static std::int32_t MeasureP() { return measure_p; }
  static void SetMeasureP(std::int32_t v) { measure_p = v; }
  static std::int32_t MeasureT() { return measure_t; }
  static void SetMeasureT(std::int32_t v) { measure_t = v; }

  // The first call fixes the start of relative time.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time);
  // Restarts relative time at the given show time.
  void ResetTime(std::int64_t global_time);

  std::int64_t TimeNow() const { return time_now; }
  const std::string& CurScene() const { return cur_scene; }
  std::int32_t CurCue() const { return cur_cue; }

  // The beat count at the latest update, one beat ahead of the plain time.
  std::int32_t CurrentBeat() const;
  // True within the 35 ms window centred half a period after each multiple of
  // beat_interval beats. overwrite has no effect on the result.
  bool IsOnBeat(std::int32_t beat_interval, bool overwrite = false) const;

  // The music's tempo, which the window sets as Bpm while loading.
  static constexpr std::int32_t music_bpm = 144;
  // The beat period the windows use. 60000 / music_bpm is 416.67, but the
  // windows are measured in whole milliseconds of 416 and the music is made
  // to match.
  static constexpr std::int32_t beat_period_ms = 416;
  static constexpr std::int32_t beat_window_half_ms = 18;

 private:
  static inline std::int32_t bpm = 0;
  static inline std::int32_t measure_p = 0;
  static inline std::int32_t measure_t = 0;

  std::int64_t global_time = 0;
  std::int64_t time_start = 0;
  std::int64_t time_now = 0;
  bool has_started = false;
  std::string cur_scene;
  std::int32_t cur_cue = 0;
  std::int32_t ms_between_beats = beat_period_ms;  // never follows Bpm
};
