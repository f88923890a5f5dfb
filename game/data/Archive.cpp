// The save archive: its stored JSON form (written by hand so the member order, null values,
// float and date-time texts are exact), the per-member reader, loading, saving and the
// starting values.
#include "game/data/Archive.h"

#include <fmt/format.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/core/SerializationTool.h"
#include "framework/tasks/YieldTaskExtension.h"
#include "game/data/RandomNames.h"
#include "kits/audio/AudioKit.h"

namespace Game {

using Json = nlohmann::json;

// ==================================================================================== writer

namespace {

// What a float member holds instead of a value that cannot be stored: 0 for NaN, the largest
// finite float of the sign for an infinity.
float FiniteValue(float v) {
  // Shared by the writer and Save, so the member in memory and the stored text end up with the
  // same number: NaN gives 0, minus infinity gives about -3.4e38.
  if (std::isnan(v)) return 0.0f;
  if (std::isinf(v)) return v > 0 ? FLT_MAX : -FLT_MAX;
  return v;
}

// Appends JSON text to out and places the commas itself. Callers open a container, give a Key
// before each value inside an object, and close in reverse order; nothing checks this nesting. Two
// members come out as {"ballId":3,"integral":0}, where the comma is written by the second Key.
class JsonWriter {
 public:
  std::string out;

  void BeginObject() {
    Separator();
    out += '{';
    first_.push_back(true);
  }
  void EndObject() {
    out += '}';
    first_.pop_back();
  }
  void BeginArray() {
    Separator();
    out += '[';
    first_.push_back(true);
  }
  void EndArray() { EndObject(), out.back() = ']'; }
  // The separator comes first, then pendingKey_ is raised so that the value after the colon gets
  // no comma. The name is copied without escaping, so it must hold no quotes or backslashes.
  void Key(const char* name) {
    Separator();
    out += '"';
    out += name;
    out += "\":";
    pendingKey_ = true;
  }
  void Int(int32_t v) {
    Separator();
    out += std::to_string(v);
  }
  void Bool(bool v) {
    Separator();
    out += v ? "true" : "false";
  }
  void Null() {
    Separator();
    out += "null";
  }
  // The shortest text that reads back to the same float, with ".0" on whole numbers. A value
  // that is not finite (a derived magnitude that overflowed) is written as the one a save
  // decides for it, since null or infinity would not read back.
  void Float(float v) {
    Separator();
    v = FiniteValue(v);
    char buffer[32];
    // The shortest round-trip form of a float fits well within 32 characters. It may be whole or
    // use an exponent: "3" becomes "3.0" two steps on, while "1e+20" already has an 'e' and stays.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, end);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    out += text;
  }
  void Text(const OptionalText& v) {
    // Null() runs Separator itself. Running it here as well would clear pendingKey_ first and then
    // put a comma between the colon and the null.
    if (!v) return Null();
    Separator();
    out += Json(*v).dump();
  }
  // "yyyy-MM-ddTHH:mm:ss", the fraction without trailing zeros, then the kind's zone mark.
  void Date(const System::DateTime& v) {
    Separator();
    out += '"';
    // K writes nothing for an unspecified kind, so the default turntableDay is stored as
    // 2025-12-08T10:00:00. The reader's Date restores the kind from that mark.
    out += v.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK");
    out += '"';
  }

