// The settings asset: loading, groups and profiles.
#include "assetbundles/KilnABManagerSettings.h"

#include <mutex>

#include "engine/assets/DataAssetJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

namespace {

// Loads the settings asset on first access and answers which group and profiles are selected.
// Instances registers the type once and then fills the slot from Resources; the reset hook empties
// the slot, so the next access loads again. The from_json functions fill the objects through Read,
// which leaves a field alone when its key is missing or null, so the defaults of the structs
// survive a partial file.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& into) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(into);
}

void from_json(const nlohmann::json& j, Profile& p) {
  Read(j, "name", p.name);
  Read(j, "url", p.url);
  // The enums are stored as numbers; starting from the current values keeps the defaults when a
  // key is missing.
  int update = static_cast<int>(p.updateModel), load = static_cast<int>(p.loadMode);
  Read(j, "updateModel", update);
  Read(j, "loadMode", load);
  p.updateModel = static_cast<UpdateMode>(update);
  p.loadMode = static_cast<LoadMode>(load);
  Read(j, "ProjectName", p.ProjectName);
  Read(j, "GroupName", p.GroupName);
}

QuarnEngine::Ref<KilnABManagerSettings>& Slot() {
  static QuarnEngine::Ref<KilnABManagerSettings>* slot = [] {
    auto* made = new QuarnEngine::Ref<KilnABManagerSettings>();
    // The hook itself calls Slot, so it must not run before this initialiser has returned.
    QuarnEngine::Engine::AddResetHook([] { Slot() = nullptr; });
    return made;
  }();
  return *slot;
}

}  // namespace

void from_json(const nlohmann::json& j, KilnABManagerSettings& s) {
  Read(j, "_selectIndex", s._selectIndex);
  // CurrentGroup repairs an index past the end but not a negative one, so a negative index from
  // the file is reset here.
  if (s._selectIndex < 0) s._selectIndex = 0;
  if (auto it = j.find("Profiles"); it != j.end() && it->is_array()) {
    s.Profiles.clear();
    for (const auto& p : *it) {
      Profile profile;
      from_json(p, profile);
      s.Profiles.push_back(std::move(profile));
    }
  }
  Read(j, "Groups", s.Groups);
  // An empty "Groups" array replaces the constructor's "Default", so it is put back: CurrentGroup
  // needs at least one entry for index 0.
  if (s.Groups.empty()) s.Groups.push_back("Default");
  int show = static_cast<int>(s.ShowMode);
  Read(j, "ShowMode", show);
  s.ShowMode = static_cast<ProjectsShowMode>(show);
}

const QuarnEngine::Ref<KilnABManagerSettings>& KilnABManagerSettings::Instances() {
  static std::once_flag once;
  std::call_once(
      once, [] { QuarnEngine::RegisterDataAsset<KilnABManagerSettings>("KilnABManagerSettings"); });
  auto& slot = Slot();
  if (!slot) {
    slot = QuarnEngine::Resources::Load<KilnABManagerSettings>("KilnABManagerSettings");
    if (!slot) throw System::Exception(kMissing);
  }
  return slot;
}

const std::string& KilnABManagerSettings::CurrentGroup() {
  // With three groups, an index of 5 becomes 0, and the repaired value stays in the object.
  if (_selectIndex >= static_cast<int>(Groups.size())) _selectIndex = 0;
  return Groups.at(static_cast<size_t>(_selectIndex));
}

std::vector<Profile*> KilnABManagerSettings::CurrentProfiles() {
  std::string group = CurrentGroup();
  std::vector<Profile*> list;
  // The pointers lead into Profiles itself, so edits through them reach the settings, but adding
  // or removing a profile can leave them dangling.
  for (Profile& p : Profiles)
    if (p.GroupName == group) list.push_back(&p);
  return list;
}

bool KilnABManagerSettings::IsContainsProfileName(const std::string& name,
                                                  const std::string& groupName) const {
  for (const Profile& p : Profiles)
    if (p.name == name && p.GroupName == groupName) return true;
  return false;
}

}  // namespace KilnABManager
