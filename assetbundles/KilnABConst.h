// The file names of a bundle project's folder.
#pragma once

namespace KilnABManager {

struct KilnABConst {
  static constexpr const char* project_build_info = "project_build_info.json";
  static constexpr const char* project_version = "version.txt";
  static constexpr const char* asset_bundle_mapping = "AssetBundleNameMapping.txt";
  static constexpr const char* asset_bundle_mapping_upgrade = "AssetBundleNameMappingUpgrade.txt";
  static constexpr const char* bundles_suffix_info = "bundles_suffix_info";
};

}  // namespace KilnABManager
