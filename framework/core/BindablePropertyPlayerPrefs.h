// Settings-bound bindables: bindable values whose value lives in the engine's settings store
// (PlayerPrefs) under the caller's key: int, truth, float and text in the store's native
// entries, any other T as JSON text (BindablePropertyPlayerPrefs<T>).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/storage/PlayerPrefs.h"
#include "framework/collections/ElementTraits.h"
#include "framework/core/BindableProperty.h"
#include "framework/core/SerializationTool.h"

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

// Any other T, kept as SerializationTool's indented JSON text (a date-time as its ISO text with
// its kind). A stored text that cannot be read back as a T makes the construction fail with
// JsonReaderException. A change is written before it is held: when writing fails (the value
// cannot be made JSON, or the store fails), the error reaches the caller with the old value still
// held, the store unchanged and no handler told. Text that is not valid UTF-8 is written with
// U+FFFD in place of the broken bytes (the value held keeps its bytes).
template <typename T>
class BindablePropertyPlayerPrefs : public BindableProperty<T> {
 public:
  BindablePropertyPlayerPrefs(std::string key, T value)
      : BindableProperty<T>(std::move(value)), key_(std::move(key)) {
    const std::string fallback = SerializationTool::SerializedObject(this->value);
    this->value = SerializationTool::DeserializedObject<T>(
        QuarnEngine::PlayerPrefs::GetString(key_, fallback));
  }

  void SetValue(T newValue) override {
    if (DefaultEquals(this->value, newValue)) return;
    if (IsEmptyValue(newValue)) {  // held in memory only, as every bindable does with null
      this->value = std::move(newValue);
      return;
    }
    QuarnEngine::PlayerPrefs::SetString(key_, SerializationTool::SerializedObject(newValue));
    QuarnEngine::PlayerPrefs::Save();
    this->value = std::move(newValue);
    this->onValueChange->SendEvent(this->value);
  }

 private:
  std::string key_;
};

}  // namespace TansyFrameWork
