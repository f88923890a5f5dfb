// The race ladder's point tables and podium look-ups, and the bonus-level memory: level numbers
// paired with remembered bonus templates in one text ("56:LevelBonus_007,60:LevelBonus_002").
#include <charconv>
#include <stdexcept>

#include "engine/system/Exceptions.h"
#include "engine/system/StringUtils.h"
#include "game/data/Archive.h"

namespace Game {

namespace {

// Splits "level:name" pairs; malformed and empty parts are skipped.
template <typename F>
void ForEachBonusPair(const OptionalText& text, F&& each) {
  if (!text || text->empty()) return;
  size_t start = 0;
  // The test is <= so that a text ending in a comma yields one last empty part, which is skipped;
  // start then becomes size + 1 and ends the loop.
  while (start <= text->size()) {
    size_t comma = text->find(',', start);
    if (comma == std::string::npos) comma = text->size();
    const std::string part = text->substr(start, comma - start);
    start = comma + 1;
    if (part.empty()) continue;
    const size_t colon = part.find(':');
    // A pair needs exactly one colon, so "56:A:B" is dropped whole rather than cut at either
    // colon.
    if (colon == std::string::npos || part.find(':', colon + 1) != std::string::npos) continue;
    std::string number = part.substr(0, colon);
    // Blanks around the number and a leading sign are allowed.
    const auto first = number.find_first_not_of(" \t");
    const auto last = number.find_last_not_of(" \t");
    if (first == std::string::npos) continue;
    number = number.substr(first, last - first + 1);
    // std::from_chars reads a minus sign but rejects a plus, so the plus is taken off first.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    int32_t level = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), level);
    // The number must be used up to its last character and fit int32_t: "56x" is skipped, not read
    // as 56.
    if (ec != std::errc() || end != number.data() + number.size()) continue;
    each(level, part.substr(colon + 1));
  }
}

}  // namespace

int32_t Archive::GetRacesPassengerArea(int32_t index) {
  if (index <= 100) return 8;
  if (index <= 200) return 6;
  if (index <= 300) return 4;
  if (index <= 500) return 3;
  if (index <= 600) return 2;
  return 1;
}

int32_t Archive::GetRacesPassengerMax(int32_t index, int32_t rank) {
  // This cap holds for positions above 900. The bounds below are inclusive and tested in rising
  // order, so position 100 gets 3000 and position 101 gets 2200.
  int32_t cap = 100;
  if (index <= 100)
    cap = 3000;
  else if (index <= 200)
    cap = 2200;
  else if (index <= 300)
    cap = 1600;
  else if (index <= 400)
    cap = 1200;
  else if (index <= 500)
    cap = 900;
  else if (index <= 600)
    cap = 600;
  else if (index <= 700)
    cap = 400;
  else if (index <= 800)
    cap = 300;
  else if (index <= 900)
    cap = 200;
  if (rank < 0) return 0;
  return rank > cap ? cap : rank;
}

const RacesPlayerInfo* Archive::GetRacesPlayerInfo(std::string_view rule) const {
  int index = -1;
  if (rule == "First")
    index = 0;
  else if (rule == "Seconds")
    index = 1;
  else if (rule == "Thirds")
    index = 2;
  if (index < 0 || static_cast<size_t>(index) >= runtimeRacesAIInfos.size()) return nullptr;
  return &runtimeRacesAIInfos[static_cast<size_t>(index)];
}

const RacesPlayerInfo& Archive::GetRacesPlayerInfo(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= runtimeRacesAIInfos.size())
    throw System::ArgumentOutOfRangeException("index");
  // The reference points into the ladder vector, so it must not be kept across a rebuild, which
  // clears that vector.
  return runtimeRacesAIInfos[static_cast<size_t>(index)];
}

void Archive::FillLadderPoints() {
  int32_t value = 0;
  // Runs from the bottom up because each position adds its step to the points of the one below.
  // With 999 entries, position 998 gets 1, position 601 gets 398, position 101 gets 2198 and
  // position 1 gets 2998; position 0 would reach 3006 and is capped to 3000.
  for (int32_t position = static_cast<int32_t>(runtimeRacesAIInfos.size()) - 1; position >= 0;
       --position) {
    value = GetRacesPassengerMax(position, value + GetRacesPassengerArea(position));
    runtimeRacesAIInfos[static_cast<size_t>(position)].integral = value;
  }
}

OptionalText Archive::GetBonusLevelName(int32_t levelNum) const {
  OptionalText found;
  ForEachBonusPair(bonusLevelMap, [&](int32_t level, const std::string& name) {
    // The walk cannot stop early, so the !found test makes the first pair of a level win.
    if (!found && level == levelNum) found = name;
  });
  return found;
}

void Archive::SetBonusLevelName(int32_t levelNum, const std::string& bonusLevelName) {
  std::vector<std::pair<int32_t, std::string>> pairs;
  // Replaces the name in place or appends a new pair, so levels stay unique and keep their order:
  // setting 56 to C in "56:A,60:B" gives "56:C,60:B".
  const auto put = [&](int32_t level, const std::string& name) {
    for (auto& p : pairs)
      if (p.first == level) return void(p.second = name);
    pairs.emplace_back(level, name);
  };
  ForEachBonusPair(bonusLevelMap, put);
  put(levelNum, bonusLevelName);
  std::string text;
  for (const auto& [level, name] : pairs) {
    if (!text.empty()) text += ',';
    // Names are written without escaping, so a name must hold no comma or colon to be read back by
    // ForEachBonusPair.
    text += std::to_string(level) + ':' + name;
  }
  bonusLevelMap = text;
}

}  // namespace Game
