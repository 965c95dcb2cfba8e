// The show's running order (data/synchtime_dump.txt, data/scenes.synch) and
// the sign holder's texts (data/signs.txt), as they lie in the run tree.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "show/Synch.h"
#include "stage/ActorTimer.h"
#include "toolkit/TextFile.h"

namespace {

const std::string data_dir = std::string(KETTLE_RUN_DIR) + "/data/";
const std::string time_file = data_dir + "synchtime_dump.txt";
const std::string scene_file = data_dir + "scenes.synch";
const std::string sign_file = data_dir + "signs.txt";

constexpr std::int64_t ms_per_bar = 4 * ActorTimer::beat_period_ms;

const std::set<std::string> show_scenes = {"rariru", "ninja",   "storgiraff", "egg",
                                           "nova",   "credits", "greetings",  "stop"};
// The scenes that hold the sign holder; the others never look a sign up.
const std::set<std::string> sign_scenes = {"rariru", "storgiraff", "nova", "greetings", "egg"};
// The greetings scene hands the sign holder the index of the name on screen, 0 to 13.
constexpr int last_greeting_cue = 13;

// The entries in show order, read with the show's own readers.
std::vector<std::shared_ptr<SynchPoint>> ShowEntries() {
  Synch::Stack stack = Synch::LoadSynchFile(scene_file, Synch::LoadTimeFile(time_file));
  return {stack.rbegin(), stack.rend()};  // the stack's top is the first entry
}

TEST(Timeline, ReadsWithoutASkippedLineOrAComplaint) {
  testing::internal::CaptureStderr();
  const SynchTimes marks = Synch::LoadTimeFile(time_file);
  const auto entries = ShowEntries();
  const std::string complaints = testing::internal::GetCapturedStderr();
  EXPECT_EQ(complaints, "") << "the show's readers reported problems";

  const auto time_lines = Utils::ReadLines(time_file);
  ASSERT_TRUE(time_lines && !time_lines->empty()) << time_file;
  EXPECT_EQ(Utils::ParseInt32(Utils::Trim(time_lines->front())), static_cast<int>(marks.Count()))
      << "the first line counts the marks";

  // Every line that is neither blank nor a comment must have become an entry:
  // a mistyped mark number would otherwise drop its entry without a word.
  const auto scene_lines = Utils::ReadLines(scene_file);
  ASSERT_TRUE(scene_lines) << scene_file;
  size_t entry_lines = 0;
  for (const std::string& line : *scene_lines) {
    const std::string_view text = Utils::Trim(line);
    if (!text.empty() && text.front() != '#') ++entry_lines;
  }
  EXPECT_EQ(entries.size(), entry_lines) << "entries lost while reading " << scene_file;
}

TEST(Timeline, NamesOnlyTheShowsScenesAndEndsWithStop) {
  const auto entries = ShowEntries();
  ASSERT_FALSE(entries.empty());
  std::set<std::string> seen;
  for (const auto& e : entries) {
    EXPECT_TRUE(show_scenes.count(e->SceneName())) << "unknown scene \"" << e->SceneName() << "\"";
    seen.insert(e->SceneName());
  }
  EXPECT_EQ(seen, show_scenes) << "every scene of the show is shown";
  EXPECT_EQ(entries.back()->SceneName(), "stop");
  for (size_t k = 0; k + 1 < entries.size(); ++k)
    EXPECT_NE(entries[k]->SceneName(), "stop") << "entry " << k + 1 << " would end the show early";
}

TEST(Timeline, MarksAscendFromZeroOnBarLines) {
  const auto entries = ShowEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front()->Time()->Time(), 0) << "the show opens with the music";
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::int64_t t = entries[k]->Time()->Time();
    EXPECT_EQ(t % ms_per_bar, 0) << "entry " << k + 1 << " at " << t << " ms is not on a bar line";
    // Entries are taken in file order, so a later one with an earlier mark
    // would only wait for the one before it.
    if (k > 0) {
      EXPECT_GT(t, entries[k - 1]->Time()->Time()) << "entry " << k + 1 << " does not come later";
    }
  }
}

