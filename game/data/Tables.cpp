// Row readers with strict keys and JSON types, the debug texts, and the tables' loading.
#include "game/data/Tables.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/system/Exceptions.h"

namespace Brace::Table {

namespace {

using Node = nlohmann::ordered_json;

// The message is empty, so a caller learns that some row was refused but not which key or file.
// The strict readers below and ThrowNotAnObject share this one exit.
[[noreturn]] void Fail() {
  throw System::SerializationException("");
}

// Tells a missing key apart from a present one only. A key holding null passes here and is refused
// by the caller's type check. The reference points into the row, so it must not outlive the parsed
// node.
const Node& Field(const Node& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) Fail();
  return *it;
}

// Accepts whole and fractional JSON numbers alike, since a table export may write 5 as 5.0.
// Strings such as "5" are refused, not converted.
int32_t AsInt(const Node& node) {
  if (!node.is_number()) Fail();
  if (node.is_number_integer()) return static_cast<int32_t>(node.get<int64_t>());
  if (node.is_number_unsigned()) return static_cast<int32_t>(node.get<uint64_t>());
  // The fraction is dropped toward zero before the range test: 3.9 gives 3, -3.9 gives -3, and
  // 2147483647.5 still fits while 2147483648.0 fails. The test is written as a negated "in range",
  // so a NaN, which compares false, fails too.
  const double value = std::trunc(node.get<double>());
  // A value outside the integer range has no integer field value.
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max()))
    Fail();
  return static_cast<int32_t>(value);
}

int32_t Int(const Node& row, const char* key) {
  return AsInt(Field(row, key));
}

// A whole number is accepted as well, so 1 reads as 1.0f. The value is read as a double first and
// may lose digits when narrowed.
float Float(const Node& row, const char* key) {
  const Node& node = Field(row, key);
  if (!node.is_number()) Fail();
  return static_cast<float>(node.get<double>());
}

// Only JSON true and false pass; 0, 1 and the text "true" fail the row.
bool Bool(const Node& row, const char* key) {
  const Node& node = Field(row, key);
  if (!node.is_boolean()) Fail();
  return node.get<bool>();
}

// An empty string is a valid value here; only a node of another type fails.
std::string Text(const Node& row, const char* key) {
  const Node& node = Field(row, key);
  if (!node.is_string()) Fail();
  return node.get<std::string>();
}

// An empty array gives an empty list, but the key must still be present. One element that is not a
// string fails the whole row, so no partial list reaches a caller.
std::vector<std::string> Texts(const Node& row, const char* key) {
  const Node& node = Field(row, key);
  if (!node.is_array()) Fail();
  std::vector<std::string> out;
  out.reserve(node.size());
  for (const auto& element : node) {
    if (!element.is_string()) Fail();
    out.push_back(element.get<std::string>());
  }
  return out;
}

// Elements follow the same rules as single integer fields, so [1, 2.7] gives 1 and 2. The order of
// the array is kept.
std::vector<int32_t> Ints(const Node& row, const char* key) {
  const Node& node = Field(row, key);
  if (!node.is_array()) Fail();
  std::vector<int32_t> out;
  out.reserve(node.size());
  for (const auto& element : node) out.push_back(AsInt(element));
  return out;
}

// fmt would print a bool as true or false in lower case; the debug texts use the capitalised
// words.
const char* BoolText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

namespace Detail {
// The throwing helpers are defined here so that the TableOf template in the header can fail
// without pulling in the exception types.
void ThrowDuplicateKey() {
  throw System::ArgumentException("An item with the same key has already been added.");
}
void ThrowKeyNotFound() {
  throw System::KeyNotFoundException("The given key was not present in the dictionary.");
}
// A row that is not an object fails with the same exception as a row with a bad field, so callers
// can handle both in one place.
void ThrowNotAnObject() {
  Fail();
}
}  // namespace Detail

// ------------------------------------------------------------------ rows

Ball::Ball(const Node& node)
    : Id(Int(node, "id")),
      Name(Text(node, "name")),
      IsSign(Bool(node, "is_sign")),
      IsOpenRaces(Bool(node, "is_openRaces")),
      IsOpenBox(Bool(node, "is_openBox")),
      IsDropball(Bool(node, "is_dropball")),
      UnlockType(Int(node, "unlock_type")),
      UnlockPrice(Int(node, "unlock_price")),
      AssetName(Text(node, "asset_name")),
      SkinExpression(Int(node, "skin_expression")),
      MultiFollowSon(Texts(node, "multi_follow_son")),
      GameViewScale(Float(node, "game_view_scale")) {}

