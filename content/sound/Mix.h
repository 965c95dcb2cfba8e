// Where the instruments play into: one stereo sum, sends to a shared reverb
// and a ping-pong echo, and the side-chain curve that ducks bass and chords
// under every kick so the groove pumps. Master() finishes the track.
#pragma once

#include <vector>

#include "content/sound/BeatGrid.h"
#include "content/sound/Dsp.h"

namespace Music {

// How one instrument sits in the mix.
struct Route {
  Route(float pan, float reverb, float echo, bool ducked)
      : gains(Pan(pan)), reverb(reverb), echo(echo), ducked(ducked) {}
  PanGains gains;
  float reverb;  // send levels
  float echo;
  bool ducked;  // pumps under the kick
};

class Mix {
 public:
  explicit Mix(Sample length);
  Sample Length() const { return static_cast<Sample>(left.size()); }

  // A kick at `at` pulls the ducked routes down by `depth` (0..1) and lets
  // them swell back within about a beat. Call before adding ducked sound.
  void DuckUnder(Sample at, float depth);

  // One mono sample, panned and sent as the route says; past the end it is dropped.
  void Add(Sample i, float value, const Route& route) { AddStereo(i, value, value, route); }
  // One stereo sample, already spread by the instrument.
  void AddStereo(Sample i, float l, float r, const Route& route) {
    if (i < 0 || i >= Length()) return;
    const float duck_gain = route.ducked ? duck[i] : 1.0f;
    l *= duck_gain * route.gains.left;
    r *= duck_gain * route.gains.right;
    left[i] += l;
    right[i] += r;
    reverb_send[i] += (l + r) * route.reverb;
    echo_send[i] += (l + r) * route.echo;
  }

  // Adds the reverb and the echo, then brings the sum to full loudness with
  // a look-ahead limiter whose output never exceeds `ceiling`.
  void Master(float ceiling);

  const std::vector<float>& Left() const { return left; }
  const std::vector<float>& Right() const { return right; }

 private:
  void AddReverb();
  void AddEcho();
  void Limit(float ceiling);

  std::vector<float> left, right;
  std::vector<float> reverb_send, echo_send;
  std::vector<float> duck;
};

}  // namespace Music
