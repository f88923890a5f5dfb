// steer_gen: plays a course of the ball game headless, exactly as the program runs it, with a
// finger on the scripted input that steers the player's ball to the finish, and writes every
// step the finger took as the program's --input track, which a play-through then replays with
// build/apps/ballgame. The courses: "race" (the race from the tab shell to the result screen and
// back to the lobby) and "snow" (the snowball race won).
//   steer_gen --course race|snow --out FILE [--check] <the program's flags>
// The program's flags must be the play-through's (content, seed, save folder as it stands
// before the run, frames, pictures): the track replays the same way only under them. With
// --check the track is compared with FILE instead of written (exit 1 when they differ). The
// exit status is 1 too when the plan did not reach its goal.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/ballgame/Program.h"
#include "tools/steer_gen/Steering.h"

namespace {

// One event per line.
std::string Format(const nlohmann::json& track) {
  std::string text = "[\n";
  for (size_t i = 0; i < track.size(); ++i)
    text += "  " + track[i].dump() + (i + 1 < track.size() ? ",\n" : "\n");
  return text + "]\n";
}

}  // namespace

int main(int argc, char** argv) {
  Ballgame::Options options;
  std::string course, out;
  bool check = false;
  CLI::App app{"Plays a course of the ball game with a steering finger and records the track."};
  app.add_option("--course", course, "race or snow")
      ->required()
      ->check(CLI::IsMember({"race", "snow"}));
  app.add_option("--out", out, "the track file to write (or to compare with --check)")->required();
  app.add_flag("--check", check, "compare with --out instead of writing it");
  Ballgame::AddOptions(app, options);
  CLI11_PARSE(app, argc, argv);

  int width = 540, height = 960;
  std::sscanf(options.size.c_str(), "%dx%d", &width, &height);
  auto plan = course == "race" ? SteerGen::RacePlan() : SteerGen::SnowPlan();
  SteerGen::Finger finger(width, height);
  options.headless = true;
  const int status = Ballgame::Run(
      options, [&](QuarnEngine::ScriptedInputSource& track) { plan->BeforeFrame(track, finger); });
  std::printf("steer_gen: %s\n", plan->Summary().c_str());
  if (status != 0) return status;
  if (!plan->Reached()) return 1;

  const std::string text = Format(finger.Track());
  if (check) {
    std::ifstream file(out);
    std::stringstream committed;
    committed << file.rdbuf();
    if (committed.str() != text) {
      std::fprintf(stderr,
                   "steer_gen: %s is not this generator's output (the game or the plan changed); "
                   "record the tracks anew with `ninja -C build steer_tracks`, replay them and "
                   "commit them\n",
                   out.c_str());
      return 1;
    }
    std::printf("steer_gen: %s is up to date\n", out.c_str());
    return 0;
  }
  std::ofstream file(out);
  file << text;
  if (!file) {
    std::fprintf(stderr, "steer_gen: cannot write %s\n", out.c_str());
    return 2;
  }
  std::printf("steer_gen: wrote %s (%zu events)\n", out.c_str(), finger.Track().size());
  return 0;
}