// An exception from a field reader passes through, so a returned pointer is never null. TableOf
// does not come through here: it constructs its rows directly.
std::shared_ptr<const Ball> Ball::DeserializeBall(const Node& node) {
  return std::make_shared<const Ball>(node);
}

// Doubled braces are fmt escapes for single ones, and each field ends with a comma, the last
// included. MultiFollowSon is printed as a fixed type name, so its contents do not show in the
// text.
std::string Ball::ToString() const {
  return fmt::format(
      "{{ id:{},name:{},isSign:{},isOpenRaces:{},isOpenBox:{},isDropball:{},unlockType:{},"
      "unlockPrice:{},assetName:{},skinExpression:{},multiFollowSon:System.String[],"
      "gameViewScale:{},}}",
      Id, Name, BoolText(IsSign), BoolText(IsOpenRaces), BoolText(IsOpenBox), BoolText(IsDropball),
      UnlockType, UnlockPrice, AssetName, SkinExpression, GameViewScale);
}

// The id is text here, not a number, which is why TbLanguageConfig is keyed by std::string. A
// numeric id in the file fails the row.
LanguageConfig::LanguageConfig(const Node& node)
    : Id(Text(node, "id")),
      Zh(Text(node, "zh")),
      ZhHant(Text(node, "zh_hant")),
      En(Text(node, "en")) {}

std::shared_ptr<const LanguageConfig> LanguageConfig::DeserializeLanguageConfig(const Node& node) {
  return std::make_shared<const LanguageConfig>(node);
}

std::string LanguageConfig::ToString() const {
  return fmt::format("{{ id:{},zh:{},zhHant:{},en:{},}}", Id, Zh, ZhHant, En);
}

LevelEndPos::LevelEndPos(const Node& node)
    : Id(Int(node, "id")),
      LevelName(Text(node, "levelName")),
      PositionX(Float(node, "positionX")),
      PositionY(Float(node, "positionY")),
      PositionZ(Float(node, "positionZ")) {}

std::shared_ptr<const LevelEndPos> LevelEndPos::DeserializeLevelEndPos(const Node& node) {
  return std::make_shared<const LevelEndPos>(node);
}

std::string LevelEndPos::ToString() const {
  return fmt::format("{{ id:{},levelName:{},positionX:{},positionY:{},positionZ:{},}}", Id,
                     LevelName, PositionX, PositionY, PositionZ);
}

RaceRank::RaceRank(const Node& node)
    : Id(Int(node, "id")),
      Coin(Int(node, "coin")),
      Ticket(Int(node, "ticket")),
      Rank(Int(node, "rank")),
      GameViewScale(Float(node, "game_view_scale")) {}

std::shared_ptr<const RaceRank> RaceRank::DeserializeRaceRank(const Node& node) {
  return std::make_shared<const RaceRank>(node);
}

std::string RaceRank::ToString() const {
  return fmt::format("{{ id:{},coin:{},ticket:{},rank:{},gameViewScale:{},}}", Id, Coin, Ticket,
                     Rank, GameViewScale);
}

SkyBox::SkyBox(const Node& node)
    : Id(Int(node, "id")),
      Name(Text(node, "name")),
      IsUnlock(Bool(node, "is_unlock")),
      UnlockBallId(Int(node, "unlock_ball_Id")),
      UnlockLevel(Int(node, "unlock_level")),
      TextureName(Text(node, "texture_name")) {}

std::shared_ptr<const SkyBox> SkyBox::DeserializeSkyBox(const Node& node) {
  return std::make_shared<const SkyBox>(node);
}

std::string SkyBox::ToString() const {
  return fmt::format(
      "{{ id:{},name:{},isUnlock:{},unlockBallId:{},unlockLevel:{},textureName:{},}}", Id, Name,
      BoolText(IsUnlock), UnlockBallId, UnlockLevel, TextureName);
}

SkyBoxNewUser::SkyBoxNewUser(const Node& node)
    : Id(Int(node, "id")), SkyboxSort(Ints(node, "skybox_sort")) {}

std::shared_ptr<const SkyBoxNewUser> SkyBoxNewUser::DeserializeSkyBoxNewUser(const Node& node) {
  return std::make_shared<const SkyBoxNewUser>(node);
}

