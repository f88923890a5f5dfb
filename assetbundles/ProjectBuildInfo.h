// ProjectBuildInfo and BundleInfo: a bundle project's build info ("project_build_info.json")
// and its bundle entries.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace KilnABManager {

// One bundle file of a version. Compared by value.
struct BundleInfo {
  std::string bundleName;
  std::int64_t bundleSize = 0;
  std::string md5;

  static const BundleInfo Empty;
  friend bool operator==(const BundleInfo&, const BundleInfo&) = default;
};

class ProjectBuildInfo {
 public:
  ProjectBuildInfo() = default;
  explicit ProjectBuildInfo(std::string projectName) : projectName(std::move(projectName)) {}

  // Reads the JSON text the build writes. Every key is optional, also in a bundle object (an
  // entry without `bundleName` keeps an empty name, which the readers skip). Names that come
  // from outside are checked here: a bundle entry whose name is rooted or climbs out of the
  // folder is dropped with an error log naming it; a `dependenceProject` entry must be a safe
  // relative name and `suffix` may hold only letters, digits, ".", "_" and "-", otherwise, as
  // for text that is not such a JSON object, System::FormatException is thrown with the reason.
  static ProjectBuildInfo Parse(std::string_view json);
  // The JSON text of the fields (the packer writes it; the program never does).
  std::string ToJson() const;

  // True when the lookup holds the name with exactly this checksum.
  bool EqualBundleFile(const std::string& bundleName, const std::string& md5);
  // Records a bundle's new size and checksum (appends an unknown bundle at the end).
  void UpdateBundleFile(const std::string& bundleName, std::int64_t size, const std::string& md5);

  std::string projectName;
  std::string displayName;
  std::vector<std::string> dependenceProject;
  std::vector<BundleInfo> bundleInfos;
  std::string suffix;
  std::string version;
  std::string update_message;
  std::string update_date;

 private:
  // Built from bundleInfos on first use and kept; a name listed twice keeps its first checksum.
  std::map<std::string, std::string>& BundleMd5s();
  std::vector<BundleInfo>& MBundleInfos();

  std::optional<std::map<std::string, std::string>> bundle_md5s;
  std::optional<std::vector<BundleInfo>> mBundleInfos;
};

}  // namespace KilnABManager
