// The game's configuration tables: the row types read from the "Table/" text resources, the
// typed tables (rows in file order and by id), the set of seven tables and its lazy holder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace Brace::Table {

class Tables;

// Rows are built from one JSON object each. Every key is required with its JSON type; a
// missing, null or mistyped key (or array element) throws System::SerializationException.
// Numbers become integers by dropping the fraction and floats by narrowing.
class BeanBase {
 public:
  virtual ~BeanBase() = default;
  virtual int32_t GetTypeId() const = 0;
  // Debug text "{ id:1,coin:100,...,}".
  virtual std::string ToString() const = 0;
  // Rows hold no references to other tables.
  void ResolveRef(const Tables&) const {}
};

// The string hash h = h * 31 + c over the name, wrapping at 32 bits.
constexpr int32_t TypeIdOf(const char* name) {
  uint32_t h = 0;
  for (; *name; ++name) h = h * 31u + static_cast<unsigned char>(*name);
  return static_cast<int32_t>(h);
}

class Ball : public BeanBase {
 public:
  explicit Ball(const nlohmann::ordered_json& node);
  static std::shared_ptr<const Ball> DeserializeBall(const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("Ball");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  std::string Name;
  bool IsSign;
  bool IsOpenRaces;
  bool IsOpenBox;
  bool IsDropball;
  int32_t UnlockType;  // 0 coins, 1 with a theme, 2 race-ladder award, 3 sign-in award
  int32_t UnlockPrice;
  std::string AssetName;
  int32_t SkinExpression;
  std::vector<std::string> MultiFollowSon;
  float GameViewScale;
};

class LanguageConfig : public BeanBase {
 public:
  explicit LanguageConfig(const nlohmann::ordered_json& node);
  static std::shared_ptr<const LanguageConfig> DeserializeLanguageConfig(
      const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("LanguageConfig");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  std::string Id;
  std::string Zh;
  std::string ZhHant;
  std::string En;
};

class LevelEndPos : public BeanBase {
 public:
  explicit LevelEndPos(const nlohmann::ordered_json& node);
  static std::shared_ptr<const LevelEndPos> DeserializeLevelEndPos(
      const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("LevelEndPos");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  std::string LevelName;
  float PositionX;
  float PositionY;
  float PositionZ;
};

class RaceRank : public BeanBase {
 public:
  explicit RaceRank(const nlohmann::ordered_json& node);
  static std::shared_ptr<const RaceRank> DeserializeRaceRank(const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("RaceRank");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  int32_t Coin;
  int32_t Ticket;
  int32_t Rank;
  float GameViewScale;
};

class SkyBox : public BeanBase {
 public:
  explicit SkyBox(const nlohmann::ordered_json& node);
  static std::shared_ptr<const SkyBox> DeserializeSkyBox(const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("SkyBox");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  std::string Name;
  bool IsUnlock;
  int32_t UnlockBallId;
  int32_t UnlockLevel;
  std::string TextureName;
};

class SkyBoxNewUser : public BeanBase {
 public:
  explicit SkyBoxNewUser(const nlohmann::ordered_json& node);
  static std::shared_ptr<const SkyBoxNewUser> DeserializeSkyBoxNewUser(
      const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("SkyBoxNewUser");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  std::vector<int32_t> SkyboxSort;
};

class Turntable : public BeanBase {
 public:
  explicit Turntable(const nlohmann::ordered_json& node);
  static std::shared_ptr<const Turntable> DeserializeTurntable(const nlohmann::ordered_json& node);
  static constexpr int32_t __ID__ = TypeIdOf("Turntable");
  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id;
  std::string Name;
  int32_t AwardType;
  int32_t AwardNum;
};

namespace Detail {
// Fails with System::ArgumentException (duplicate id) or System::KeyNotFoundException.
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowKeyNotFound();
[[noreturn]] void ThrowNotAnObject();
}  // namespace Detail

// A table of rows of type R keyed by K. Built from an array (or an object, whose values are the
// rows in file order); any other top-level node gives an empty table. A non-object element
// throws System::SerializationException, a repeated id System::ArgumentException.
template <class K, class R>
class TableOf {
 public:
  using RowPtr = std::shared_ptr<const R>;

  explicit TableOf(const nlohmann::ordered_json& node) {
    const bool rows = node.is_array() || node.is_object();
    const std::size_t count = rows ? node.size() : 0;
    _dataList.reserve(count);
    _dataMap.reserve(count);
    if (!rows) return;
    for (const auto& element : node) {
      if (!element.is_object()) Detail::ThrowNotAnObject();
      auto row = std::make_shared<const R>(element);
      _dataList.push_back(row);
      if (!_dataMap.emplace(row->Id, row).second) Detail::ThrowDuplicateKey();
    }
  }

