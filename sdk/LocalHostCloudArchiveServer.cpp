/*
 * Simulates a cloud archive on the device: keyed, versioned entries live in the Cloud member and
 * are stored together as one JSON text in PlayerPrefs. StartServer loads that text and must come
 * before SetData, since a write replaces the whole stored entry with what Cloud holds. Reads are
 * answered from memory, and their callbacks run before the call returns.
 */
#include "sdk/LocalHostCloudArchiveServer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/XJson.h"

namespace Plover {

using QuarnEngine::PlayerPrefs;

namespace {
QuarnEngine::Ref<LocalHostCloudArchiveServer>& Current() {
  static QuarnEngine::Ref<LocalHostCloudArchiveServer> instance;
  return instance;
}
}  // namespace

// The pointer leads into the Data vector, so it is valid only until entries are added or the
// vector is replaced. Returns null for an unknown key.
LocalHostCloudArchive::DataItem* LocalHostCloudArchive::Find(const std::string& key) {
  for (auto& item : Data)
    if (item.Key == key) return &item;
  return nullptr;
}

// Entries become members of one object named by their key, so if a key occurred twice the later
// entry would win.
std::string LocalHostCloudArchive::ToJson() const {
  XJson::Json json = XJson::Json::object();
  for (const auto& item : Data)
    json[item.Key] =
        XJson::Json{{"Key", item.Key}, {"Version", item.Version}, {"Content", item.Content}};
  return XJson::ToJson(json);
}

// Blank text counts as a valid empty archive, as on a first start. On false Data is left empty,
// never half filled, because entries are gathered in a separate vector first. A missing "Key"
// falls back to the member name: {"a":{"Version":3}} gives key "a", version 3 and empty content.
bool LocalHostCloudArchive::FromJson(const std::string& content) {
  Data.clear();
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  XJson::Json json = XJson::Json::parse(content, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  std::vector<DataItem> items;
  try {
    for (auto& [key, value] : json.items()) {
      DataItem item;
      item.Key = value.value("Key", key);
      item.Version = value.value("Version", std::int64_t{0});
      item.Content = value.value("Content", std::string());
      items.push_back(std::move(item));
    }
  } catch (const XJson::Json::exception&) {
    return false;
  }
  Data = std::move(items);
  return true;
}

// Creates the component on first use; DontDestroyOnLoad keeps its object, and the archive in
// memory, across scene changes.
QuarnEngine::Ref<LocalHostCloudArchiveServer> LocalHostCloudArchiveServer::Instance() {
  auto& instance = Current();
  if (!instance) {
    auto object = QuarnEngine::GameObject::Create("本地云存档模拟");
    QuarnEngine::Object::DontDestroyOnLoad(object);
    instance = object->AddComponent<LocalHostCloudArchiveServer>();
  }
  return instance;
}

void LocalHostCloudArchiveServer::StartServer(float autoSyncTime) {
  const std::string stored =
      PlayerPrefs::GetString(KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY);
  if (!Cloud.FromJson(stored)) {
    // Keep the unreadable text aside: the next write replaces the entry.
    PlayerPrefs::SetString(KEY_UNREADABLE_BACKUP, stored);
    PlayerPrefs::Save();
    QuarnEngine::Debug::LogWarning(std::string("local cloud archive unreadable; kept under ") +
                                   KEY_UNREADABLE_BACKUP);
  }
  // After an unreadable text Cloud is empty, so both copies start out empty.
  CopyData(Cloud, Cache);
  CurrentTime = 0.0f;
  IsRunning = true;
  Modify = false;
  // Zero or a negative interval selects 5; for example -1 becomes 5 and 2.5 stays.
  AutoSyncTime = autoSyncTime <= 0.0f ? 5.0f : autoSyncTime;
}

void LocalHostCloudArchiveServer::CopyData(const LocalHostCloudArchive& from,
                                           LocalHostCloudArchive& to) {
  to.Data = from.Data;
}

// Overwrites an existing entry whatever its version, with no check that the new one is higher. The
// whole archive is saved at once, which is why no change is left pending in Modify.
void LocalHostCloudArchiveServer::SetData(const std::string& key, std::int64_t version,
                                          const std::string& content) {
  if (auto* item = Cloud.Find(key)) {
    item->Version = version;
    item->Content = content;
  } else {
    Cloud.Data.push_back({key, version, content});
  }
  Modify = false;
  SaveCloudToPlayerPrefs();
}

// An unknown key is no failure: success gets the key with version 0 and empty content. The fail
// callback is never used.
void LocalHostCloudArchiveServer::GetData(const std::string& key,
                                          Callback<const CloudArchiveGetDateResult&> success,
                                          Callback<const std::string&>) {
  CloudArchiveGetDateResult result{key, 0, ""};
  if (auto* item = Cloud.Find(key)) result = {item->Key, item->Version, item->Content};
  if (success) success(result);
}

// Lists keys with their versions but not the contents; an empty archive gives an empty list
// through success.
void LocalHostCloudArchiveServer::GetKeys(Callback<const CloudArchiveGetKeysResult&> success,
                                          Callback<const std::string&>) {
  CloudArchiveGetKeysResult result;
  for (const auto& item : Cloud.Data) result.KeyVersion.emplace_back(item.Key, item.Version);
  if (success) success(result);
}

void LocalHostCloudArchiveServer::SaveCloudToPlayerPrefs() {
  PlayerPrefs::SetString(KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY, Cloud.ToJson());
  PlayerPrefs::Save();
}

// Writes even when nothing is marked as changed, unlike TryAutoUploadSync, which saves only if
// Modify is set.
void LocalHostCloudArchiveServer::UploadSync() {
  SaveCloudToPlayerPrefs();
  Modify = false;
}

void LocalHostCloudArchiveServer::TryAutoUploadSync() {
  if (Modify) SaveCloudToPlayerPrefs();
  Modify = false;
}

}  // namespace Plover
