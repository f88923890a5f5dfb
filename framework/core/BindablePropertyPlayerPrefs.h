// Settings-bound bindables: bindable values whose value lives in the engine's settings store
// (PlayerPrefs) under the caller's key: int, truth, float and text in the store's native
// entries, any other T as JSON text (BindablePropertyPlayerPrefs<T>).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/storage/PlayerPrefs.h"
#include "framework/core/BindableProperty.h"

namespace TansyFrameWork {

// Common rules of the five variants:
//  - Construction stores the default, then reads the entry under the key (the default as the
//    store's fallback) without telling anybody; nothing is written at construction, so a key
//    never changed has no entry until the first change.
//  - Reading, writing, comparing and notifying are those of BindableProperty<T>: an equal write
//    writes nothing and does not flush.
//  - The write-back (set the entry, then flush the store once) is part of the bindable itself:
//    it runs on every announced change before any handler, and no token release and no
//    UnRegisterAllEvent can remove it, so an owner closing a screen never stops the saving.
//  - The key is used exactly as given; nothing checks that two bindables use different keys
//    (each reads the entry at its construction and keeps its own value in memory).
// Threads: main thread only (the store is used there).

class BindablePropertyPlayerPrefsByInteger : public BindableProperty<int32_t> {
 public:
  BindablePropertyPlayerPrefsByInteger(std::string key, int32_t value);

 protected:
  void OnValueStored(const int32_t& newValue) override;

 private:
  std::string key_;
};

// The entry is an int: true exactly when it equals 1 (any other number reads false); written
// as 1 or 0.
class BindablePropertyPlayerPrefsByBoolan : public BindableProperty<bool> {
 public:
  BindablePropertyPlayerPrefsByBoolan(std::string key, bool value);

 protected:
  void OnValueStored(const bool& newValue) override;

 private:
  std::string key_;
};

class BindablePropertyPlayerPrefsByFloat : public BindableProperty<float> {
 public:
  BindablePropertyPlayerPrefsByFloat(std::string key, float value);

 protected:
  void OnValueStored(const float& newValue) override;

 private:
  std::string key_;
};

class BindablePropertyPlayerPrefsByString : public BindableProperty<std::string> {
 public:
  BindablePropertyPlayerPrefsByString(std::string key, std::string value);

 protected:
  void OnValueStored(const std::string& newValue) override;

 private:
  std::string key_;
};

// Any other T, kept as indented JSON text (two-space indentation) of the JSON writer. A stored
// text that cannot be read back as a T makes the construction fail with the JSON reader's
// error. Instantiate it where <nlohmann/json.hpp> and T's to_json/from_json are visible (the
// JSON type is a template parameter so that this header needs only the forward declarations).
template <typename T, typename Json = nlohmann::json>
class BindablePropertyPlayerPrefs : public BindableProperty<T> {
 public:
  BindablePropertyPlayerPrefs(std::string key, T value)
      : BindableProperty<T>(std::move(value)), key_(std::move(key)) {
    std::string fallback = ToJsonText(this->value);
    std::string stored = QuarnEngine::PlayerPrefs::GetString(key_, fallback);
    this->value = Json::parse(stored).template get<T>();
  }

 protected:
  void OnValueStored(const T& newValue) override {
    QuarnEngine::PlayerPrefs::SetString(key_, ToJsonText(newValue));
    QuarnEngine::PlayerPrefs::Save();
  }

 private:
  static std::string ToJsonText(const T& value) { return Json(value).dump(2); }

  std::string key_;
};

}  // namespace TansyFrameWork