TEST(Timeline, TheGiraffeFlickerFollowsItsFlashesDirectly) {
  // The flicker of cue 3 is timed from the flash still under way; any other
  // cue in between would cancel that flash and the flicker with it.
  const auto entries = ShowEntries();
  bool has_flicker = false;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k]->SceneName() != "storgiraff" || entries[k]->Cue() != 3) continue;
    has_flicker = true;
    ASSERT_GT(k, 0u);
    EXPECT_EQ(entries[k - 1]->SceneName(), "storgiraff");
    EXPECT_EQ(entries[k - 1]->Cue(), 1) << "cue 3 must come straight after cue 1";
  }
  EXPECT_TRUE(has_flicker);
}

// ---------------------------------------------------------------- signs

struct Sign {
  int line;
  std::string key;
  std::string text;
};

// The sign file as the sign holder reads it: "#" comments, "key : text",
// anything after a second ":" ignored.
std::vector<Sign> ReadSigns() {
  std::vector<Sign> signs;
  const auto lines = Utils::ReadLines(sign_file);
  if (!lines) return signs;
  for (size_t i = 0; i < lines->size(); ++i) {
    std::string_view text = Utils::Trim((*lines)[i]);
    if (text.empty() || text.front() == '#') continue;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view rest = text.substr(colon + 1);
    signs.push_back({static_cast<int>(i) + 1, std::string(Utils::Trim(text.substr(0, colon))),
                     std::string(Utils::Trim(rest.substr(0, rest.find(':'))))});
  }
  return signs;
}

// The keys the show can look up: scene-cue for every cue a sign scene gets.
std::set<std::string> KeysTheShowLooksUp() {
  std::set<std::string> keys;
  for (const auto& e : ShowEntries())
    if (sign_scenes.count(e->SceneName())) keys.insert(e->SceneName() + "-" + std::to_string(e->Cue()));
  for (int cue = 0; cue <= last_greeting_cue; ++cue) keys.insert("greetings-" + std::to_string(cue));
  return keys;
}

TEST(Signs, EveryKeyNamesASignSceneAndACueItIsGiven) {
  const auto signs = ReadSigns();
  ASSERT_FALSE(signs.empty()) << sign_file;
  const auto reachable = KeysTheShowLooksUp();
  std::set<std::string> keys;
  for (const Sign& s : signs) {
    const std::string scene = s.key.substr(0, s.key.find('-'));
    EXPECT_TRUE(sign_scenes.count(scene))
        << sign_file << ":" << s.line << ": \"" << scene << "\" does not hold the sign holder";
    EXPECT_TRUE(reachable.count(s.key)) << sign_file << ":" << s.line << ": the show never looks up " << s.key;
    EXPECT_TRUE(keys.insert(s.key).second) << sign_file << ":" << s.line << ": " << s.key << " is listed twice";
  }
}

TEST(Signs, TextsFitTheBoardInTheFontsCharacters) {
  constexpr size_t max_lines = 4, max_chars = 16;  // what the board holds at 2 % line height
  int lowered = 0;
  for (const Sign& s : ReadSigns()) {
    if (s.text == "<EMPTY>") {
      ++lowered;
      continue;
    }
    EXPECT_FALSE(s.text.empty()) << sign_file << ":" << s.line << ": a blank sign";
    std::vector<std::string_view> pieces;  // the sign's lines, split at "\"
    for (std::string_view rest = s.text;;) {
      const size_t cut = rest.find('\\');
      pieces.push_back(rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
    EXPECT_LE(pieces.size(), max_lines) << sign_file << ":" << s.line << ": too many lines";
    for (std::string_view piece : pieces) {
      EXPECT_LE(piece.size(), max_chars) << sign_file << ":" << s.line << ": \"" << piece << "\" is too wide";
      for (char c : piece)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << sign_file << ":" << s.line << ": character outside the font";
    }
  }
  EXPECT_GT(lowered, 0) << "the sign should go down now and then";
}

}  // namespace
