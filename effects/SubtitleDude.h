// The sign holder: a small figure in the bottom-right corner of the screen
// holding up a sign with a few lines of text, like subtitles, and swinging the
// sign down out of the picture when there is nothing to say. The texts come
// from data/signs.txt, keyed by scene name and cue; one instance is shared by
// several scenes and carries its sign from one to the next.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/TexAnim.h"
#include "toolkit/Texture.h"

namespace TexLib {
class TextureFont;
}

namespace Effects {

class SubtitleDude : public Actor {
 public:
  // Sign angle in degrees, counter-clockwise, at rest.
  static constexpr float angle_raised = 0.0f;
  static constexpr float angle_lowered = 163.0f;
  // One swing from rest to rest takes this long (a little more at 30 updates per second).
  static constexpr float swing_ms = 500.0f;

  // width, height: the screen size in pixels; font: the sign's lettering,
  // shared and never released here.
  SubtitleDude(int id, int width, int height, std::shared_ptr<const TexLib::TextureFont> font);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  void Render() override;
  // The argument is ignored; only the first call loads.
  void Load(const std::string& fn) override;
  // Releases the figure and the sign; later calls do nothing.
  void CleanUp() override;

  // Puts the text of this key on the sign (without moving it).
  void SetCurSign(const std::string& key) { cur_sign = key; }

  // What the sign is doing, for the show's diagnostics and tests.
  struct Motion {
    bool is_down_and_stay_down;
    bool is_up_and_stay_up;
    bool move_down;
    bool move_up;
    bool new_sign;
  };
  Motion State() const { return {is_down_and_stay_down, is_up_and_stay_up, move_down, move_up, new_sign}; }
  const std::string& ShownSign() const { return cur_sign; }
  const std::map<std::string, std::string>& SignTxt() const { return sign_txt; }

  float rot_angle = angle_lowered;  // 0 = raised, 163 = lowered

 private:
  // Looks up scene + "-" + cue; when the table holds it, keeps it in next_sign.
  bool SwitchText(const std::string& scene, std::int32_t cue);
  void LoadSignText();
  void StartLowering(const std::string& scene, std::int32_t cue, std::int64_t time);
  void MoveSign(std::int64_t time);
  void DrawSign();
  void DrawSignText() const;
  void DrawDude() const;

  int id;
  bool is_loaded = false;
  std::string sign_fn = "img/sign.png";
  std::string dude_fn = "img/dude.png";
  std::string sign_txt_fn = "data/signs.txt";

  // Placement in pixels of the centred screen space (y up).
  int dude_w = 68, dude_h = 110;            // figure quad
  int sign_w = 223, sign_h = 196;           // sign quad
  int offset_s_w = -6, offset_s_h = 42;     // sign's top-left corner from the screen's right and bottom edges
  int offset_s_a_w = 173, offset_s_a_h = 188;  // rotation pivot, right of the sign's left edge / below its top
  int offset_t_w = 112, offset_t_h = 54;    // text anchor, right of the sign's left edge / below its top
  int loc_s_w = 0, loc_s_h = 0;             // sign's left edge x and top edge y, this frame
  float font_scale = 2.0f;                  // text line height in percent of the screen height
  int num_frames = 2;                       // frames of the figure's animation

  std::string cur_sign;   // key of the text on the sign now
  std::string next_sign;  // key found at the latest cue change
  std::map<std::string, std::string> sign_txt;

  bool is_down_and_stay_down = false;
  bool is_up_and_stay_up = false;
  bool move_down = false;
  bool move_up = false;
  bool new_sign = false;

  Utils::TexAnim dude;
  std::optional<Utils::Texture> sign_tex;  // none when the image could not be loaded or after CleanUp
  std::shared_ptr<const TexLib::TextureFont> font;
  int width;
  int height;
  bool first_update = true;
  ActorTimer timer;  // only its time since the last restart and its cue are used
};

}  // namespace Effects
