// catalog_check: checks a content folder's catalog.json and names every broken entry at once.
//
//   catalog_check content [--require-label CommonUI --require-label Balls ...]
//
// Exit status 0 when the catalog holds, 1 when it has problems, 2 for bad arguments.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "engine/addressables/ContentCatalog.h"

int main(int argc, char** argv) {
  CLI::App app{"Checks the content catalog: files, unique addresses, labels and references."};
  std::string root = "content";
  std::vector<std::string> labels;
  std::string fileName = "catalog.json";
  app.add_option("content", root, "the content folder")->capture_default_str();
  app.add_option("--catalog", fileName, "the catalog file inside it")->capture_default_str();
  app.add_option("--require-label", labels, "a label the game asks for (repeatable)");
  CLI11_PARSE(app, argc, argv);

  QuarnEngine::ContentCatalog catalog = QuarnEngine::ContentCatalog::Load(root, fileName);
  catalog.CheckReferences();
  catalog.RequireLabels(labels);
  for (const auto& problem : catalog.problems()) std::cout << problem << '\n';
  std::cout << catalog.entries().size() << " entries, " << catalog.declaredLabels().size()
            << " labels, " << catalog.problems().size() << " problem(s)\n";
  return catalog.ok() ? 0 : 1;
}
