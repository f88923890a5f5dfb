// bundle_builder: packs a folder of content into a bundle project (bundles, manifest, build
// info, mapping files, suffix file, optional zip with its digest file).
//
//   bundle_builder <content folder> <output folder> --project Main [--version 1.0.0]
//                  [--suffix .ab] [--secret-env NAME] [--zip] [--platform Android]
//
// Every folder directly below the content folder becomes one bundle named after it; files lying
// directly in it form the bundle "main". The encryption secret is read from the environment
// variable named by --secret-env, so it never appears on a command line or in a log.
#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "assetbundles/build/BundlePacker.h"

int main(int argc, char** argv) {
  CLI::App app{"Packs a folder of content into a bundle project."};
  std::string content, output, secretEnv;
  KilnABManager::Build::PackOptions options;
  app.add_option("content", content, "The folder of content files")->required();
  app.add_option("output", output, "Where the project folder is written")->required();
  app.add_option("--project", options.projectName, "The project name")->required();
  app.add_option("--version", options.version, "The version of the build");
  app.add_option("--suffix", options.suffix, "The bundle file suffix");
  app.add_option("--secret-env", secretEnv,
                 "Environment variable holding the secret that encrypts the bundles");
  app.add_flag("--zip", options.zip, "Also write {project}.zip and {project}_md5.txt");
  app.add_option("--platform", options.platform, "The platform folder (default: this one)");
  app.add_option("--message", options.update_message, "The update message");
  app.add_option("--date", options.update_date, "The update date");
  CLI11_PARSE(app, argc, argv);
  if (!secretEnv.empty()) {
    const char* secret = std::getenv(secretEnv.c_str());
    if (!secret || !*secret) {
      std::cerr << "bundle_builder: the environment variable " << secretEnv << " is empty\n";
      return 2;
    }
    options.secret = secret;
  }
  try {
    auto bundles = KilnABManager::Build::BundlesFromFolders(content);
    auto result = KilnABManager::Build::PackProject(content, output, bundles, options);
    for (const auto& w : result.warnings) std::cerr << "bundle_builder: warning: " << w << "\n";
    std::cout << "bundle_builder: " << result.info.bundleInfos.size() << " bundle files in "
              << result.folder << "\n";
  } catch (const std::exception& e) {
    std::cerr << "bundle_builder: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
