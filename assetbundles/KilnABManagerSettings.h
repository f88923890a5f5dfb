// The manager's settings asset "KilnABManagerSettings": profiles (server address and update
// mode of each project) sorted into groups, one group selected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

enum class UpdateMode { UPDATE = 0, LOCAL = 1 };
enum class LoadMode { AssetBundle = 0, Assets = 1 };
enum class ProjectsShowMode { Grid = 0, List = 1 };

struct Profile {
  Profile() = default;
  explicit Profile(std::string name) : name(std::move(name)) {}

  std::string name = "Default";
  std::string url;
  UpdateMode updateModel = UpdateMode::LOCAL;
  LoadMode loadMode = LoadMode::Assets;
  std::string ProjectName;
  std::string GroupName = "Default";
};

struct ProfileConfig {
  ProfileConfig() = default;
  explicit ProfileConfig(std::vector<Profile> profiles) : profiles(std::move(profiles)) {}
  std::vector<Profile> profiles;
};

// The file is "Resources/KilnABManagerSettings.asset.json" ("$type" "KilnABManagerSettings")
// with the fields below under their own names; profiles as objects with the Profile fields
// (enums as numbers). Main thread.
class KilnABManagerSettings : public QuarnEngine::ScriptableObject {
 public:
  static constexpr const char* kMissing = "配置缺失:KilnABManagerSettings!";

  KilnABManagerSettings() { Groups.push_back("Default"); }

  // The loaded settings (loaded once; a missing resource throws System::Exception
  // "配置缺失:KilnABManagerSettings!" and the next access tries again).
  static const QuarnEngine::Ref<KilnABManagerSettings>& Instances();

  int SelectIndex() const { return _selectIndex; }
  void SetSelectIndex(int value) { _selectIndex = value; }
  // Repairs an index past the end to 0 first.
  const std::string& CurrentGroup();
  // A new list on every access: the profiles of the current group, in order.
  std::vector<Profile*> CurrentProfiles();
  bool IsContainsProfileName(const std::string& name, const std::string& groupName) const;
  void Save() {}
  void SetTargetGroup(const std::string&) {}
  void SetTargetGroup(int) {}

  int _selectIndex = 0;
  std::vector<Profile> Profiles;
  std::vector<std::string> Groups;
  ProjectsShowMode ShowMode = ProjectsShowMode::Grid;
};

}  // namespace KilnABManager
