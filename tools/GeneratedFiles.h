// Writes a generator's files below a content folder, or (--check) compares them with what is
// there and reports each one that differs, so CTest can prove the committed content is the
// generator's output. Shared by the content generators.
#pragma once

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

using GeneratedFiles = std::vector<std::pair<std::string, std::string>>;  // relative path, text

// 0 when every file was written (or, checking, matches); 1 otherwise. `tool` names the
// program in the hint, `what` the kind of files in the summary lines.
inline int WriteOrCheck(const std::string& root, const GeneratedFiles& files, bool check,
                        const std::string& tool, const std::string& what) {
  int differing = 0;
  for (const auto& [relative, text] : files) {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    if (check) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream current;
      current << in.rdbuf();
      if (!in || current.str() != text) {
        if (differing < 20)
          std::cerr << "out of date: " << path.string() << " (run " << tool << " " << root << ")\n";
        ++differing;
      }
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::cerr << "cannot write " << path.string() << "\n";
      return 1;
    }
  }
  if (check && differing == 0) std::cout << what << " files are up to date\n";
  if (check && differing > 0) std::cerr << differing << " " << what << " files differ\n";
  return differing == 0 ? 0 : 1;
}

}  // namespace Tools
