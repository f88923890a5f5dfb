// Reading, writing and updating build info.
#include "assetbundles/ProjectBuildInfo.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "assetbundles/KilnABTools.h"
#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

// Converts build info between JSON text and ProjectBuildInfo, and looks up and updates bundle
// entries in memory. Parse fills only the public fields; the private md5 map and list copy are
// built from bundleInfos on first use and kept. UpdateBundleFile then writes all three, so they
// agree after each call. A direct edit of bundleInfos belongs before the first lookup or update:
// later ones are not seen by EqualBundleFile and are overwritten by the next UpdateBundleFile.
const BundleInfo BundleInfo::Empty{};

namespace {

// A missing key and an explicit null both give "", so a caller cannot tell them from an empty
// text; a number or other kind throws instead of being converted.
std::string Text(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return "";
  if (!it->is_string())
    throw System::FormatException(std::string("build info: \"") + key + "\" is not a string");
  return it->get<std::string>();
}

std::string CheckedName(std::string name, const char* what) {
  if (!KilnABTools::IsSafeRelativeName(name))
    throw System::FormatException(std::string("build info: unsafe ") + what + " \"" + name +
                                  "\" (names must be relative, without \"..\", \"\\\" or a drive)");
  return name;
}

}  // namespace

ProjectBuildInfo ProjectBuildInfo::Parse(std::string_view json) {
  nlohmann::json o;
  try {
    o = nlohmann::json::parse(json);
  } catch (const std::exception& e) {
    throw System::FormatException(std::string("build info is not JSON: ") + e.what());
  }
  if (!o.is_object()) throw System::FormatException("build info is not a JSON object");
  ProjectBuildInfo info;
  try {
    info.projectName = Text(o, "projectName");
    info.displayName = Text(o, "displayName");
    info.suffix = Text(o, "suffix");
    info.version = Text(o, "version");
    info.update_message = Text(o, "update_message");
    info.update_date = Text(o, "update_date");
    // The elements must be strings: get throws the library's type error for anything else, which
    // the last handler below turns into a FormatException. One unsafe name here fails the whole
    // parse.
    if (auto it = o.find("dependenceProject"); it != o.end() && !it->is_null()) {
      for (const auto& d : *it)
        info.dependenceProject.push_back(CheckedName(d.get<std::string>(), "project name"));
    }
    if (auto it = o.find("bundleInfos"); it != o.end() && !it->is_null()) {
      for (const auto& b : *it) {
        BundleInfo bi;
        bi.bundleName = Text(b, "bundleName");
        // An empty name stays (the readers skip it). A name that would leave the project's
        // folder is dropped here, so that one bad entry neither blocks the rest of the list
        // nor reaches a path.
        if (!bi.bundleName.empty() && !KilnABTools::IsSafeRelativeName(bi.bundleName)) {
          QuarnEngine::Debug::LogError(
              "build info of \"" + info.projectName + "\": skipped the bundle \"" +
              bi.bundleName + "\" (names must be relative, without \"..\", \"\\\" or a drive)");
          continue;
        }
        if (auto s = b.find("bundleSize"); s != b.end() && !s->is_null())
          bi.bundleSize = s->get<std::int64_t>();
        bi.md5 = Text(b, "md5");
        info.bundleInfos.push_back(std::move(bi));
      }
    }
  } catch (const System::FormatException&) {
    // Keeps the reasons given by Text and CheckedName as they are; the broader handler below adds
    // its prefix to library errors, such as a bundleSize given as text.
    throw;
  } catch (const std::exception& e) {
    throw System::FormatException(std::string("build info has a wrong field: ") + e.what());
  }
  if (!KilnABTools::IsSafeSuffix(info.suffix))
    throw System::FormatException("build info: unsafe suffix \"" + info.suffix +
                                  "\" (only letters, digits, \".\", \"_\" and \"-\")");
  return info;
}

std::string ProjectBuildInfo::ToJson() const {
  // ordered_json writes keys in the order they are added here, where plain json would sort them.
  nlohmann::ordered_json o;
  o["projectName"] = projectName;
  o["displayName"] = displayName;
  o["dependenceProject"] = dependenceProject;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const BundleInfo& b : bundleInfos)
    list.push_back({{"bundleName", b.bundleName}, {"bundleSize", b.bundleSize}, {"md5", b.md5}});
  o["bundleInfos"] = std::move(list);
  o["suffix"] = suffix;
  o["version"] = version;
  o["update_message"] = update_message;
  o["update_date"] = update_date;
  return o.dump(2);
}

std::map<std::string, std::string>& ProjectBuildInfo::BundleMd5s() {
  if (!bundle_md5s) {
    bundle_md5s.emplace();
    // emplace leaves an existing key alone, which is what makes the first of two equal names win.
    for (const BundleInfo& b : bundleInfos) bundle_md5s->emplace(b.bundleName, b.md5);
  }
  return *bundle_md5s;
}

std::vector<BundleInfo>& ProjectBuildInfo::MBundleInfos() {
  if (!mBundleInfos) mBundleInfos = bundleInfos;
  return *mBundleInfos;
}

bool ProjectBuildInfo::EqualBundleFile(const std::string& bundleName, const std::string& md5) {
  auto& map = BundleMd5s();
  auto it = map.find(bundleName);
  return it != map.end() && it->second == md5;
}

void ProjectBuildInfo::UpdateBundleFile(const std::string& bundleName, std::int64_t size,
                                        const std::string& md5) {
  // Both copies are fetched, and so built if needed, before bundleInfos changes below.
  auto& list = MBundleInfos();
  auto& md5s = BundleMd5s();
  auto match = std::find_if(list.begin(), list.end(),
                            [&](const BundleInfo& b) { return b.bundleName == bundleName; });
  // With entries a and b, updating b replaces it in place at index 1, while updating c appends it
  // at index 2. Of two equal names only the first is changed.
  if (match == list.end()) {
    list.push_back(BundleInfo{bundleName, size, md5});
  } else {
    *match = BundleInfo{match->bundleName, size, md5};
  }
  bundleInfos = list;
  md5s[bundleName] = md5;
}

}  // namespace KilnABManager
