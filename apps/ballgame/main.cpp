// The ball game: the boot scene (the loading screen fills its bar), then the game scene with the
// home screen; in a window the mouse is the finger, so a drag steers the ball. Headless it steps
// frames of 1/60 s without drawing (or offscreen when pictures are asked for). The SDK layer runs
// over the stand-in device (the phone's Java side in C++), so ads, analytics and remote
// configuration answer on the desktop too.
//   ballgame [--content DIR] [--headless] [--frames N] [--seed N] [--input FILE]
//            [--screenshot FILE] [--screenshots DIR] [--save-dir DIR] [--device FILE]
//            [--size WxH] [--stats] [--log-level error|warning|info | --verbose]
//            [--mute | --audio]
//
// Sound: a window run plays the game's music and sounds unless --mute; without an audio device
// it says so in one line and goes on silent. A headless run is silent unless --audio, which
// plays in time with the frames (SDL_AUDIODRIVER picks the driver, e.g. disk, which writes what
// was mixed to SDL_DISKAUDIOFILE).
//
// The --input track is a JSON array of events, each with the frame it happens on (counted from
// the program's first frame) and one of these kinds; positions are screen pixels, origin bottom
// left, or fractions of the screen when both values are at most 1:
//   {"frame": 120, "press": [270, 300]}          left button (finger 0) down at the point
//   {"frame": 121, "move": [270, 500]}           the pointer (and the held finger) moves
//   {"frame": 122, "drag": [[270, 300], [270, 700]], "frames": 30}   a move over several frames
//   {"frame": 160, "release": true}              left button up
//   {"frame": 200, "key": "Escape"}              a key tapped (down one frame); "keyDown"/"keyUp"
//                                                 hold and release; names: Escape, Space, Return,
//                                                 Backspace, Tab, the arrows, a-z, 0-9
// Frames are whole numbers up to 10,000,000, a drag's "frames" from 1 to 100,000, positions
// numbers from -100000 to 100000; an event has its frame, one kind and nothing else. A file that
// cannot be read or parsed, or a bad event, is an error: the program says where (the line and
// column, or the event's number from 0) and does not start.
// The engine log goes to ballgame.log in the save folder; the console shows the program's own
// lines and the log's warnings and errors (--log-level or --verbose show more).
// The run itself is Program.cpp (shared with tools/steer_gen, which records steering tracks).
#include <CLI/CLI.hpp>

#include "apps/ballgame/Program.h"

int main(int argc, char** argv) {
  Ballgame::Options options;
  CLI::App app{"The ball game: a window when a display is present, or --headless."};
  Ballgame::AddOptions(app, options);
  CLI11_PARSE(app, argc, argv);
  return Ballgame::Run(options);
}