 private:
  // Run before a key or a value. After a key it just clears the flag; at the top level it does
  // nothing; otherwise it writes a comma unless this is the container's first entry.
  void Separator() {
    if (pendingKey_) {
      pendingKey_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out += ',';
    first_.back() = false;
  }
  // One flag per open container, innermost last: true until its first entry is written.
  std::vector<bool> first_;
  bool pendingKey_ = false;
};

// A vector and its derived values; a "normalized" equal to the vector around it is left out,
// which is where the nesting ends.
void WriteVector(JsonWriter& w, const QuarnEngine::Vector3& v, int depth = 0) {
  w.BeginObject();
  w.Key("x"), w.Float(v.x);
  w.Key("y"), w.Float(v.y);
  w.Key("z"), w.Float(v.z);
  const QuarnEngine::Vector3 n = v.normalized();
  // A vector (0, 0, 2) gets one nested normalized of (0, 0, 1), which equals its own normalized
  // and stops there. Rounding can leave the two slightly different again and again, so depth caps
  // the nesting at eight inner vectors.
  if (!n.Equals(v) && depth < 8) {
    w.Key("normalized");
    WriteVector(w, n, depth + 1);
  }
  w.Key("magnitude"), w.Float(v.magnitude());
  w.Key("sqrMagnitude"), w.Float(v.sqrMagnitude());
  w.EndObject();
}

void WritePlayer(JsonWriter& w, const RacesPlayerInfo& p) {
  if (p.storedNull) return w.Null();
  w.BeginObject();
  w.Key("ballId"), w.Int(p.ballId);
  w.Key("integral"), w.Int(p.integral);
  w.Key("name"), w.Text(p.name);
  w.Key("selectCountryIndex"), w.Int(p.selectCountryIndex);
  w.EndObject();
}

void WriteMap(JsonWriter& w, const RandomLevelMap& m) {
  w.BeginObject();
  w.Key("startLevel"), w.Text(m.startLevel);
  w.Key("endLevel"), w.Text(m.endLevel);
  w.Key("randomLevels");
  w.BeginArray();
  for (const auto& name : m.randomLevels) w.Text(name);
  w.EndArray();
  w.Key("bonusLevel"), w.Text(m.bonusLevel);
  w.Key("startPositionX"), w.Float(m.startPositionX);
  w.Key("startPositionY"), w.Float(m.startPositionY);
  w.Key("startPositionZ"), w.Float(m.startPositionZ);
  w.Key("endPositionX"), w.Float(m.endPositionX);
  w.Key("endPositionY"), w.Float(m.endPositionY);
  w.Key("endPositionZ"), w.Float(m.endPositionZ);
  w.EndObject();
}

void WriteSkyBox(JsonWriter& w, const RuntimeSkyBox& s) {
  if (s.storedNull) return w.Null();
  w.BeginObject();
  w.Key("Name"), w.Text(s.Name);
  w.Key("TextureName"), w.Text(s.TextureName);
  w.Key("Id"), w.Int(s.Id);
  w.Key("CurrentId"), w.Int(s.CurrentId);
  w.Key("UnlockLevel"), w.Int(s.UnlockLevel);
  w.Key("UnlockBallId"), w.Int(s.UnlockBallId);
  w.Key("IsUnlock"), w.Bool(s.IsUnlock);
  w.EndObject();
}

}  // namespace

// The names here have to match those in ReadArchive, which is how a member finds its field again.
// A new member needs a line in both, and a float also one in ForEachFloat so that Save can make it
// finite. Members come out in the order of these calls.
std::string Archive::GetJson(const Archive& a) {
  JsonWriter w;
  w.BeginObject();
  w.Key("dateVersions"), w.Int(a.dateVersions);
  w.Key("_coin"), w.Int(a._coin);
  w.Key("adTicket"), w.Int(a.adTicket);
  w.Key("key"), w.Int(a.key);
  w.Key("bigBoxValue"), w.Int(a.bigBoxValue);
  w.Key("lifeBallCount"), w.Int(a.lifeBallCount);
  w.Key("currentLevelIndex"), w.Int(a.currentLevelIndex);
  w.Key("selectedBallId"), w.Int(a.selectedBallId);
  w.Key("selectedSkyboxId"), w.Int(a.selectedSkyboxId);
  w.Key("ballLockArr");
  // No list and an empty list are kept apart: null for the first, [] for the second. On reading,
  // null leaves the field untouched.
  if (a.ballLockArr) {
    w.BeginArray();
    for (int32_t id : *a.ballLockArr) w.Int(id);
    w.EndArray();
  } else {
    w.Null();
  }
  w.Key("isHaptic"), w.Bool(a.isHaptic);
  w.Key("turntableDay"), w.Date(a.turntableDay);
  w.Key("firstDateTime"), w.Date(a.firstDateTime);
  w.Key("noVideoNum"), w.Int(a.noVideoNum);
  w.Key("outTurntableNum"), w.Int(a.outTurntableNum);
  w.Key("originalBirthPoint");
  WriteVector(w, a.originalBirthPoint);
  w.Key("selectSignConfigId"), w.Int(a.selectSignConfigId);
  w.Key("raceTicketCount"), w.Int(a.raceTicketCount);
  w.Key("raceEnterCount"), w.Int(a.raceEnterCount);
  w.Key("reddotPersistenPath"), w.Text(a.reddotPersistenPath);
  w.Key("racesAwardBallId"), w.Int(a.racesAwardBallId);
  w.Key("nextRacesTime"), w.Date(a.nextRacesTime);
  w.Key("lastSignTime"), w.Date(a.lastSignTime);
  w.Key("isUnlockRaces"), w.Bool(a.isUnlockRaces);
  w.Key("signUnLockIndex"), w.Int(a.signUnLockIndex);
  w.Key("signAwardBallId"), w.Int(a.signAwardBallId);
  w.Key("signAwardBallSelectIndex"), w.Int(a.signAwardBallSelectIndex);
  w.Key("totalSignUnLock"), w.Bool(a.totalSignUnLock);
  w.Key("lastRandomMap");
  WriteMap(w, a.lastRandomMap);
  w.Key("curRandomMap");
  WriteMap(w, a.curRandomMap);
  w.Key("nextRandomMap");
  WriteMap(w, a.nextRandomMap);
  w.Key("bonusLevelMap"), w.Text(a.bonusLevelMap);
  w.Key("keyPrizeSlotState"), w.Text(a.keyPrizeSlotState);
  w.Key("retainedRewardState"), w.Text(a.retainedRewardState);
  w.Key("dropBallData");
  w.BeginObject();
  w.Key("totalCoin"), w.Int(a.dropBallData.totalCoin);
  w.Key("progress"), w.Float(a.dropBallData.progress);
  w.Key("skinProgress"), w.Float(a.dropBallData.skinProgress);
  w.Key("ticketProgress"), w.Float(a.dropBallData.ticketProgress);
  w.Key("ballId"), w.Int(a.dropBallData.ballId);
  w.EndObject();
  w.Key("openBoxData");
  w.BeginObject();
  w.Key("boxOpenState"), w.Text(a.openBoxData.boxOpenState);
  w.Key("lastGetBoxRewardTime"), w.Bool(a.openBoxData.lastGetBoxRewardTime);
  w.EndObject();
  w.Key("RuntimeSkyBoxes");
  w.BeginArray();
  for (const auto& s : a.RuntimeSkyBoxes) WriteSkyBox(w, s);
  w.EndArray();
  w.Key("runtimeRacesAIInfos");
  w.BeginArray();
  for (const auto& p : a.runtimeRacesAIInfos) WritePlayer(w, p);
  w.EndArray();
  w.Key("runtimeRacesPlayerInfo");
  WritePlayer(w, a.runtimeRacesPlayerInfo);
  w.Key("isFirstOpenApp"), w.Bool(a.isFirstOpenApp);
  w.Key("isFirstEnterGame"), w.Bool(a.isFirstEnterGame);
  w.Key("selectSkyBoxSortId"), w.Int(a.selectSkyBoxSortId);
  w.EndObject();
  return std::move(w.out);
}

// ==================================================================================== reader

namespace {

// Applies members one by one: a member whose value is null is skipped, an unknown member is
// ignored, and a member of the wrong type keeps its field's creation value and is reported.
class MemberReader {
 public:
  // Holds the object by reference, so the parsed JSON has to outlive the reader. path is the
  // prefix for reported names; bad may be null, and then nothing is reported.
  MemberReader(const Json& object, std::string path, std::vector<std::string>* bad)
      : object_(object), path_(std::move(path)), bad_(bad) {}