  const std::unordered_map<K, RowPtr>& DataMap() const noexcept { return _dataMap; }
  const std::vector<RowPtr>& DataList() const noexcept { return _dataList; }

  // The row of `id`; an absent id throws System::KeyNotFoundException.
  const R& Get(const K& id) const {
    const auto it = _dataMap.find(id);
    if (it == _dataMap.end()) Detail::ThrowKeyNotFound();
    return *it->second;
  }
  const R& operator[](const K& id) const { return Get(id); }
  // The row of `id`, or null.
  RowPtr GetOrDefault(const K& id) const {
    const auto it = _dataMap.find(id);
    return it == _dataMap.end() ? nullptr : it->second;
  }
  // Rows hold no references to other tables: nothing to resolve.
  void ResolveRef(const Tables& tables) {
    for (const auto& row : _dataList) row->ResolveRef(tables);
  }

 private:
  std::unordered_map<K, RowPtr> _dataMap;
  std::vector<RowPtr> _dataList;
};

class TbBall : public TableOf<int32_t, Ball> {
  using TableOf::TableOf;
};
class TbLanguageConfig : public TableOf<std::string, LanguageConfig> {
  using TableOf::TableOf;
};
class TbLevelEndPos : public TableOf<int32_t, LevelEndPos> {
  using TableOf::TableOf;
};
class TbRaceRank : public TableOf<int32_t, RaceRank> {
  using TableOf::TableOf;
};
class TbSkyBox : public TableOf<int32_t, SkyBox> {
  using TableOf::TableOf;
};
class TbSkyBoxNewUser : public TableOf<int32_t, SkyBoxNewUser> {
  using TableOf::TableOf;
};
class TbTurntable : public TableOf<int32_t, Turntable> {
  using TableOf::TableOf;
};

// The seven tables, loaded in a fixed order by a file loader (file name -> parsed node). A
// failure of any file passes through the constructor.
class Tables {
 public:
  using Loader = std::function<nlohmann::ordered_json(const std::string& file)>;
  // The file names in load order.
  static const std::vector<std::string>& FileNames();

  explicit Tables(const Loader& loader);

  const Brace::Table::TbBall& TbBall() const noexcept { return *tbBall_; }
  const Brace::Table::TbLanguageConfig& TbLanguageConfig() const noexcept {
    return *tbLanguageConfig_;
  }
  const Brace::Table::TbLevelEndPos& TbLevelEndPos() const noexcept { return *tbLevelEndPos_; }
  const Brace::Table::TbRaceRank& TbRaceRank() const noexcept { return *tbRaceRank_; }
  const Brace::Table::TbSkyBox& TbSkyBox() const noexcept { return *tbSkyBox_; }
  const Brace::Table::TbSkyBoxNewUser& TbSkyBoxNewUser() const noexcept {
    return *tbSkyBoxNewUser_;
  }
  const Brace::Table::TbTurntable& TbTurntable() const noexcept { return *tbTurntable_; }

  void ResolveRef();

 private:
  std::unique_ptr<Brace::Table::TbBall> tbBall_;
  std::unique_ptr<Brace::Table::TbLanguageConfig> tbLanguageConfig_;
  std::unique_ptr<Brace::Table::TbLevelEndPos> tbLevelEndPos_;
  std::unique_ptr<Brace::Table::TbRaceRank> tbRaceRank_;
  std::unique_ptr<Brace::Table::TbSkyBox> tbSkyBox_;
  std::unique_ptr<Brace::Table::TbSkyBoxNewUser> tbSkyBoxNewUser_;
  std::unique_ptr<Brace::Table::TbTurntable> tbTurntable_;
};

}  // namespace Brace::Table

namespace Game {

// Holds the one loaded Tables of the process. The first read of Instance() loads the seven
// "Table/" + name text resources; a failed load throws to the caller, keeps nothing and is
// started again from the first file by the next read. Main thread.
class TableManager {
 public:
  static const Brace::Table::Tables& Instance();
  // The text resource "Table/" + file parsed as JSON; a missing resource throws
  // System::NullReferenceException, unparsable text the parser's error.
  static nlohmann::ordered_json LoadFile(const std::string& file);
  // Forgets the loaded tables (tests and tools that switch content roots).
  static void Reset();

 private:
  static std::unique_ptr<Brace::Table::Tables>& Slot();
};

}  // namespace Game
