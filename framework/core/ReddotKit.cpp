// ReddotKit and Reddot.
#include "framework/core/ReddotKit.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/system/Exceptions.h"
#include "framework/core/EventManager.h"
#include "framework/core/SerializationTool.h"

namespace TansyFrameWork {

namespace {

// Holds the red-dot registry, a map from parent to path list, and the badges that mirror it. Adds
// and removes that pass their guards end in Changed, which drops any refused text, sends
// ChangeReddotArg and then raises the change event. Enabled badges answer the notice by asking
// IsReddotActive again. Loading parses the whole text first and then feeds the ordinary add path,
// so merged entries send the same notices.
struct Registry {
  std::map<std::string, std::vector<std::string>> paths;
  std::optional<std::string> preserved;  // refused stored text, kept until a change
  EasyEvent<> changed;
};

Registry& Reg() {
  // Never deleted, so the pointer held by the reset hook stays valid. The hook empties the data
  // but keeps the subscribers of changed, and sends no notice.
  static Registry* registry = [] {
    auto* made = new Registry();
    QuarnEngine::Engine::AddResetHook([made] {
      made->paths.clear();
      made->preserved.reset();
    });
    return made;
  }();
  return *registry;
}

void Changed(const std::string& parent, const std::string& path) {
  // Goes first, so a listener that saves during the notice gets the registry and not the refused
  // text.
  Reg().preserved.reset();
  ReddotKit::Refresh(parent, path);
  Reg().changed.SendEvent();
}

}  // namespace

EasyEvent<>& ReddotKit::onReddotPathChanged() {
  return Reg().changed;
}

void ReddotKit::Clear() {
  Reg().paths.clear();
  Reg().preserved.reset();
}

// An empty path registers the parent with an empty list, which leaves it unlit but still sends a
// notice. Adding "a" twice under "Mail" sends one notice, because the second call returns at the
// duplicate check.
void ReddotKit::AddReddotPath(const std::string& parent, const std::string& path) {
  if (parent.empty()) return;
  auto& paths = Reg().paths;
  auto found = paths.find(parent);
  if (found == paths.end()) {
    found = paths.emplace(parent, std::vector<std::string>{}).first;
  } else if (std::find(found->second.begin(), found->second.end(), path) != found->second.end()) {
    return;
  }
  if (!path.empty()) found->second.push_back(path);
  Changed(parent, path);
}

void ReddotKit::AddReddotPaths(const std::string& parent, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) AddReddotPath(parent, path);
}

void ReddotKit::RemoveReddotPathInternal(const std::string& parent, const std::string& path) {
  if (parent.empty()) return;
  auto& paths = Reg().paths;
  // After this erase the lookup below misses, so control falls through to the notice. An unknown
  // parent takes the same route and is announced too; only a path missing from a registered parent
  // returns silently. Removing the last path keeps the parent with an empty list.
  if (path.empty()) paths.erase(parent);
  if (auto found = paths.find(parent); found != paths.end()) {
    auto& list = found->second;
    auto at = std::find(list.begin(), list.end(), path);
    if (at == list.end()) return;
    list.erase(at);
  }
  Changed(parent, path);
}

bool ReddotKit::IsReddotActive(const std::string& parent, const std::string& path) {
  if (parent.empty()) return false;
  auto found = Reg().paths.find(parent);
  if (found == Reg().paths.end() || found->second.empty()) return false;
  for (const std::string& entry : found->second)
    if (entry == path) return true;
  // Reached with a non-empty list and no match. With "Mail" holding only "a", an empty path gives
  // true and "b" gives false.
  return path.empty();
}

// Edits made through this reference bypass Changed: no notice is sent and preserved text stays.
// The reference dies when the parent is erased.
std::vector<std::string>& ReddotKit::GetReddotPaths(const std::string& parent) {
  auto found = Reg().paths.find(parent);
  if (found == Reg().paths.end())
    throw System::KeyNotFoundException("The given key '" + parent +
                                       "' was not present in the dictionary.");
  return found->second;
}