  template <typename F>
  void Member(const char* name, F&& apply) {
    auto it = object_.find(name);
    if (it == object_.end() || it->is_null()) return;
    // Catches what apply throws, so one bad member does not stop the rest. This relies on apply
    // converting first and assigning last: a throw then finds the field untouched.
    try {
      apply(*it);
    } catch (const std::exception&) {
      if (bad_) bad_->push_back(path_ + name);
    }
  }
  void Int(const char* name, int32_t& field) {
    Member(name, [&](const Json& v) { field = ToInt(v); });
  }
  void Float(const char* name, float& field) {
    Member(name, [&](const Json& v) {
      if (!v.is_number() && !v.is_string()) throw std::invalid_argument("not a number");
      // A number stored as text is accepted too, and from_chars reads "inf" and "nan" as numbers,
      // hence the finite test after it. 3.4028235e38 still rounds to the largest float and passes;
      // 3.5e38 is refused.
      const double d = v.is_string() ? ParseNumber(v.get<std::string>()) : v.get<double>();
      // Beyond a float's range the value would change across a save (to infinity, then null).
      // The limit is half a step above the largest float: anything below rounds to it.
      if (!std::isfinite(d) || std::fabs(d) >= 0x1.ffffffp+127) throw std::out_of_range("float");
      field = static_cast<float>(d);
    });
  }
  void Bool(const char* name, bool& field) {
    Member(name, [&](const Json& v) {
      if (!v.is_boolean()) throw std::invalid_argument("not a boolean");
      field = v.get<bool>();
    });
  }
  void Text(const char* name, OptionalText& field) {
    Member(name, [&](const Json& v) {
      if (!v.is_string()) throw std::invalid_argument("not a text");
      field = v.get<std::string>();
    });
  }
  void Date(const char* name, System::DateTime& field) {
    Member(name, [&](const Json& v) {
      if (!v.is_string()) throw std::invalid_argument("not a date");
      field = System::DateTime::Parse(v.get<std::string>(), System::DateTimeStyles::RoundtripKind);
    });
  }
  template <typename F>
  void Object(const char* name, F&& read) {
    Member(name, [&](const Json& v) {
      if (!v.is_object()) throw std::invalid_argument("not an object");
      // The inner reader shares the report list, so a bad progress inside dropBallData is reported
      // as dropBallData.progress and its neighbours are still read.
      MemberReader inner(v, path_ + name + ".", bad_);
      read(inner);
    });
  }

