// Writes the side games' content below a content folder: the drop-ball board, the race track
// pieces, the snowball course and the coin-run pieces, each from its own file. The output
// depends on nothing but this program, so running it again gives the same bytes; --check
// compares instead of writing and fails when a committed file differs.
#include <string>

#include <CLI/CLI.hpp>

#include "ModesGen.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the side games' boards, tracks and courses"};
  std::string root;
  bool check = false;
  app.add_option("content", root, "content folder")->required();
  app.add_flag("--check", check, "compare with the files instead of writing them");
  CLI11_PARSE(app, argc, argv);

  Tools::GeneratedFiles files;
  ModesGen::AddDropBall(files);
  ModesGen::AddRaces(files);
  ModesGen::AddSnowGame(files);
  ModesGen::AddCoinGame(files);
  return Tools::WriteOrCheck(root, files, check, "modes_gen", "mode");
}
