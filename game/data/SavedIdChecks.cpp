// The saved-id checks.
#include "game/data/SavedIdChecks.h"

#include <cctype>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Game {

namespace {

// Repairs ids and names in a loaded archive that the configuration tables do not know.
// CheckSavedIds builds a Checker, which copies the known piece names out of the tables, then
// passes it the archive's fields by reference to be corrected in place. Each correction goes
// through Report, which logs it and collects the line that is finally returned. Absent or empty
// names count as valid and are left alone.
constexpr const char* kBonusAddressPrefix = "LevelPrefabs/";

class Checker {
 public:
  explicit Checker(const Brace::Table::Tables& tables) {
    for (const auto& row : tables.TbLevelEndPos().DataList()) pieces_.insert(row->LevelName);
  }

  // The caller works out `valid` beforehand. The report comes before the assignment so that the
  // message still shows the rejected value.
  void Fix(const char* member, int32_t& value, bool valid, int32_t fallback) {
    if (valid) return;
    Report(fmt::format("{} {} is unknown; using {}", member, value, fallback));
    value = fallback;
  }

  // The `bonus` flag admits one more form, the address: "LevelPrefabs/LevelBonus_007" passes for
  // bonusLevel but is cleared as a start, end or random piece, unless the table lists that very
  // name.
  void FixPiece(const std::string& member, OptionalText& name, bool bonus) {
    if (!name || name->empty() || pieces_.count(*name)) return;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (bonus && name->rfind(kBonusAddressPrefix, 0) == 0 &&
        IsBonusLevelName(name->substr(std::char_traits<char>::length(kBonusAddressPrefix))))
      return;
    Report(fmt::format("{} \"{}\" names no level piece; cleared", member, *name));
    name.reset();
  }

  void FixMap(const char* member, RandomLevelMap& map) {
    FixPiece(fmt::format("{}.startLevel", member), map.startLevel, false);
    FixPiece(fmt::format("{}.endLevel", member), map.endLevel, false);
    for (std::size_t i = 0; i < map.randomLevels.size(); ++i)
      FixPiece(fmt::format("{}.randomLevels[{}]", member, i), map.randomLevels[i], false);
    FixPiece(fmt::format("{}.bonusLevel", member), map.bonusLevel, true);
  }

  // Keeps the pairs "level:LevelBonus_NNN" in their order.
  void FixBonusMap(OptionalText& text) {
    if (!text || text->empty()) return;
    std::string kept;
    bool dropped = false;
    std::size_t start = 0;
    // For the last pair find gives npos, min turns that into the text's length, and start then
    // lands one past the end, which stops the loop.
    while (start <= text->size()) {
      const std::size_t comma = std::min(text->find(',', start), text->size());
      const std::string pair = text->substr(start, comma - start);
      start = comma + 1;
      // Empty pieces from doubled or trailing commas are skipped without counting as dropped, so
      // they alone do not cause a rewrite.
      if (pair.empty()) continue;
      const std::size_t colon = pair.find(':');
      // A good pair has exactly one colon. From "5:LevelBonus_002,7:LevelBonus_014" only the first
      // pair is kept, since 14 is beyond the last template.
      const bool good =
          colon != std::string::npos && pair.find(':', colon + 1) == std::string::npos &&
          IsLevelNumber(pair.substr(0, colon)) && IsBonusLevelName(pair.substr(colon + 1));
      if (!good) {
        dropped = true;
        continue;
      }
      if (!kept.empty()) kept += ',';
      kept += pair;
    }
    // With nothing dropped the stored text stays exactly as it was, stray commas included.
    if (!dropped) return;
    Report(fmt::format("bonusLevelMap \"{}\" held malformed pairs; kept \"{}\"", *text, kept));
    text = kept;
  }

  std::vector<std::string> lines;

 private:
  // Accepts an optional sign and surrounding whitespace around one to nine digits. Nine digits
  // reach at most 999999999, which fits an int32_t; a tenth could overflow it.
  static bool IsLevelNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits || i - digits > 9) return false;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i == text.size();
  }

  void Report(std::string line) {
    QuarnEngine::Debug::LogWarning("Archive: " + line);
    lines.push_back(std::move(line));
  }

  std::unordered_set<std::string> pieces_;
};

}  // namespace

bool IsBonusLevelName(const std::string& name) {
  constexpr std::string_view prefix = "LevelBonus_";
  // The length is checked first, so exactly three characters follow the prefix: "LevelBonus_7"
  // fails here, while "LevelBonus_000" passes and is refused by the range test.
  if (name.size() != prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0) return false;
  int number = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    number = number * 10 + (name[i] - '0');
  }
  return number >= 1 && number <= 13;
}

std::vector<std::string> CheckSavedIds(Archive& archive, const Brace::Table::Tables& tables) {
  Checker check(tables);
  const auto& balls = tables.TbBall();
  check.Fix("selectedBallId", archive.selectedBallId,
            balls.GetOrDefault(archive.selectedBallId) != nullptr, 0);
  // Until the archive has its own theme list, the table's row count sets the limit. With 5 themes
  // the valid positions are 0 to 4.
  const auto themes =
      static_cast<int32_t>(archive.RuntimeSkyBoxes.empty() ? tables.TbSkyBox().DataList().size()
                                                           : archive.RuntimeSkyBoxes.size());
  // Position 0 is accepted even when there are no themes, since it is also the fallback and would
  // otherwise be reported as a change to itself.
  check.Fix("selectedSkyboxId", archive.selectedSkyboxId,
            archive.selectedSkyboxId == 0 ||
                (archive.selectedSkyboxId > 0 && archive.selectedSkyboxId < themes),
            0);
  check.Fix("dropBallData.ballId", archive.dropBallData.ballId,
            archive.dropBallData.ballId == -1 ||
                balls.GetOrDefault(archive.dropBallData.ballId) != nullptr,
            -1);
  check.FixMap("lastRandomMap", archive.lastRandomMap);
  check.FixMap("curRandomMap", archive.curRandomMap);
  check.FixMap("nextRandomMap", archive.nextRandomMap);
  check.FixBonusMap(archive.bonusLevelMap);
  // A member of a local object is not moved implicitly on return, so the move is spelled out to
  // avoid copying the lines.
  return std::move(check.lines);
}

}  // namespace Game