  // A numeric text, as the stored form's reader converts one (surrounding blanks allowed);
  // anything else throws.
  static double ParseNumber(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) throw std::invalid_argument("not a number");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    double value = 0;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // Stopping short of the end means trailing characters, as in "12abc"; a value beyond a
    // double's range, such as "1e999", shows up in ec.
    if (ec != std::errc() || stop != end) throw std::invalid_argument("not a number");
    return value;
  }

  static int32_t ToInt(const Json& v) {
    if (v.is_string()) {
      const std::string& text = v.get_ref<const std::string&>();
      // The letter test below matters for "nan" as well: NaN compares false with both limits and
      // would otherwise reach the cast.
      const double d = ParseNumber(text);
      // An integer text only: "5" and "-3", not "5.0" or "1e3".
      if (text.find_first_of(".eEnN") != std::string::npos || d < INT32_MIN || d > INT32_MAX)
        throw std::out_of_range("int");
      return static_cast<int32_t>(d);
    }
    if (v.is_number_integer()) {
      const auto n = v.get<int64_t>();
      if (n < INT32_MIN || n > INT32_MAX) throw std::out_of_range("int");
      return static_cast<int32_t>(n);
    }
    if (v.is_number_float()) {
      const double d = v.get<double>();
      // A JSON number written with a fraction is fine if it is whole: 5.0 gives 5, 5.5 is refused.
      // The range test comes before the cast, which is undefined for values outside int32_t.
      if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) throw std::out_of_range("int");
      return static_cast<int32_t>(d);
    }
    throw std::invalid_argument("not an integer");
  }

 private:
  const Json& object_;
  std::string path_;
  std::vector<std::string>* bad_;
};

void ReadPlayer(MemberReader& r, RacesPlayerInfo& p) {
  r.Int("ballId", p.ballId);
  r.Int("integral", p.integral);
  r.Text("name", p.name);
  r.Int("selectCountryIndex", p.selectCountryIndex);
}

void ReadMap(MemberReader& r, RandomLevelMap& m) {
  r.Text("startLevel", m.startLevel);
  r.Text("endLevel", m.endLevel);
  r.Member("randomLevels", [&](const Json& v) {
    if (!v.is_array()) throw std::invalid_argument("not an array");
    // Filled aside and moved in at the end, so one entry of a wrong type leaves the previous
    // randomLevels whole.
    std::vector<OptionalText> names;
    for (const auto& e : v) {
      if (e.is_null())
        names.emplace_back();
      else if (e.is_string())
        names.emplace_back(e.get<std::string>());
      else
        throw std::invalid_argument("not a text");
    }
    m.randomLevels = std::move(names);
  });
  r.Text("bonusLevel", m.bonusLevel);
  r.Float("startPositionX", m.startPositionX);
  r.Float("startPositionY", m.startPositionY);
  r.Float("startPositionZ", m.startPositionZ);
  r.Float("endPositionX", m.endPositionX);
  r.Float("endPositionY", m.endPositionY);
  r.Float("endPositionZ", m.endPositionZ);
}

// Reads an array of objects into list. An entry that is neither null nor an object makes the
// lambda throw, and then none of the items are added.
template <typename T, typename F>
void ReadList(MemberReader& r, const char* name, std::vector<T>& list, F&& readOne) {
  r.Member(name, [&](const Json& v) {
    if (!v.is_array()) throw std::invalid_argument("not an array");
    std::vector<T> items;
    for (const auto& e : v) {
      T item;
      if (e.is_null()) {
        item.storedNull = true;  // stays a null slot across the next save
        items.push_back(std::move(item));
        continue;
      }
      if (!e.is_object()) throw std::invalid_argument("not an object");
      // No report list is passed: a wrong-typed member in an entry keeps its creation value and is
      // not named in badMembers.
      MemberReader inner(e, std::string(name) + "[].", nullptr);
      readOne(inner, item);
      items.push_back(std::move(item));
    }
    // Items are appended after what the list already holds instead of replacing it.
    list.insert(list.end(), items.begin(), items.end());
  });
}

}  // namespace

