// Settings-bound bindables of the store's native entries: construction reads, the built-in
// write-back writes and flushes.
#include "framework/core/BindablePropertyPlayerPrefs.h"

#include "engine/storage/PlayerPrefs.h"

namespace TansyFrameWork {

using QuarnEngine::PlayerPrefs;

// Loads a bindable's starting value from the settings store and saves each later change back under
// the same key. The constructors assign the value field directly, bypassing SetValue, so loading
// triggers no write-back. After that, changes reach the store through OnValueStored, which sets
// the entry before saving so that the flush includes it.
BindablePropertyPlayerPrefsByInteger::BindablePropertyPlayerPrefsByInteger(std::string key,
                                                                           int32_t value)
    : BindableProperty<int32_t>(value), key_(std::move(key)) {
  // The parameter hides the member of the same name, hence this->; key_ is read because key has
  // been moved from.
  this->value = PlayerPrefs::GetInt(key_, value);
}

void BindablePropertyPlayerPrefsByInteger::OnValueStored(const int32_t& newValue) {
  PlayerPrefs::SetInt(key_, newValue);
  PlayerPrefs::Save();
}

BindablePropertyPlayerPrefsByBoolan::BindablePropertyPlayerPrefsByBoolan(std::string key,
                                                                         bool value)
    : BindableProperty<bool>(value), key_(std::move(key)) {
  // The default is turned into 1 or 0 first, so a missing entry with default true returns 1 and
  // compares as true.
  this->value = PlayerPrefs::GetInt(key_, value ? 1 : 0) == 1;
}

void BindablePropertyPlayerPrefsByBoolan::OnValueStored(const bool& newValue) {
  PlayerPrefs::SetInt(key_, newValue ? 1 : 0);
  PlayerPrefs::Save();
}

BindablePropertyPlayerPrefsByFloat::BindablePropertyPlayerPrefsByFloat(std::string key, float value)
    : BindableProperty<float>(value), key_(std::move(key)) {
  this->value = PlayerPrefs::GetFloat(key_, value);
}

void BindablePropertyPlayerPrefsByFloat::OnValueStored(const float& newValue) {
  PlayerPrefs::SetFloat(key_, newValue);
  PlayerPrefs::Save();
}

BindablePropertyPlayerPrefsByString::BindablePropertyPlayerPrefsByString(std::string key,
                                                                         std::string value)
    : BindableProperty<std::string>(value), key_(std::move(key)) {
  // The base received a copy, so the parameter still holds the default here.
  this->value = PlayerPrefs::GetString(key_, value);
}

void BindablePropertyPlayerPrefsByString::OnValueStored(const std::string& newValue) {
  PlayerPrefs::SetString(key_, newValue);
  PlayerPrefs::Save();
}

}  // namespace TansyFrameWork
