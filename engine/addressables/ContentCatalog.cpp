// ContentCatalog: parsing the catalog file, expanding folder groups, resolving files and
// collecting every problem at once.
#include "engine/addressables/ContentCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/addressables/AssetStore.h"
#include "engine/addressables/BuiltinKinds.h"
#include "engine/assets/JsonText.h"

namespace QuarnEngine {

namespace {

namespace fs = std::filesystem;

// The length test comes first because the subtraction is unsigned: for a suffix longer than the
// text it would wrap to a huge offset and substr would throw. An empty suffix matches any text.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The extension of the last path segment ("a/b.prefab" -> ".prefab"), empty when none.
std::string_view ExtensionOf(std::string_view path) {
  // Cutting at the last slash first keeps a dot in a folder name from counting: "v1.2/Road" has no
  // extension. A name that starts with its only dot, such as ".hidden", has none either. The
  // result is a view into the caller's text, so it lives no longer than that text.
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

// A path that stays below the content root: relative, no "..", no empty segment tricks.
bool IsInsideRoot(std::string_view path) {
  // This works on the text alone and never touches the disk. Only whole segments are compared with
  // "..", so "a/../b" is refused at its second segment while "..a/b" passes.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound is <= so that a last segment, even an empty one after a trailing slash, is still
  // looked at; start then becomes size + 1 and ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool IsFile(const std::string& root, const std::string& relative) {
  // With the error_code overload a missing or unreachable path simply gives false instead of
  // throwing, which lets Parse probe several candidates in turn.
  std::error_code ec;
  return fs::is_regular_file(fs::path(root) / relative, ec);
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

}  // namespace

bool CatalogEntry::HasLabel(std::string_view label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string ContentCatalog::AddressOfFile(std::string_view relativeFile, bool dropExtension) {
  std::string address(relativeFile);
  // "Prop/A.prefab.json" has the stem "Prop/A.prefab", which still has an extension, so ".json"
  // goes. "x.json" has the stem "x" without one and stays whole, unless dropExtension below turns
  // it into "x".
  if (EndsWith(address, ".json")) {
    std::string_view stem = std::string_view(address).substr(0, address.size() - 5);
    if (!ExtensionOf(stem).empty()) address.resize(stem.size());
  }
  // One extension at most is removed here, after the ".json" step: "Prop/A.prefab.json" ends as
  // "Prop/A", but "a.b.c" only becomes "a.b".
  if (dropExtension) {
    const std::string_view extension = ExtensionOf(address);
    address.resize(address.size() - extension.size());
  }
  return address;
}

ContentCatalog ContentCatalog::Load(const std::string& contentRoot, const std::string& fileName) {
  const std::string file = (fs::path(contentRoot) / fileName).string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Root and source are filled in even for the empty catalog, because RequireLabels still puts
    // source_ in front of the problems it adds later.
    ContentCatalog catalog;
    catalog.root_ = contentRoot;
    catalog.source_ = file;
    catalog.problems_.push_back(file + ": no catalog file; nothing can be loaded by address.");
    return catalog;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), contentRoot, file);
}

void ContentCatalog::Add(CatalogEntry entry) {
  if (!entry.error.empty()) problems_.push_back(source_ + ": " + entry.source + ": " + entry.error);
  // The index is taken before the push_back below, so it is the position the entry is about to
  // get. emplace leaves an existing key alone: the first entry keeps the address for Find, while a
  // later duplicate is still stored and still turns up in WithLabel. Positions are kept rather
  // than pointers because entries_ reallocates as it grows.
  auto [it, added] = index_.emplace(entry.address, entries_.size());
  if (!added) {
    const CatalogEntry& first = entries_[it->second];
    problems_.push_back(source_ + ": " + entry.source + ": the address '" + entry.address +
                        "' is already given by " + first.source + " (" + first.file +
                        "); every address must be unique.");
  }
  entries_.push_back(std::move(entry));
}

ContentCatalog ContentCatalog::Parse(std::string_view json, const std::string& contentRoot,
                                     const std::string& source) {
  // The steps run in a fixed order: groups, then single entries, then the label check, which needs
  // the complete entry list. Text that does not parse or is no object ends the work at once; later
  // faults are collected and reading goes on.
  ContentCatalog c;
  c.root_ = contentRoot;
  c.source_ = source;
  auto problem = [&](const std::string& text) { c.problems_.push_back(source + ": " + text); };

  JsonFault fault;
  const auto parsed = ParseJsonText(json, fault);
  if (!parsed) {
    problem(fault.Describe() + ".");
    return c;
  }
  const nlohmann::json& data = *parsed;
  if (!data.is_object()) {
    problem("not a JSON object {\"labels\": [...], \"groups\": [...], \"entries\": [...]}.");
    return c;
  }

  // Reads a list of label names; bad items are problems.
  auto readLabels = [&](const nlohmann::json& node, const std::string& where) {
    std::vector<std::string> labels;
    if (!node.is_array()) {
      problem(where + ": \"labels\" must be an array of names.");
      return labels;
    }
    for (const auto& label : node) {
      if (label.is_string() && !label.get<std::string>().empty())
        labels.push_back(label.get<std::string>());
      else
        problem(where + ": a label must be a non-empty text, found " + label.dump() + ".");
    }
    return labels;
  };

  if (auto labels = data.find("labels"); labels != data.end())
    c.labels_ = readLabels(*labels, "labels");

  if (auto groups = data.find("groups"); groups != data.end()) {
    if (!groups->is_array()) problem("\"groups\" must be an array.");
    // The array test is repeated in the loop condition so that a wrong node is reported once and
    // then gives no passes. An object also has a size(), but indexing it by number would throw.
    for (size_t i = 0; groups->is_array() && i < groups->size(); ++i) {
      const auto& g = (*groups)[i];
      const std::string where = "groups[" + std::to_string(i) + "]";
      auto folder = g.is_object() ? g.find("folder") : g.end();
      // The object test must stay first: for anything else folder is only an end iterator, which
      // must not be dereferenced.
      if (!g.is_object() || folder == g.end() || !folder->is_string()) {
        problem(where + ": a group needs {\"folder\": path below the content root}.");
        continue;
      }
      const std::string dir = folder->get<std::string>();
      // The check comes before the join below because joining a std::filesystem path with an
      // absolute one discards the left side, here the content root.
      if (!IsInsideRoot(dir)) {
        problem(where + ": the folder '" + dir + "' is not inside the content root.");
        continue;
      }
      std::error_code ec;
      const fs::path base = fs::path(contentRoot) / dir;
      if (!fs::is_directory(base, ec)) {
        problem(where + ": the folder '" + dir + "' does not exist.");
        continue;
      }
      std::vector<std::string> labels;
      if (auto l = g.find("labels"); l != g.end()) labels = readLabels(*l, where);
      const bool drop = g.value("dropExtension", false);
      const bool recursive = g.value("recursive", true);
      std::vector<std::string> extensions;
      if (auto e = g.find("extensions"); e != g.end() && e->is_array())
        for (const auto& x : *e)
          if (x.is_string()) extensions.push_back(x.get<std::string>());

      std::vector<std::string> files;
      // Paths are made relative to the content root, not to the group's folder, and get '/'
      // separators on every platform. The catalog file itself is passed over when a group covers
      // the root.
      auto visit = [&](const fs::directory_entry& item) {
        if (!item.is_regular_file()) return;
        std::string relative = fs::relative(item.path(), contentRoot, ec).generic_string();
        if (ec || relative == "catalog.json") return;
        files.push_back(std::move(relative));
      };
      if (recursive) {
        for (const auto& item : fs::recursive_directory_iterator(base, ec)) visit(item);
      } else {
        for (const auto& item : fs::directory_iterator(base, ec)) visit(item);
      }
      std::sort(files.begin(), files.end());  // one order on every machine
      for (auto& file : files) {
        // The filter looks at the name without a trailing ".json" but with its own extension,
        // whatever "dropExtension" says. So ".prefab" accepts "L_001.prefab.json", which is tested
        // as "L_001.prefab". An empty filter accepts every file.
        const std::string kept = AddressOfFile(file, false);
        if (!extensions.empty() &&
            std::none_of(extensions.begin(), extensions.end(),
                         [&](const std::string& x) { return EndsWith(kept, x); }))
          continue;
        CatalogEntry entry;
        // The address must be worked out before the next line moves the file name away. With
        // "dropExtension", "A.mat" and "A.prefab" both become "A"; the sorted order decides that
        // "A.mat" keeps the address and the other is reported by Add.
        entry.address = AddressOfFile(file, drop);
        entry.file = std::move(file);
        entry.labels = labels;
        entry.source = where;
        c.Add(std::move(entry));
      }
    }
  }

  if (auto entries = data.find("entries"); entries != data.end()) {
    if (!entries->is_array()) problem("\"entries\" must be an array.");
    for (size_t i = 0; entries->is_array() && i < entries->size(); ++i) {
      const auto& e = (*entries)[i];
      const std::string where = "entries[" + std::to_string(i) + "]";
      auto address = e.is_object() ? e.find("address") : e.end();
      if (!e.is_object() || address == e.end() || !address->is_string() ||
          address->get<std::string>().empty()) {
        // Without an address nothing could ever look the entry up, so it is skipped here instead
        // of being kept as a broken entry.
        problem(where + ": an entry needs {\"address\": text}; found " + e.dump() + ".");
        continue;
      }
      CatalogEntry entry;
      entry.address = address->get<std::string>();
      entry.source = where;
      if (auto l = e.find("labels"); l != e.end()) entry.labels = readLabels(*l, where);
      std::vector<std::string> candidates;
      if (auto file = e.find("file"); file != e.end()) {
        if (file->is_string())
          candidates.push_back(file->get<std::string>());
        else
          entry.error = "\"file\" must be a path below the content root.";
      } else {
        // The order is the priority, as the first existing file wins: "Game" is tried as "Game",
        // "Game.json" and "Game.prefab.json", while "Prop/A.prefab" gets only the first two.
        candidates = {entry.address, entry.address + ".json"};
        if (ExtensionOf(entry.address).empty())
          candidates.push_back(entry.address + ".prefab.json");
      }
      if (entry.error.empty()) {
        for (const auto& candidate : candidates) {
          // Explicit files and guessed candidates pass the same test before the disk is asked. A
          // failure ends the search, and its text keeps the "no file" message below from replacing
          // it.
          if (!IsInsideRoot(candidate)) {
            entry.error = "the file '" + candidate + "' is not inside the content root.";
            break;
          }
          if (IsFile(contentRoot, candidate)) {
            entry.file = candidate;
            break;
          }
        }
        if (entry.error.empty() && entry.file.empty())
          entry.error = "no file for the address '" + entry.address + "' (looked for " +
                        Join(candidates, ", ") + ").";
      }
      c.Add(std::move(entry));
    }
  }

  // Labels: carried ones must be declared, declared ones must be carried.
  std::set<std::string> declared(c.labels_.begin(), c.labels_.end());
  std::set<std::string> used;
  for (const auto& entry : c.entries_) {
    for (const auto& label : entry.labels) {
      // Labels of broken entries count as used too, so a missing file does not also make its label
      // look empty.
      used.insert(label);
      if (!declared.count(label)) {
        c.problems_.push_back(source + ": " + entry.source + ": the label '" + label + "' of '" +
                              entry.address + "' is not listed under \"labels\".");
        declared.insert(label);  // name each unknown label once
      }
    }
  }
  // This walks the labels as listed in the file, not the declared set, which by now also holds the
  // unknown ones added above.
  for (const auto& label : c.labels_) {
    if (!used.count(label))
      problem("the label '" + label + "' has no entry; loading it would fail.");
  }
  return c;
}

std::size_t ContentCatalog::CheckReferences() {
  const std::size_t before = problems_.size();
  for (const auto& entry : entries_) {
    // Broken entries were already reported by Add. The file name is tested, not the address, since
    // the address has usually lost its ".json".
    if (!entry.error.empty() || !EndsWith(entry.file, ".json")) continue;
    const std::string file = (fs::path(root_) / entry.file).string();
    nlohmann::json data;
    try {
      data = Detail::ReadJsonFile(file);
    } catch (const std::exception& e) {
      // An unreadable file costs one problem and the check goes on with the next entry.
      problems_.push_back(entry.file + " (" + entry.address + "): " + e.what());
      continue;
    }
    std::vector<AssetReference> references;
    Detail::CollectAddressReferences(data, references);
    for (const auto& reference : references) {
      // Only the first part of the split address is looked up, because the catalog knows whole
      // files and not the assets inside them. Find also returns broken entries, so a reference to
      // one adds no second problem.
      if (!Find(Detail::SplitSubAsset(reference.address).first))
        problems_.push_back(entry.file + " (" + entry.address + "): the reference to '" +
                            reference.address + "' names no address of the catalog.");
    }
  }
  return problems_.size() - before;
}

std::size_t ContentCatalog::RequireLabels(const std::vector<std::string>& labels) {
  const std::size_t before = problems_.size();
  for (const auto& label : labels)
    if (WithLabel(label).empty())
      problems_.push_back(source_ + ": the label '" + label +
                          "' that the game asks for has no entry.");
  return problems_.size() - before;
}

const CatalogEntry* ContentCatalog::Find(std::string_view address) const {
  // The key is copied into a std::string because the map's default hash takes no string_view. The
  // returned pointer goes into entries_ and is valid only while this catalog lives and its entries
  // stay unchanged.
  auto it = index_.find(std::string(address));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<const CatalogEntry*> ContentCatalog::WithLabel(std::string_view label) const {
  std::vector<const CatalogEntry*> found;
  for (const auto& entry : entries_)
    if (entry.HasLabel(label)) found.push_back(&entry);
  return found;
}

bool ContentCatalog::HasLabel(std::string_view label) const {
  if (std::find(labels_.begin(), labels_.end(), label) != labels_.end()) return true;
  // This second look finds labels that entries carry without being listed; Parse reports those but
  // leaves them on the entry.
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const CatalogEntry& e) { return e.HasLabel(label); });
}

}  // namespace QuarnEngine