namespace {

// Builds what a damaged text still holds: every value that was complete before the first error,
// in its place (open objects and arrays end there). A number that runs into the end of a text
// cut short may itself be cut, so it is left out.
class SalvageReader : public nlohmann::json_sax<Json> {
 public:
  Json root;

  bool null() override { return Add(nullptr, false); }
  bool boolean(bool v) override { return Add(v, false); }
  bool number_integer(number_integer_t v) override { return Add(v, true); }
  bool number_unsigned(number_unsigned_t v) override { return Add(v, true); }
  bool number_float(number_float_t v, const string_t&) override { return Add(v, true); }
  bool string(string_t& v) override { return Add(v, false); }
  bool binary(binary_t&) override { return Add(nullptr, false); }
  bool start_object(std::size_t) override {
    open_.push_back(Place(Json::object()));
    return true;
  }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    open_.push_back(Place(Json::array()));
    return true;
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // For a text cut off as {"_coin":12 the parser first delivers 12 and then calls here. The coin
    // may have been 1250, so the entry is erased. In {"_coin":12, the comma shows that the number
    // was complete, and it stays.
    if (lastWasNumber_ && EndsInANumber() && lastParent_ != nullptr) {
      if (lastParent_->is_object())
        lastParent_->erase(lastKey_);
      else if (lastParent_->is_array() && !lastParent_->empty())
        lastParent_->erase(lastParent_->size() - 1);
    }
    return false;
  }

  // A view on the text being parsed, set before sax_parse because parse_error looks at its end.
  std::string_view text;

 private:
  // Whether the text's last token is a bare number (digits right after ':', ',' or '['), which
  // the end may have cut.
  bool EndsInANumber() const {
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) return false;
    // Walks back over number characters. In {"_coin":12 start lands on the 1 and the character
    // before it is a colon, so the answer is yes. In {"name":"Ball 12 a letter stands before the
    // blank, so the digits belong to a text.
    std::size_t start = end + 1;
    while (start > 0 &&
           std::string_view("0123456789.eE+-").find(text[start - 1]) != std::string_view::npos)
      --start;
    if (start == end + 1) return false;
    const std::size_t before = text.find_last_not_of(" \t\r\n", start == 0 ? 0 : start - 1);
    return start > 0 && before != std::string_view::npos &&
           std::string_view(":,[").find(text[before]) != std::string_view::npos;
  }

  // Puts a value where the parse stands: as root, under key_ in an object (a repeated key
  // overwrites), or at the end of an array. Notes the container and key in lastParent_ and
  // lastKey_ so that parse_error can take the value out again, and returns the stored value's
  // address for open_.
  Json* Place(Json value) {
    lastParent_ = open_.empty() ? nullptr : open_.back();
    lastKey_ = key_;
    if (lastParent_ == nullptr) {
      root = std::move(value);
      return &root;
    }
    if (lastParent_->is_object()) {
      Json& slot = (*lastParent_)[key_];
      slot = std::move(value);
      return &slot;
    }
    lastParent_->push_back(std::move(value));
    return &lastParent_->back();
  }
  bool Add(Json value, bool number) {
    Place(std::move(value));
    lastWasNumber_ = number;
    return true;
  }
  bool Close() {
    if (!open_.empty()) open_.pop_back();
    lastWasNumber_ = false;
    return true;
  }

  // Path from root to the innermost open container, as pointers into root. A container gets new
  // entries just while it is the last one here, so growing an array cannot move an open container
  // nested in it.
  std::vector<Json*> open_;
  std::string key_;
  Json* lastParent_ = nullptr;
  std::string lastKey_;
  bool lastWasNumber_ = false;
};

void ReadArchive(const Json& root, Archive& archive, std::vector<std::string>* badMembers);

}  // namespace

// Strict parse: text that is not JSON, or whose top value is neither an object nor null, throws; a
// stored null gives a null pointer. Wrong-typed members do not throw; they are named in badMembers
// if that is given.
std::unique_ptr<Archive> Archive::GetObject(const std::string& json,
                                            std::vector<std::string>* badMembers) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const std::exception& e) {
    throw TansyFrameWork::JsonReaderException(std::string("the archive text is not JSON: ") +
                                              e.what());
  }
  if (root.is_null()) return nullptr;
  if (!root.is_object())
    throw TansyFrameWork::JsonReaderException("the archive text is not a JSON object");
  auto a = std::make_unique<Archive>();
  ReadArchive(root, *a, badMembers);
  return a;
}