// SkyboxSort appears only as a type name; read the field itself to see the ids.
std::string SkyBoxNewUser::ToString() const {
  return fmt::format("{{ id:{},skyboxSort:System.Int32[],}}", Id);
}

// The award keys are in camel case, while Ball and SkyBox use underscores. Changing either side
// alone makes each row fail to load.
Turntable::Turntable(const Node& node)
    : Id(Int(node, "id")),
      Name(Text(node, "name")),
      AwardType(Int(node, "awardType")),
      AwardNum(Int(node, "awardNum")) {}

std::shared_ptr<const Turntable> Turntable::DeserializeTurntable(const Node& node) {
  return std::make_shared<const Turntable>(node);
}

std::string Turntable::ToString() const {
  return fmt::format("{{ id:{},name:{},awardType:{},awardNum:{},}}", Id, Name, AwardType, AwardNum);
}

// ------------------------------------------------------------------ tables

const std::vector<std::string>& Tables::FileNames() {
  // Built once, on the first call. The constructor below spells out its file names itself and does
  // not read this list, so a new table must be added in both places, in the same order.
  static const std::vector<std::string> names{"tbball",     "tblanguageconfig", "tblevelendpos",
                                              "tbracerank", "tbskybox",         "tbskyboxnewuser",
                                              "tbturntable"};
  return names;
}

// If the loader or a row throws, the tables built so far are destroyed with the unfinished object,
// so a caller never sees a partly filled set.
Tables::Tables(const Loader& loader) {
  // Each table is built before the next file is read.
  tbBall_ = std::make_unique<Brace::Table::TbBall>(loader("tbball"));
  // The type needs its qualified name: inside this class, plain TbLanguageConfig means the
  // accessor method of that name.
  tbLanguageConfig_ = std::make_unique<Brace::Table::TbLanguageConfig>(loader("tblanguageconfig"));
  tbLevelEndPos_ = std::make_unique<Brace::Table::TbLevelEndPos>(loader("tblevelendpos"));
  tbRaceRank_ = std::make_unique<Brace::Table::TbRaceRank>(loader("tbracerank"));
  tbSkyBox_ = std::make_unique<Brace::Table::TbSkyBox>(loader("tbskybox"));
  tbSkyBoxNewUser_ = std::make_unique<Brace::Table::TbSkyBoxNewUser>(loader("tbskyboxnewuser"));
  tbTurntable_ = std::make_unique<Brace::Table::TbTurntable>(loader("tbturntable"));
  // Must stay last, because it dereferences all seven pointers and passes this object to each
  // table.
  ResolveRef();
}

void Tables::ResolveRef() {
  tbBall_->ResolveRef(*this);
  tbLanguageConfig_->ResolveRef(*this);
  tbLevelEndPos_->ResolveRef(*this);
  tbRaceRank_->ResolveRef(*this);
  tbSkyBox_->ResolveRef(*this);
  tbSkyBoxNewUser_->ResolveRef(*this);
  tbTurntable_->ResolveRef(*this);
}

}  // namespace Brace::Table

// ------------------------------------------------------------------ holder

namespace Game {

// The single pointer lives in a function static, created on first use. It is returned by reference
// so that Instance and Reset act on the same one.
std::unique_ptr<Brace::Table::Tables>& TableManager::Slot() {
  static std::unique_ptr<Brace::Table::Tables> instance;
  return instance;
}

// The returned reference is valid until Reset destroys the tables. Rows taken as shared pointers
// through GetOrDefault or DataList live on after that.
const Brace::Table::Tables& TableManager::Instance() {
  auto& slot = Slot();
  // The slot is assigned only once the constructor has returned, so a throw leaves it empty.
  if (!slot) slot = std::make_unique<Brace::Table::Tables>(&TableManager::LoadFile);
  return *slot;
}

// The name comes without folder or extension: "tbball" loads the resource "Table/tbball".
nlohmann::ordered_json TableManager::LoadFile(const std::string& file) {
  const auto asset = QuarnEngine::Resources::Load<QuarnEngine::TextAsset>("Table/" + file);
  if (!asset)
    throw System::NullReferenceException("Object reference not set to an instance of an object.");
  // The ordered JSON type keeps object keys as written, which TableOf relies on for file order
  // when a table's top level is an object.
  return nlohmann::ordered_json::parse(asset->text());
}

// References obtained from Instance before this call dangle afterwards and must be fetched again.
void TableManager::Reset() {
  Slot().reset();
}

}  // namespace Game
