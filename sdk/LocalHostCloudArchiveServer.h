// The local cloud-archive store of channels without a server archive: key -> {version, content}
// entries kept as one JSON entry of the settings store and written through at every change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/SdkRecords.h"

namespace Plover {

struct CloudArchiveGetDateResult {
  std::string Key;
  std::int64_t Version = 0;
  std::string Content;
};

struct ArchiveKeyInfo {
  ArchiveKeyInfo() = default;
  ArchiveKeyInfo(std::string k, std::int64_t v) : key(std::move(k)), version(v) {}
  std::string key;
  std::int64_t version = 0;
};

struct CloudArchiveGetKeysResult {
  std::vector<ArchiveKeyInfo> KeyVersion;
};

class LocalHostCloudArchive {
 public:
  struct DataItem {
    std::string Key;
    std::int64_t Version = 0;
    std::string Content;
  };
  // Entries in insertion order.
  std::vector<DataItem> Data;

  DataItem* Find(const std::string& key);
  std::string ToJson() const;
  // Empty, blank or unreadable text gives an empty map; returns false for unreadable text.
  bool FromJson(const std::string& content);
};

class LocalHostCloudArchiveServer : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr const char* KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY =
      "PLOVER_SDK_KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY";
  // Where an unreadable stored archive is kept before the first write replaces it.
  static constexpr const char* KEY_UNREADABLE_BACKUP =
      "PLOVER_SDK_KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY_UNREADABLE_BACKUP";

  static QuarnEngine::Ref<LocalHostCloudArchiveServer> Instance();

  LocalHostCloudArchive Cloud;
  LocalHostCloudArchive Cache;
  float AutoSyncTime = 30.0f;
  bool IsRunning = false;
  bool Modify = false;
  float CurrentTime = 0.0f;

  void StartServer(float autoSyncTime);
  static void CopyData(const LocalHostCloudArchive& from, LocalHostCloudArchive& to);
  void SetData(const std::string& key, std::int64_t version, const std::string& content);
  void GetData(const std::string& key, Callback<const CloudArchiveGetDateResult&> success,
               Callback<const std::string&> fail = nullptr);
  void GetKeys(Callback<const CloudArchiveGetKeysResult&> success,
               Callback<const std::string&> fail = nullptr);
  void SaveCloudToPlayerPrefs();
  void UploadSync();
  void TryAutoUploadSync();
};

}  // namespace Plover