std::unique_ptr<Archive> Archive::Salvage(const std::string& json) {
  SalvageReader reader;
  reader.text = json;
  // The result is ignored, since false is the expected outcome for a damaged text. With stray
  // characters after a complete object, root already holds the whole object.
  Json::sax_parse(json, &reader);
  if (!reader.root.is_object() || reader.root.empty()) return nullptr;
  // A fresh start with what could be read on top: members lost to the damage get the starting
  // values a new player gets, not bare creation values.
  auto a = std::make_unique<Archive>();
  a->SetDefault();
  ReadArchive(reader.root, *a, nullptr);
  return a;
}

namespace {

// Overlays root on archive: a member that is missing, null or of a wrong type leaves the field as
// the caller prepared it, which is the creation value from GetObject and the starting value from
// Salvage.
void ReadArchive(const Json& root, Archive& archive, std::vector<std::string>* badMembers) {
  Archive* a = &archive;
  MemberReader r(root, "", badMembers);
  r.Int("dateVersions", a->dateVersions);
  r.Int("_coin", a->_coin);
  r.Int("adTicket", a->adTicket);
  r.Int("key", a->key);
  r.Int("bigBoxValue", a->bigBoxValue);
  r.Int("lifeBallCount", a->lifeBallCount);
  r.Int("currentLevelIndex", a->currentLevelIndex);
  r.Int("selectedBallId", a->selectedBallId);
  r.Int("selectedSkyboxId", a->selectedSkyboxId);
  r.Member("ballLockArr", [&](const Json& v) {
    if (!v.is_array()) throw std::invalid_argument("not an array");
    std::vector<int32_t> ids;
    for (const auto& e : v) ids.push_back(MemberReader::ToInt(e));
    a->ballLockArr = std::move(ids);
  });
  r.Bool("isHaptic", a->isHaptic);
  r.Date("turntableDay", a->turntableDay);
  r.Date("firstDateTime", a->firstDateTime);
  r.Int("noVideoNum", a->noVideoNum);
  r.Int("outTurntableNum", a->outTurntableNum);
  // The normalized, magnitude and sqrMagnitude that WriteVector stores are not read; they are
  // derived again from x, y and z at the next save.
  r.Object("originalBirthPoint", [&](MemberReader& v) {
    v.Float("x", a->originalBirthPoint.x);
    v.Float("y", a->originalBirthPoint.y);
    v.Float("z", a->originalBirthPoint.z);
  });
  r.Int("selectSignConfigId", a->selectSignConfigId);
  r.Int("raceTicketCount", a->raceTicketCount);
  r.Int("raceEnterCount", a->raceEnterCount);
  r.Text("reddotPersistenPath", a->reddotPersistenPath);
  r.Int("racesAwardBallId", a->racesAwardBallId);
  r.Date("nextRacesTime", a->nextRacesTime);
  r.Date("lastSignTime", a->lastSignTime);
  r.Bool("isUnlockRaces", a->isUnlockRaces);
  r.Int("signUnLockIndex", a->signUnLockIndex);
  r.Int("signAwardBallId", a->signAwardBallId);
  r.Int("signAwardBallSelectIndex", a->signAwardBallSelectIndex);
  r.Bool("totalSignUnLock", a->totalSignUnLock);
  r.Object("lastRandomMap", [&](MemberReader& v) { ReadMap(v, a->lastRandomMap); });
  r.Object("curRandomMap", [&](MemberReader& v) { ReadMap(v, a->curRandomMap); });
  r.Object("nextRandomMap", [&](MemberReader& v) { ReadMap(v, a->nextRandomMap); });
  r.Text("bonusLevelMap", a->bonusLevelMap);
  r.Text("keyPrizeSlotState", a->keyPrizeSlotState);
  r.Text("retainedRewardState", a->retainedRewardState);
  r.Object("dropBallData", [&](MemberReader& v) {
    v.Int("totalCoin", a->dropBallData.totalCoin);
    v.Float("progress", a->dropBallData.progress);
    v.Float("skinProgress", a->dropBallData.skinProgress);
    v.Float("ticketProgress", a->dropBallData.ticketProgress);
    v.Int("ballId", a->dropBallData.ballId);
  });
  r.Object("openBoxData", [&](MemberReader& v) {
    v.Text("boxOpenState", a->openBoxData.boxOpenState);
    v.Bool("lastGetBoxRewardTime", a->openBoxData.lastGetBoxRewardTime);
  });
  ReadList(r, "RuntimeSkyBoxes", a->RuntimeSkyBoxes, [](MemberReader& v, RuntimeSkyBox& s) {
    v.Text("Name", s.Name);
    v.Text("TextureName", s.TextureName);
    v.Int("Id", s.Id);
    v.Int("CurrentId", s.CurrentId);
    v.Int("UnlockLevel", s.UnlockLevel);
    v.Int("UnlockBallId", s.UnlockBallId);
    v.Bool("IsUnlock", s.IsUnlock);
  });
  ReadList(r, "runtimeRacesAIInfos", a->runtimeRacesAIInfos, ReadPlayer);
  r.Object("runtimeRacesPlayerInfo",
           [&](MemberReader& v) { ReadPlayer(v, a->runtimeRacesPlayerInfo); });
  r.Bool("isFirstOpenApp", a->isFirstOpenApp);
  r.Bool("isFirstEnterGame", a->isFirstEnterGame);
  r.Int("selectSkyBoxSortId", a->selectSkyBoxSortId);
}

}  // namespace

