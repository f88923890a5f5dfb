// The ball game's run as one call: its flags, the set-up (engine, content, stand-in device,
// window or headless), the frame loop with its screen pictures and the closing report. The
// program (ballgame/main.cpp) is this run; tools that play the game headless with a hand on the
// input (tools/steer_gen) run the very same loop, so what they record replays the same way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/input/ScriptedInputSource.h"

namespace Ballgame {

struct Options {
  std::string content;  // found beside the program, or in the working folder, when empty
  int frames = -1;      // until the window closes; 300 headless
  bool headless = false;
  std::optional<int> seed;
  std::string inputFile, screenshot, screenshots, saveDir, deviceFile;
  std::string size = "540x960";
  bool stats = false;
  std::string logLevel = "warning";  // what of the engine log the console echoes
  // Sound: a window run opens the audio device unless muted; a headless one only with `audio`.
  bool mute = false, audio = false;
};

// Adds the program's flags (see ballgame/main.cpp) to `app`, bound to `options`.
void AddOptions(CLI::App& app, Options& options);

// Runs before every frame is stepped, with the scripted input track (the --input file's, or an
// empty one): steps scheduled on it for `track.frame()` apply to the frame about to run. It may
// read the game's state; it must not change it, or a replay of the track would differ.
using BeforeFrame = std::function<void(QuarnEngine::ScriptedInputSource& track)>;

// Runs the game as the program does and returns the program's exit status (0, or 1 and 2 on the
// faults the program reports). With `beforeFrame` the run always has a scripted track.
int Run(Options options, const BeforeFrame& beforeFrame = {});

}  // namespace Ballgame
