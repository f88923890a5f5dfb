// BundlePacker: packs a folder of content files into a bundle project: the bundle containers,
// the manifest bundle, "project_build_info.json", both bundle-name mapping files, the suffix file
// and, on request, the whole-project zip with its "_md5.txt".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetbundles/ProjectBuildInfo.h"

namespace KilnABManager::Build {

// One bundle: its name (as the mapping gives it; the file is "{project}_{name}" lower-cased
// plus the suffix) and its files, relative to the content folder ('/' separators).
struct BundleSpec {
  std::string name;
  std::vector<std::string> files;
};

struct PackOptions {
  std::string projectName{};
  std::string version = "1.0.0";
  std::string suffix = ".ab";
  // Non-empty: every bundle file (not the manifest) is encrypted with DES-CBC under this key;
  // needs a non-empty suffix, as the loader only decrypts files with one.
  std::string secret{};
  // Also write "{project}.zip" (every file of the folder) and "{project}_md5.txt".
  bool zip = false;
  // The platform folder; empty: the one of the running platform.
  std::string platform{};
  std::string displayName{};
  std::string update_message{};
  std::string update_date{};
  std::vector<std::string> dependenceProject{};
};

struct PackResult {
  std::string folder;  // "{output}/{project}/{platform}"
  ProjectBuildInfo info;
  // Names that clashed, references to nothing, and the like; packing went on.
  std::vector<std::string> warnings;
};

// Type name a content file is filed under in the mapping ("QuarnEngine.GameObject" for a
// ".prefab.json", a data asset's "$type", "KilnABManager.SceneObject" for a ".scene.json"), or
// "" for a file no kind reads. Images are filed as Texture2D and also as Sprite.
std::vector<std::string> TypeNamesOf(const std::string& contentFolder, const std::string& file);
// The asset name of a content file: its file name up to the first ".".
std::string AssetNameOf(const std::string& file);

// One bundle per folder directly below `contentFolder` (named after the folder, holding every
// file below it); files lying directly in it form the bundle "main".
std::vector<BundleSpec> BundlesFromFolders(const std::string& contentFolder);

// Writes the project below `outputRoot`. Throws System::ArgumentException for bad options
// (empty project name, unsafe suffix or names, a secret without suffix) and System::IO errors
// for files that cannot be read or written.
PackResult PackProject(const std::string& contentFolder, const std::string& outputRoot,
                       const std::vector<BundleSpec>& bundles, const PackOptions& options);

// The container bytes of the given entries (see AssetBundle.h).
struct ContainerEntry {
  std::string name;
  std::string typeName;
  std::string file;
  std::vector<std::uint8_t> bytes;
};
std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerEntry>& entries);

}  // namespace KilnABManager::Build