// ========================================================================= instance, saving

namespace {

// Raised by Default when GetObject throws on a non-empty text, cleared by ResetDefault and by the
// engine's reset hook.
bool& DamagedFlag() {
  static bool damaged = false;
  return damaged;
}

std::unique_ptr<Archive>& DefaultSlot() {
  static std::unique_ptr<Archive> slot;
  // A static initialiser runs once, so the hook is registered a single time however often the slot
  // is asked for. The hook empties slot and flag together; otherwise the flag could describe an
  // archive that is gone.
  static const bool hooked = [] {
    QuarnEngine::Engine::AddResetHook([] {
      slot.reset();
      DamagedFlag() = false;
    });
    return true;
  }();
  (void)hooked;
  return slot;
}

// Keeps a stored text that could not be read in full, so no later Save loses it for good.
void KeepUnreadableText(const std::string& text, const std::string& reason) {
  // Stored under one fixed key, so a later unreadable text replaces the one kept before. It is
  // saved at once rather than left to the next Archive::Save.
  QuarnEngine::PlayerPrefs::SetString(Archive::BackupKey, text);
  QuarnEngine::PlayerPrefs::Save();
  QuarnEngine::Debug::LogWarning(fmt::format(
      "Archive: the stored save could not be read in full ({}); its text is kept under \"{}\".",
      reason, Archive::BackupKey));
}

}  // namespace

Archive::Archive() {
  randomNames();
}

const std::vector<std::string>& Archive::randomNames() const {
  return RandomNames();
}

// Loads on first use and then returns the same object. Stored text goes to GetObject, then to
// Salvage if that throws, and SetDefault on a new archive covers the remaining cases: no key, a
// stored null, or nothing salvaged. The result lives in memory until Save writes it.
Archive& Archive::Default() {
  auto& slot = DefaultSlot();
  if (slot) return *slot;
  if (QuarnEngine::PlayerPrefs::HasKey(_key)) {
    const std::string text = QuarnEngine::PlayerPrefs::GetString(_key);
    try {
      std::vector<std::string> bad;
      slot = GetObject(text, &bad);
      // The archive is used despite wrong-typed members; the full text is kept because the next
      // Save would write the replacement values over it. This case does not raise the damaged
      // flag.
      if (slot && !bad.empty()) {
        std::string names;
        for (const auto& b : bad) names += (names.empty() ? "" : ", ") + b;
        KeepUnreadableText(text, "members of the wrong type kept their creation values: " + names);
      }
      if (!slot && !text.empty() && text != "null") KeepUnreadableText(text, "no archive in it");
    } catch (const std::exception& e) {
      // Copied before Salvage runs, so the original text is already kept whatever Salvage
      // recovers.
      KeepUnreadableText(text, e.what());
      slot.reset();
      // A damaged text: what can still be read comes back, the rest starts afresh.
      if (!text.empty()) {
        DamagedFlag() = true;
        slot = Salvage(text);
        if (slot)
          QuarnEngine::Debug::LogWarning(
              "Archive: the members that could still be read were read back from the damaged "
              "save.");
      }
    }
    if (slot) return *slot;
  }
  slot = std::make_unique<Archive>();
  slot->SetDefault();
  return *slot;
}

// References from an earlier Default() dangle after this, and changes not yet saved are lost. The
// next Default() reads the stored text again.
void Archive::ResetDefault() {
  DefaultSlot().reset();
  DamagedFlag() = false;
}

bool Archive::LoadedFromDamagedText() {
  return DamagedFlag();
}

