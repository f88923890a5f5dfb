// Packing content folders into bundle projects.
#include "assetbundles/build/BundlePacker.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundle.h"
#include "assetbundles/AssetTypes.h"
#include "assetbundles/EncryptTools.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/ZipTools.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/codec/Digest.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"
#include "engine/system/StringUtils.h"

namespace KilnABManager::Build {

namespace IO = System::IO;

namespace {

// Groups content files into bundles and writes them as a project folder with manifest, asset
// mappings, build info and, on request, a zip. BundlesFromFolders can supply the groups;
// PackProject turns each into container entries, using TypeNamesOf for the kinds and the strings
// found inside JSON files for the dependencies between bundles. The address table must cover all
// bundles before the first is packed, since a file may name one in a later bundle. The zip comes
// last because it packs what the folder then holds. An exception part way leaves the files already
// written in place.
bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which bytes above 127 become where char is signed.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  PutU32(out, static_cast<std::uint32_t>(v));
  PutU32(out, static_cast<std::uint32_t>(v >> 32));
}
void PutStr(std::vector<std::uint8_t>& out, const std::string& s) {
  // The length counts bytes, not characters, and no terminator follows the text.
  PutU32(out, static_cast<std::uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// The address other files name a file by ("Prefabs/Ball.prefab.json" -> "Prefabs/Ball.prefab").
std::string AddressOf(const std::string& file) {
  // The ending is dropped only if the file name still has a dot afterwards, so "Data/Levels.json"
  // keeps its full name. Dots in folder names do not count.
  if (EndsWith(file, ".json")) {
    std::string rest = file.substr(0, file.size() - 5);
    if (IO::Path::GetFileName(rest).find('.') != std::string::npos) return rest;
  }
  return file;
}

void CollectStrings(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // A part selector is cut off so that the rest can match a file's address:
    // "Art/Sheet.png[hero]" becomes "Art/Sheet.png".
    if (auto open = s.find('['); open != std::string::npos) s = s.substr(0, open);
    out.insert(s);
  } else if (j.is_structured()) {
    // Iterating an object yields its values, so keys are not collected.
    for (const auto& v : j) CollectStrings(v, out);
  }
}

void Write(const std::string& path, std::span<const std::uint8_t> bytes) {
  IO::File::WriteAllBytes(path, bytes);
}

std::string Md5(std::span<const std::uint8_t> bytes) {
  return QuarnEngine::Codec::Md5::HexOf(bytes);
}

}  // namespace

std::string AssetNameOf(const std::string& file) {
  std::string name = IO::Path::GetFileName(file);
  // Cuts at the first dot, not the last: "Prefabs/Ball.prefab.json" gives "Ball".
  auto dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::string> TypeNamesOf(const std::string& contentFolder, const std::string& file) {
  // Only the endings are compared in lower case; the file is opened by its original name.
  std::string lower = Lower(file);
  if (EndsWith(lower, ".scene.json")) return {SceneObjectTypeName()};
  if (EndsWith(lower, ".asset.json") || EndsWith(lower, ".asset")) {
    try {
      auto j = nlohmann::json::parse(IO::File::ReadAllText(IO::Path::Combine(contentFolder, file)));
      if (j.is_object() && j.contains("$type") && j["$type"].is_string())
        return {j["$type"].get<std::string>()};
    } catch (...) {
    }
    // Reached when "$type" is missing or not a string, and also when the file cannot be read or
    // parsed.
    return {AssetTypeFullName(typeid(QuarnEngine::ScriptableObject))};
  }
  for (const KnownAssetType& k : KnownAssetTypes()) {
    for (const std::string& ending : k.endings) {
      if (EndsWith(lower, ending)) {
        // The first table entry with a matching ending decides. Its full name goes first because
        // PackProject stores the front name in the container and uses the others only as mapping
        // keys.
        std::vector<std::string> names{k.fullName};
        for (const std::string& also : k.alsoFiledAs) names.push_back(also);
        return names;
      }
    }
  }
  // An empty result tells PackProject to leave the file out with a warning.
  return {};
}

std::vector<BundleSpec> BundlesFromFolders(const std::string& contentFolder) {
  std::vector<BundleSpec> specs;
  BundleSpec top{"main", {}};
  for (const std::string& f : IO::Directory::GetFiles(contentFolder))
    top.files.push_back(IO::Path::GetFileName(f));
  for (const std::string& dir : IO::Directory::GetDirectories(contentFolder)) {
    BundleSpec spec{IO::Path::GetFileName(dir), {}};
    // The cut removes the folder and one separator, so contentFolder is expected without a
    // trailing slash: with "Content", "Content/Art/a.png" loses 8 characters and becomes
    // "Art/a.png".
    for (const std::string& f : IO::Directory::GetFiles(dir, "*", IO::SearchOption::AllDirectories))
      spec.files.push_back(f.substr(contentFolder.size() + 1));
    if (!spec.files.empty()) specs.push_back(std::move(spec));
  }
  if (!top.files.empty()) specs.insert(specs.begin(), std::move(top));
  return specs;
}

std::vector<std::uint8_t> WriteContainer(const std::vector<ContainerEntry>& entries) {
  std::vector<std::uint8_t> out(AssetBundle::kMagic, AssetBundle::kMagic + 4);
  PutU32(out, AssetBundle::kVersion);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  // Offsets count from the start of the data area, not of the file: entries of 10 and 5 bytes get
  // 0 and 10. The loop that appends the data must therefore keep the order of this one.
  std::uint64_t offset = 0;
  for (const ContainerEntry& e : entries) {
    PutStr(out, e.name);
    PutStr(out, e.typeName);
    PutStr(out, e.file);
    PutU64(out, offset);
    PutU64(out, e.bytes.size());
    offset += e.bytes.size();
  }
  for (const ContainerEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  return out;
}

PackResult PackProject(const std::string& contentFolder, const std::string& outputRoot,
                       const std::vector<BundleSpec>& bundles, const PackOptions& options) {
  const std::string& P = options.projectName;
  // The option checks come before the output folder is created, so refused options leave nothing
  // on disk.
  if (!KilnABTools::IsSafeRelativeName(P) || P.find('/') != std::string::npos)
    throw System::ArgumentException("the project name \"" + P +
                                    "\" must be one non-empty folder name");
  if (!KilnABTools::IsSafeSuffix(options.suffix))
    throw System::ArgumentException("the suffix \"" + options.suffix +
                                    "\" may hold only letters, digits, \".\", \"_\" and \"-\"");
  if (!options.secret.empty() && options.suffix.empty())
    throw System::ArgumentException("an encrypted project needs a bundle suffix");
  const std::string platform =
      options.platform.empty() ? KilnABTools::GetCurrentPlatformName() : options.platform;

  PackResult result;
  result.folder = fmt::format("{0}/{1}/{2}", outputRoot, P, platform);
  IO::Directory::CreateDirectory(result.folder);

  // Which bundle holds which address.
  std::map<std::string, std::string> bundleOfAddress;
  for (const BundleSpec& b : bundles) {
    if (!KilnABTools::IsSafeRelativeName(b.name) || b.name.find('/') != std::string::npos)
      throw System::ArgumentException("the bundle name \"" + b.name + "\" must be a plain name");
    for (const std::string& f : b.files) {
      // A file can be named with or without its ".json", so both forms are filed. emplace keeps
      // the first owner when two bundles list the same address.
      bundleOfAddress.emplace(AddressOf(f), b.name);
      bundleOfAddress.emplace(f, b.name);
    }
  }
  // Project "Demo", bundle "Art" and suffix ".ab" give "demo_art.ab"; the suffix keeps its case.
  auto fileOf = [&](const std::string& bundle) { return Lower(P + "_" + bundle) + options.suffix; };

  nlohmann::ordered_json upgrade = nlohmann::ordered_json::object();
  std::vector<std::string> oldLines;
  std::map<std::string, std::set<std::string>> direct;  // bundle -> bundles it names
  ProjectBuildInfo& info = result.info;
  info.projectName = P;
  info.displayName = options.displayName;
  info.dependenceProject = options.dependenceProject;
  info.suffix = options.suffix;
  info.version = options.version;
  info.update_message = options.update_message;
  info.update_date = options.update_date;

  for (const BundleSpec& b : bundles) {
    std::vector<ContainerEntry> entries;
    for (const std::string& f : b.files) {
      if (!KilnABTools::IsSafeRelativeName(f))
        throw System::ArgumentException("the content file \"" + f + "\" leaves the folder");
      std::vector<std::string> types = TypeNamesOf(contentFolder, f);
      if (types.empty()) {
        result.warnings.push_back("no asset kind reads " + f + "; it is left out");
        continue;
      }
      ContainerEntry e{AssetNameOf(f), types.front(), f,
                       IO::File::ReadAllBytes(IO::Path::Combine(contentFolder, f))};
      // A first-byte test spares most binary files a parse. A file that starts this way but is not
      // JSON simply adds no dependencies.
      if (!e.bytes.empty() && (e.bytes.front() == '{' || e.bytes.front() == '[')) {
        std::set<std::string> strings;
        try {
          CollectStrings(nlohmann::json::parse(e.bytes.begin(), e.bytes.end()), strings);
        } catch (...) {
        }
        for (const std::string& s : strings) {
          // Strings that match no address are ordinary text, and a bundle's references to itself
          // are not dependencies.
          auto it = bundleOfAddress.find(s);
          if (it != bundleOfAddress.end() && it->second != b.name)
            direct[b.name].insert(it->second);
        }
      }
      for (const std::string& type : types) {
        // The reference is taken again for each type and used before upgrade can gain another key,
        // which could move the stored values.
        auto& byType = upgrade[e.name];
        if (byType.contains(type)) {
          result.warnings.push_back("the asset " + e.name + " (" + type + ") of " + f +
                                    " is already mapped; the first one stays");
          continue;
        }
        byType[type] = b.name;
        oldLines.push_back(e.name + "_" + type + "|" + b.name);
      }
      // The entry is stored even if its name and type were already mapped; only the two mapping
      // tables skip it.
      entries.push_back(std::move(e));
    }
    std::vector<std::uint8_t> bytes = WriteContainer(entries);
    // Encryption precedes the size and checksum below, so build info describes the bytes as they
    // lie on disk.
    if (!options.secret.empty()) {
      auto encrypted = EncryptTools::Encrypt(bytes, options.secret);
      if (!encrypted) throw System::ArgumentException("the secret cannot encrypt (a weak DES key)");
      bytes = std::move(*encrypted);
    }
    std::string name = fileOf(b.name);
    Write(result.folder + "/" + name, bytes);
    info.bundleInfos.push_back(
        BundleInfo{name, static_cast<std::int64_t>(bytes.size()), Md5(bytes)});
  }

  // Every dependency, direct or not, dependencies first.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
  for (const BundleSpec& b : bundles) {
    std::vector<std::string> order;
    // Starting with the bundle itself ends cycles: if A names B, B names C and C names A, the list
    // for A is C, B.
    std::set<std::string> seen{b.name};
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
      // direct[n] may add an empty set during the recursion; std::map keeps references to its
      // other elements valid, so the outer loops can go on.
      for (const std::string& d : direct[n]) {
        if (!seen.insert(d).second) continue;
        visit(d);
        // Added after the visit, which puts whatever d needs ahead of d.
        order.push_back(fileOf(d));
      }
    };
    visit(b.name);
    manifest[fileOf(b.name)] = order;
  }
  std::string manifestText = nlohmann::ordered_json{{"bundles", manifest}}.dump();
  std::vector<std::uint8_t> manifestBytes = WriteContainer(
      {{"AssetBundleManifest", AssetBundleManifest::kTypeName, "AssetBundleManifest.json",
        std::vector<std::uint8_t>(manifestText.begin(), manifestText.end())}});
  // The manifest file is named by the platform alone, without the suffix, and is written
  // unencrypted even when a secret is set.
  Write(result.folder + "/" + platform, manifestBytes);
  info.bundleInfos.push_back(
      BundleInfo{platform, static_cast<std::int64_t>(manifestBytes.size()), Md5(manifestBytes)});

  IO::File::WriteAllText(result.folder + "/" + KilnABConst::asset_bundle_mapping_upgrade,
                         upgrade.dump(2));
  std::string old;
  for (const std::string& line : oldLines) old += line + "\n";
  IO::File::WriteAllText(result.folder + "/" + KilnABConst::asset_bundle_mapping, old);
  IO::File::WriteAllText(result.folder + "/" + KilnABConst::bundles_suffix_info, options.suffix);
  // Written after the bundles and the manifest because it lists the size and checksum of each.
  IO::File::WriteAllText(result.folder + "/" + KilnABConst::project_build_info, info.ToJson());

  if (options.zip) {
    // The archive is built outside the folder being packed and moved in once complete, so an
    // unfinished zip does not appear under the final name.
    std::string staging = outputRoot + "/" + P + ".zip.tmp";
    if (!ZipTools::CreateZipFile(result.folder, staging))
      throw System::IO::IOException("the project zip could not be written");
    std::string zip = result.folder + "/" + P + ".zip";
    IO::File::Move(staging, zip, true);
    IO::File::WriteAllText(result.folder + "/" + P + "_md5.txt",
                           QuarnEngine::Codec::Md5::HexOfFile(zip));
  }
  return result;
}

}  // namespace KilnABManager::Build
