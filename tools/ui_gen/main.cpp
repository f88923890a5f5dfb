// Writes the UI content below a content folder: "UI/UIRoot.prefab.json" (the user-interface
// root with every screen), "UI/BootRoot.prefab.json" (the boot scene's, with the loading screen
// alone), the safe box's reward item "PublicPrefab/UI_PrisePool_Item.prefab.json", the sprites
// "UI/Sprites/*.png" and the UI clips "Assets/AppData/AudioClip/WAV/*.wav". Running it again
// gives the same bytes; --check compares instead of writing and fails when a committed file
// differs or is missing.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/ui_gen/UiGen.h"

int main(int argc, char** argv) {
  CLI::App app{"UI content generator"};
  std::string root;
  bool check = false;
  app.add_option("content", root, "content folder")->required();
  app.add_flag("--check", check, "compare with the committed files instead of writing");
  CLI11_PARSE(app, argc, argv);

  UiGen::Output out;
  UiGen::Generate(out);

  // Folders only this generator writes: a file there that it did not write is stale.
  int differing = 0;
  for (const char* folder : {"UI/Sprites", "UI/SliceTextures", "ThemeIcon", "PublicPrefab"}) {
    const std::filesystem::path dir = std::filesystem::path(root) / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
      if (out.files().count(rel)) continue;
      if (check) {
        std::cerr << "ui_gen: " << rel << " is not the generator's output\n";
        ++differing;
      } else {
        std::filesystem::remove(entry.path());
      }
    }
  }
  for (const auto& [path, bytes] : out.files()) {
    const std::filesystem::path file = std::filesystem::path(root) / path;
    if (check) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
      if (!in.is_open() || committed != bytes) {
        std::cerr << "ui_gen: " << path << " differs from the generator's output\n";
        ++differing;
      }
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream outFile(file, std::ios::binary);
    outFile.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!outFile) {
      std::cerr << "ui_gen: cannot write " << file << "\n";
      return 1;
    }
  }
  if (check && differing > 0) {
    std::cerr << "ui_gen: run ui_gen " << root << " and commit the result\n";
    return 1;
  }
  std::cout << "ui_gen: " << out.files().size() << " files " << (check ? "match" : "written")
            << "\n";
  return 0;
}