namespace {

// Every stored float member, by its path in the stored text.
template <typename F>
void ForEachFloat(Archive& a, F&& visit) {
  // Names follow the paths MemberReader builds, such as curRandomMap.endPositionZ, so the log
  // points to the same place in the text. WriteVector's derived floats are absent here: they have
  // no field of their own, and JsonWriter::Float handles them.
  visit("originalBirthPoint.x", a.originalBirthPoint.x);
  visit("originalBirthPoint.y", a.originalBirthPoint.y);
  visit("originalBirthPoint.z", a.originalBirthPoint.z);
  const std::pair<const char*, RandomLevelMap*> maps[] = {{"lastRandomMap", &a.lastRandomMap},
                                                          {"curRandomMap", &a.curRandomMap},
                                                          {"nextRandomMap", &a.nextRandomMap}};
  for (const auto& [name, map] : maps) {
    const std::string prefix = std::string(name) + ".";
    visit(prefix + "startPositionX", map->startPositionX);
    visit(prefix + "startPositionY", map->startPositionY);
    visit(prefix + "startPositionZ", map->startPositionZ);
    visit(prefix + "endPositionX", map->endPositionX);
    visit(prefix + "endPositionY", map->endPositionY);
    visit(prefix + "endPositionZ", map->endPositionZ);
  }
  visit("dropBallData.progress", a.dropBallData.progress);
  visit("dropBallData.skinProgress", a.dropBallData.skinProgress);
  visit("dropBallData.ticketProgress", a.dropBallData.ticketProgress);
}

}  // namespace

void Archive::Save() {
  // A computed NaN or infinity cannot be stored (it would read back as something else): the
  // member holds the value the text gets, and the log says so.
  ForEachFloat(*this, [](const std::string& name, float& value) {
    if (std::isfinite(value)) return;
    // A dropBallData.progress of NaN becomes 0 and one of positive infinity about 3.4e38, in the
    // object and in the text alike, so the running game holds the value a reload would give.
    const float stored = FiniteValue(value);
    QuarnEngine::Debug::LogWarning(
        fmt::format("Archive: {} was {}; it holds {} from this save on.", name, value, stored));
    value = stored;
  });
  QuarnEngine::PlayerPrefs::SetString(_key, GetJson(*this));
  QuarnEngine::PlayerPrefs::Save();
}

void Archive::SetCoin(int32_t value) {
  if (value == _coin) return;
  // Chosen from the old _coin, so the assignment has to come later: going from 10 to 15 plays
  // ui_Coin_Claim, from 15 to 10 ui_Coin_Use. An equal value has already returned without a sound.
  const char* clip = value > _coin ? "ui_Coin_Claim" : "ui_Coin_Use";
  TansyFrameWork::YieldTaskExtension::Forget(
      TansyFrameWork::Audio::AudioKit::Sound("GroupUI")->PlayAsync(clip));
  _coin = value;
}

// Assigns the starting values for a new archive. Some members, RuntimeSkyBoxes and nextRacesTime
// among them, are not touched and keep what they hold, so a complete fresh start also needs a
// newly built object, as Default and Salvage use.
void Archive::SetDefault() {
  raceTicketCount = 20;
  isFirstEnterGame = true;
  signUnLockIndex = -1;
  dateVersions = 1;
  reddotPersistenPath = std::string();
  totalSignUnLock = true;
  runtimeRacesPlayerInfo.selectCountryIndex = -1;
  firstDateTime =
      System::DateTime::SpecifyKind(System::DateTime::Today(), System::DateTimeKind::Local);
  key = bigBoxValue = lifeBallCount = 0;
  currentLevelIndex = 1;
  signAwardBallSelectIndex = 0;
  raceEnterCount = 0;
  _coin = 0;
  racesAwardBallId = -1;
  selectedBallId = 0;
  ballLockArr = std::vector<int32_t>();
  selectedSkyboxId = 0;
  isFirstOpenApp = true;
  selectSignConfigId = 0;
  runtimeRacesPlayerInfo.name = "Player";
  isHaptic = true;
  // The first free spin's reference time: 8 December 2025, 10:00 (a fixed value rather than a
  // text read with the device's culture, which could fail half-way through the defaults).
  turntableDay = System::DateTime(2025, 12, 8, 10, 0, 0, System::DateTimeKind::Unspecified);
  noVideoNum = outTurntableNum = 0;
  bonusLevelMap.reset();
  keyPrizeSlotState.reset();
  retainedRewardState.reset();
  adTicket = 1;
  originalBirthPoint = QuarnEngine::Vector3::zero();
  dropBallData = MiniGame_DropBallData();
  openBoxData = MiniGame_OpenBoxData();
  curRandomMap = lastRandomMap = nextRandomMap = RandomLevelMap();
}

}  // namespace Game