const std::map<std::string, std::vector<std::string>>& ReddotKit::ReadOnlyReddotPath() {
  return Reg().paths;
}

void ReddotKit::Refresh(const std::string& parent, const std::string& path) {
  EventManager::SendEvent<ChangeReddotArg>(ChangeReddotArg{parent, path}, false);
}

std::string ReddotKit::ReddotPersistence() {
  if (Reg().preserved) return *Reg().preserved;
  nlohmann::json json = nlohmann::json::object();
  // A parent without paths is written as an empty array, which loading skips, so it does not
  // survive a save and load.
  for (const auto& [parent, paths] : Reg().paths) json[parent] = paths;
  return SerializationTool::SerializedObject(json, Formatting::Indented);
}

void ReddotKit::LoadPersistenceReddotPath(const std::string& persistence) {
  using Map = std::map<std::string, std::optional<std::vector<std::string>>>;
  bool empty = persistence.empty();
  // Filled completely before the registry is touched. In {"Mail":["a"],"Shop":5} the 5 throws, and
  // "Mail" is not added either.
  Map parsed;
  if (!empty) {
    nlohmann::json json = SerializationTool::Parse(persistence);
    if (json.is_null()) {
      empty = true;
    } else {
      try {
        if (!json.is_object()) throw JsonReaderException("The red-dot text is not a JSON object.");
        for (const auto& [parent, value] : json.items()) {
          // A null list counts as a parent without paths and does not fail the whole load.
          if (value.is_null()) {
            parsed[parent] = std::nullopt;
            continue;
          }
          parsed[parent] = value.get<std::vector<std::string>>();
        }
      } catch (const nlohmann::json::exception& e) {
        throw JsonReaderException(e.what());
      }
    }
  }
  if (empty) throw System::NullReferenceException(EmptyTextMessage);
  for (const auto& [parent, list] : parsed)
    if (list && !list->empty()) AddReddotPaths(parent, *list);
}

bool ReddotKit::TryLoadPersistenceReddotPath(const std::string& persistence) {
  try {
    LoadPersistenceReddotPath(persistence);
    return true;
  } catch (const std::exception& e) {
    Reg().preserved = persistence;
    QuarnEngine::Debug::LogWarning(std::string("红点数据读取失败,保留原数据直到下一次修改: ") +
                                   e.what());
    return false;
  }
}

// ------------------------------------------------------------------------------------ Reddot
void Reddot::SetReddotParent(const std::string& value) {
  if (value.empty()) throw System::NullReferenceException(EmptyParentMessage);
  parent = value;
  Refresh({});
}

void Reddot::SetReddotPath(const std::string& value) {
  path = value;
  Refresh({});
}

void Reddot::OnEnable() {
  Refresh({});
  EventManager::AddListener<ChangeReddotArg>(
      System::Action<ChangeReddotArg>(this, &Reddot::Refresh));
}

void Reddot::OnDisable() {
  EventManager::RemoveListener<ChangeReddotArg>(
      System::Action<ChangeReddotArg>(this, &Reddot::Refresh));
}

// The argument is ignored: the badge recomputes from its own parent and path on every notice,
// whichever entry changed. That is why the setters can pass an empty one.
void Reddot::Refresh(ChangeReddotArg) {
  SetChileActive(ReddotKit::IsReddotActive(parent, path));
}

// Switches the direct children only. The badge's own object is left alone, so going dark does not
// stop it from listening.
void Reddot::SetChileActive(bool active) {
  QuarnEngine::Ref<QuarnEngine::Transform> self = transform();
  for (int32_t i = 0; i < self->childCount(); ++i) {
    QuarnEngine::Ref<QuarnEngine::Transform> child = self->GetChild(i);
    if (child) child->gameObject()->SetActive(active);
  }
}

}  // namespace TansyFrameWork
