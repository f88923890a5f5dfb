// ContentCatalog: the addresses and labels of the content folder, read from its "catalog.json",
// and the checks run over it (missing files, shared addresses, labels without entries).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QuarnEngine {

// One loadable file. `address` is what the game writes ("LevelPrefabs/LevelCourse_001",
// "SkyBox/Skybox_Races.mat"); `file` is the file below the content root ('/' separators).
// A broken entry keeps its address and says why in `error`: loading it fails with that text.
struct CatalogEntry {
  std::string address;
  std::string file;
  std::vector<std::string> labels;
  std::string error;
  std::string source;  // where the entry comes from, for messages: "entries[3]", "groups[1]"

  bool HasLabel(std::string_view label) const;
};

// The catalog file, "<content root>/catalog.json":
//   {
//     "labels": ["CommonUI", "Balls"],          labels the game asks for; each needs an entry
//     "groups": [                               every file of a folder, one entry each
//       { "folder": "LevelPrefabs", "labels": ["Levels"], "dropExtension": true,
//         "extensions": [".prefab"], "recursive": true } ],
//     "entries": [                              single files
//       { "address": "Prop/Obj_ResetObj.prefab", "labels": ["Props"] },
//       { "address": "Game", "file": "Scenes/Game.scene.json" } ]
//   }
// A file's address is its path below the content root with a trailing ".json" dropped when the
// name still has an extension after it ("Prop/A.prefab.json" is "Prop/A.prefab", "x.json"
// stays); a group's "dropExtension" drops the remaining extension too ("LevelPrefabs/L_001").
// An entry without "file" is found as the address itself, the address + ".json", or (an address
// without extension) the address + ".prefab.json". Every label an entry carries must be listed
// under "labels", so a misspelt label is caught. Paths leaving the content root are refused.
class ContentCatalog {
 public:
  ContentCatalog() = default;

  // Reads and checks "<contentRoot>/<fileName>". A missing file gives an empty catalog with one
  // problem; a malformed entry is kept as a broken entry (or skipped when it has no address).
  static ContentCatalog Load(const std::string& contentRoot,
                             const std::string& fileName = "catalog.json");
  // The same from JSON text; `source` names it in problems.
  static ContentCatalog Parse(std::string_view json, const std::string& contentRoot,
                              const std::string& source);

  // The entry of an address (broken ones included), or null.
  const CatalogEntry* Find(std::string_view address) const;
  // Entries carrying the label, in catalog order (groups first, then entries).
  std::vector<const CatalogEntry*> WithLabel(std::string_view label) const;
  // True when the label is declared or carried by an entry.
  bool HasLabel(std::string_view label) const;

  const std::vector<CatalogEntry>& entries() const noexcept { return entries_; }
  const std::vector<std::string>& declaredLabels() const noexcept { return labels_; }
  // Every problem found, one line each, naming the catalog file and the entry.
  const std::vector<std::string>& problems() const noexcept { return problems_; }
  bool ok() const noexcept { return problems_.empty(); }
  const std::string& contentRoot() const noexcept { return root_; }

  // Also reads every JSON entry file (templates, materials, sprite sheets, scenes) and adds a
  // problem for each {"address": ...} reference inside that names no address of the catalog,
  // and for a file that is not valid JSON. Returns the number of problems added.
  std::size_t CheckReferences();
  // Requires each label to have an entry (labels the game asks for); returns problems added.
  std::size_t RequireLabels(const std::vector<std::string>& labels);

  // The address form of a file path below the content root (see above).
  static std::string AddressOfFile(std::string_view relativeFile, bool dropExtension);

 private:
  void Add(CatalogEntry entry);

  std::string root_;
  std::string source_;
  std::vector<CatalogEntry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // address -> first entry
  std::vector<std::string> labels_;
  std::vector<std::string> problems_;
};

}  // namespace QuarnEngine
