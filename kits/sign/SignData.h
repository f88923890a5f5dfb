// The sign-in kit's data: configuration assets (SignConfigDataBase), their days (SignData) and
// awards (SignAwardData), the display state of a day (SignType) and the loader role.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "framework/core/IResLoader.h"

namespace TansyFrameWork::Sign {

struct SignAwardData {
  std::string name;
  float value = 0;  // the game keeps ball ids here
};

// One day of a schedule.
class SignData {
 public:
  int32_t Id() const noexcept { return _id; }
  void SetId(int32_t id) noexcept { _id = id; }
  const std::string& Name() const noexcept { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Description() const noexcept { return _description; }
  void SetDescription(std::string description) { _description = std::move(description); }
  const std::vector<SignAwardData>& Awards() const noexcept { return _awards; }

  // Serialized fields (the asset file's member names).
  int32_t _id = 0;
  std::string _name;
  std::string _description;
  std::vector<SignAwardData> _awards;
};

// The display state of one day; the game's sign-in screen works it out.
enum class SignType : int32_t { Current = 0, Past = 1, Future = 2, UnLock = 3 };

// A sign-in configuration asset: "$type": "SignConfigDataBase" in an .asset.json file with the
// members id, maxDay and signDatas (each day: _id, _name, _description, _awards of name/value).
class SignConfigDataBase : public QuarnEngine::ScriptableObject {
 public:
  int32_t id = 0;
  int32_t maxDay = 0;
  std::vector<SignData> signDatas;

  // Makes the type known to the data-asset readers (done once, also by the kit's first use).
  static void Register();
};

using ISignLoader = IResLoader<SignConfigDataBase>;

}  // namespace TansyFrameWork::Sign
