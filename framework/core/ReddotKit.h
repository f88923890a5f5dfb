// ReddotKit: the process-wide registry of red-dot paths (parent badge -> child paths), its JSON
// text, and the change notice ChangeReddotArg; Reddot: the badge component that shows or hides
// its children as its parent and path are lit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/system/Delegate.h"
#include "engine/system/Type.h"
#include "framework/core/IEventArgs.h"
#include "framework/core/YMonoBehaviour.h"
#include "framework/events/EasyEvent.h"

namespace TansyFrameWork {

struct ChangeReddotArg : Events::IEventArgs {
  ChangeReddotArg() = default;
  ChangeReddotArg(std::string parent, std::string path)
      : parent(std::move(parent)), path(std::move(path)) {}
  std::string parent;
  std::string path;
};

// Main thread only. Every add or remove that gets past its guards sends ChangeReddotArg through
// the event manager (silently when nobody listens), then raises onReddotPathChanged.
class ReddotKit {
 public:
  static constexpr const char* EmptyTextMessage = "读取数据为空,请检查字符串是否是正确的Json数据";

  ReddotKit() = delete;

  static void AddReddotPath(const std::string& parent, const std::string& path);
  static void AddReddotPath(const std::string& parent) { AddReddotPath(parent, ""); }
  static void AddReddotPaths(const std::string& parent, const std::vector<std::string>& paths);
  static void RemoveReddotPath(const std::string& parent, const std::string& path) {
    RemoveReddotPathInternal(parent, path);
  }
  // Drops the parent with all its paths.
  static void RemoveReddotPath(const std::string& parent) { RemoveReddotPathInternal(parent, ""); }
  static void RemoveReddotPathInternal(const std::string& parent, const std::string& path);
  // True when the parent lists the path; for an empty path, when the parent has any path.
  static bool IsReddotActive(const std::string& parent, const std::string& path);
  // The live list of the parent; System::KeyNotFoundException when it is not registered.
  static std::vector<std::string>& GetReddotPaths(const std::string& parent);
  static const std::map<std::string, std::vector<std::string>>& ReadOnlyReddotPath();
  static void Refresh(const std::string& parent, const std::string& path);

  // The registry as indented JSON (parent -> array of paths). After a failed
  // TryLoadPersistenceReddotPath and until the next change, the text that failed to load, so
  // that saving the registry does not overwrite the stored data with an empty one.
  static std::string ReddotPersistence();
  // Merges persisted text into the registry. System::NullReferenceException (EmptyTextMessage)
  // for empty text or the JSON literal null; the JSON reader's error for other bad text. The
  // registry is unchanged on failure.
  static void LoadPersistenceReddotPath(const std::string& persistence);
  // The start-up form: malformed text leaves the registry as it was, logs a warning and is
  // kept as ReddotPersistence until the next change. False when the text was refused.
  static bool TryLoadPersistenceReddotPath(const std::string& persistence);

  static EasyEvent<>& onReddotPathChanged();

  // Empties the registry (the engine reset does this; process-wide otherwise).
  static void Clear();
};

// The badge: lit (every direct child shown) when ReddotKit::IsReddotActive(parent, path).
// Listens for change notices while enabled. Main thread.
class Reddot : public YMonoBehaviour {
  SYSTEM_TYPE(Reddot, "TansyFrameWork.Reddot")

 public:
  static constexpr const char* EmptyParentMessage = "父级路径是不能为空的!";

  const std::string& ReddotParent() const { return parent; }
  // System::NullReferenceException for an empty value (nothing changes).
  void SetReddotParent(const std::string& value);
  const std::string& ReddotPath() const { return path; }
  void SetReddotPath(const std::string& value);

  void OnEnable() override;
  void OnDisable() override;
  void Refresh(ChangeReddotArg arg);
  void SetChileActive(bool active);
  void Remove() { ReddotKit::RemoveReddotPath(parent, path); }

  std::string parent;
  std::string path;
};

}  // namespace TansyFrameWork
