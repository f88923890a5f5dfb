// Fixture of the update pipeline tests: settings with one profile per project pointing at the
// loopback server, and helpers that publish project versions on the server (bundles, build
// info, version file, optional archive with its digest) and install them in the data folder.
#pragma once

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "engine/assets/Resources.h"
#include "engine/codec/Digest.h"
#include "engine/codec/ZipArchive.h"
#include "tests/assetbundles/download/DownloadTestSupport.h"

namespace KilnABManager::Testing {

struct SampleProject {
  std::string name;
  std::string version = "1.0.0";
  std::map<std::string, std::string> bundles;  // name -> content
  std::vector<std::string> dependencies;
  // Sizes written into the build info instead of the real ones (by bundle name).
  std::map<std::string, std::int64_t> listedSizes;

  std::string BuildInfoJson() const {
    ProjectBuildInfo info(name);
    info.version = version;
    info.dependenceProject = dependencies;
    info.update_message = "msg " + version;
    info.update_date = "2026-12-27";
    for (const auto& [bundle, content] : bundles) {
      auto listed = listedSizes.find(bundle);
      info.bundleInfos.push_back(
          {bundle,
           listed != listedSizes.end() ? listed->second : static_cast<std::int64_t>(content.size()),
           QuarnEngine::Codec::Md5::HexOf(std::string_view(content))});
    }
    return info.ToJson();
  }
};

class UpdateTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    oldRoot_ = QuarnEngine::Resources::contentRoot();
    QuarnEngine::Resources::SetContentRoot(TempDir() + "/content");
  }
  void TearDown() override {
    LocalAssetBundleInfoManager::Instance().WaitForSyncs();
    QuarnEngine::Resources::SetContentRoot(oldRoot_);
    LoopbackTest::TearDown();
  }

  // One profile per (project, mode); mode 0 UPDATE, 1 LOCAL.
  void Profiles(const std::vector<std::pair<std::string, int>>& projects) {
    std::string list;
    for (const auto& [project, mode] : projects) {
      if (!list.empty()) list += ",";
      list += fmt::format(R"({{"name":"{0}","url":"{1}","updateModel":{2},"ProjectName":"{0}"}})",
                          project, server->Url(""), mode);
    }
    Write(TempDir() + "/content/Resources/KilnABManagerSettings.asset.json",
          R"({"$type":"KilnABManagerSettings","Profiles":[)" + list + "]}");
  }

  std::string ServerFolder(const SampleProject& p) const {
    return fmt::format("{0}/{1}/{2}/{3}", serverDir, p.name, p.version,
                       KilnABTools::GetCurrentPlatformName());
  }
  // Publishes the version: version file, build info and bundles; with `zip` also the archive
  // "{P}.zip" and "{P}_md5.txt" (digest text, optionally with a trailing line break).
  void Publish(const SampleProject& p, bool zip = false, bool md5WithNewline = false) {
    Write(fmt::format("{0}/versions/{1}/version.txt", serverDir, p.name), p.version + "\n");
    const std::string folder = ServerFolder(p);
    Write(folder + "/project_build_info.json", p.BuildInfoJson());
    for (const auto& [bundle, content] : p.bundles) Write(folder + "/" + bundle, content);
    if (zip) {
      std::vector<QuarnEngine::Codec::ZipEntrySource> entries;
      entries.push_back({"project_build_info.json", folder + "/project_build_info.json", {}});
      for (const auto& [bundle, content] : p.bundles)
        entries.push_back({bundle, folder + "/" + bundle, {}});
      MakeZip(p, entries, md5WithNewline);
    }
  }
  void MakeZip(const SampleProject& p,
               const std::vector<QuarnEngine::Codec::ZipEntrySource>& entries,
               bool md5WithNewline = false) {
    const std::string folder = ServerFolder(p);
    const std::string zipPath = folder + "/" + p.name + ".zip";
    QuarnEngine::Codec::ZipArchive::Create(zipPath, entries);
    Write(folder + "/" + p.name + "_md5.txt",
          QuarnEngine::Codec::Md5::HexOfFile(zipPath) + (md5WithNewline ? "\n" : ""));
  }
  // Puts the project's files into the data folder as an earlier run would have left them.
  void Install(const SampleProject& p) {
    for (const auto& [bundle, content] : p.bundles)
      Write(KilnABTools::LocalResPath(p.name, bundle), content);
    Write(KilnABTools::LocalResPath(p.name, "AssetBundleNameMapping.txt"), "");
    Write(KilnABTools::BuildInDataPath(p.name, "project_build_info.json"), p.BuildInfoJson());
  }
  std::string Local(const std::string& project, const std::string& file) const {
    return KilnABTools::LocalResPath(project, file);
  }
  int Requests(const std::string& method, const std::string& pathPart) const {
    int n = 0;
    for (const auto& r : server->Requests())
      n += r.method == method && r.path.find(pathPart) != std::string::npos;
    return n;
  }

 private:
  std::string oldRoot_;
};

}  // namespace KilnABManager::Testing
