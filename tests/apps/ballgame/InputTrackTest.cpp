// The --input track reader: a good track replays as written; a bad event or a syntax error is a
// clear error saying where, never a crash or a guess.
#include "apps/ballgame/InputTrack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QuarnEngine;

// Feeds track texts to ParseInputTrack under the fixed name track.json and a 540 by 960 screen,
// then checks either the replay or the refusal. A good track comes back as a source whose Poll
// moves on by one frame per call, so the order and count of the polls decide which frame a check
// sees. A refused track comes back as null with the reason in the error string, which starts with
// the file's name. Bad events are named by their index in the array, unreadable JSON by line and
// column.
std::shared_ptr<ScriptedInputSource> Parse(const std::string& text, std::string& error) {
  return Ballgame::ParseInputTrack(text, "track.json", 540, 960, error);
}

TEST(InputTrackTest, ReplaysEveryKindOfEvent) {
  std::string error;
  auto track = Parse(R"([{"frame": 0, "press": [0.5, 0.25]},
                         {"frame": 1, "drag": [[0.5, 0.25], [100, 200]], "frames": 2},
                         {"frame": 3, "move": [10, 20]},
                         {"frame": 3, "keyDown": "a"},
                         {"frame": 4, "release": true},
                         {"frame": 4, "keyUp": "a"},
                         {"frame": 5, "key": "Escape"}])",
                     error);
  ASSERT_TRUE(track) << error;
  InputSnapshot state;
  track->Poll(state);  // frame 0: fractions of the screen are pixels
  // The press at (0.5, 0.25) scales by the screen: 0.5 * 540 = 270 and 0.25 * 960 = 240.
  EXPECT_EQ(state.mousePosition, Vector2(270, 240));
  EXPECT_TRUE(state.mouseButtons[0]);
  track->Poll(state);
  track->Poll(state);  // frame 2: the drag's last step
  // The drag starts at frame 1 and lasts 2 frames, so frame 2 must reach its end exactly. Its end
  // point (100, 200) is already in pixels, while its start is in fractions.
  EXPECT_EQ(state.mousePosition, Vector2(100, 200));
  // A fresh snapshot makes the next checks rest on what this poll fills in, not on values left
  // from the frame before.
  state = {};
  track->Poll(state);
  EXPECT_EQ(state.mousePosition, Vector2(10, 20));
  EXPECT_EQ(state.keysHeld, std::vector<KeyCode>{static_cast<KeyCode>('a')});
  state = {};
  track->Poll(state);
  EXPECT_FALSE(state.mouseButtons[0]);
  EXPECT_TRUE(state.keysHeld.empty());
  state = {};
  track->Poll(state);
  // A "key" event needs no keyDown: the key counts as held in its own frame, here the sixth poll,
  // frame 5.
  EXPECT_EQ(state.keysHeld, std::vector<KeyCode>{KeyCode::Escape});
}

TEST(InputTrackTest, RefusesABadFieldNamingTheEvent) {
  const struct {
    const char* event;
    // Only a fragment of the message, so the wording around it may change. The row with frame
    // 9999999 and 5 frames blames "frames", because the start alone is accepted and the drag's
    // length carries it too far.
    const char* error;
  } cases[] = {
      {R"({"frame": 1, "drag": [[0, 0], [1, 1]], "frames": "x"})", "\"frames\" wants"},
      {R"({"frame": 1, "drag": [[0, 0], [1, 1]], "frames": 1e300})", "\"frames\" wants"},
      {R"({"frame": 1, "drag": [[0, 0], [1, 1]], "frames": 0})", "\"frames\" wants"},
      {R"({"frame": 1, "drag": [[0, 0], [1, 1]], "frames": 100001})", "\"frames\" wants"},
      {R"({"frame": 9999999, "drag": [[0, 0], [1, 1]], "frames": 5})", "\"frames\" wants"},
      {R"({"frame": 1, "drag": [[0, 0]]})", "\"drag\" wants"},
      {R"({"frame": 1e300, "press": [1, 1]})", "needs a \"frame\""},
      {R"({"frame": 1.5, "press": [1, 1]})", "needs a \"frame\""},
      {R"({"frame": -1, "press": [1, 1]})", "needs a \"frame\""},
      {R"({"frame": 10000000000, "press": [1, 1]})", "needs a \"frame\""},
      {R"({"frame": "1", "press": [1, 1]})", "needs a \"frame\""},
      {R"({"press": [1, 1]})", "needs a \"frame\""},
      {R"({"frame": 1, "press": [1e300, 1]})", "\"press\" wants"},
      {R"({"frame": 1, "move": ["a", 1]})", "\"move\" wants"},
      {R"({"frame": 1, "move": [1, 2, 3]})", "\"move\" wants"},
      {R"({"frame": 1, "release": "x"})", "\"release\" wants true"},
      {R"({"frame": 1, "key": 5})", "\"key\" wants a key name"},
      {R"({"frame": 1, "keyDown": "NoSuchKey"})", "\"keyDown\" wants a key name"},
      {R"({"frame": 1, "press": [1, 1], "release": true})", "one kind per event"},
      {R"({"frame": 1, "press": [1, 1], "frames": 3})", "\"frames\" without a \"drag\""},
      {R"({"frame": 1, "presss": [1, 1]})", "unknown field \"presss\""},
      {R"({"frame": 1})", "needs one of press"},
      {R"(7)", "is no JSON object"},
  };
  for (const auto& c : cases) {
    std::string error;
    // A good event goes in front, so the bad one has index 1; a reader that counted from one, or
    // named the first event regardless, would fail.
    const std::string text = std::string(R"([{"frame": 0, "release": true}, )") + c.event + "]";
    EXPECT_FALSE(Parse(text, error)) << c.event;
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(error.rfind("track.json: event 1: ", 0), 0u) << c.event << " -> " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.event << " -> " << error;
  }
}

TEST(InputTrackTest, ASyntaxErrorSaysItsLineAndColumn) {
  const struct {
    const char* text;
    // The column is where the parser stopped. In the first text that is 23, the closing quote of
    // the unexpected "release"; in the second it is 31, one past the 30 characters of the unclosed
    // array.
    const char* place;
  } cases[] = {
      {"[\n  {\"frame\": 1, \"press\": [1, 1]},\n  {\"frame\": 2 \"release\": true}\n]",
       "track.json: line 3, column 23: "},
      {"[{\"frame\": 1, \"press\": [1, 1]}", "track.json: line 1, column 31: "},
      {"", "track.json: line 1, column 1: "},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_EQ(error.rfind(c.place, 0), 0u) << c.text << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(Parse(R"({"frame": 1})", error));
  // This text is valid JSON of the wrong kind, so the message has no line or column.
  EXPECT_EQ(error, "track.json: expected a JSON array of input events");
}

// A number beyond what a double holds is refused like a syntax error, at the number's place
// (the parser's own overflow must not end the program).
TEST(InputTrackTest, ANumberTooLargeSaysItsLineAndColumn) {
  const struct {
    const char* text;
    // Here the column is the number's first character, its minus sign included: -1e400 follows 23
    // characters and is reported at column 24.
    const char* error;
  } cases[] = {
      {R"([{"frame": 1e400, "press": [0.5, 0.5]}])",
       "track.json: line 1, column 12: 1e400 is too large a number"},
      {"[\n  {\"frame\": 1, \"drag\": [[0, 0], [1, 1e3005]], \"frames\": 3}\n]",
       "track.json: line 2, column 37: 1e3005 is too large a number"},
      {R"([{"frame": 1, "move": [-1e400, 0]}])",
       "track.json: line 1, column 24: -1e400 is too large a number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
