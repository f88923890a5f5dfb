// The save archive: everything the player owns or has reached, one object per process
// (Archive::Default()), read once from the settings store under "_archive" and written back
// whole by Save(). The stored text is one compact JSON object of the stored fields in
// declaration order (null values written); on reading, null and unknown members are ignored and
// absent members keep their creation values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/system/DateTime.h"

namespace Game {

using OptionalText = std::optional<std::string>;

// One race-ladder entry; the player's own entry also holds the nickname and country.
struct RacesPlayerInfo {
  int32_t ballId = 0;
  int32_t integral = 0;
  OptionalText name;
  int32_t selectCountryIndex = 0;
  // A null slot of the stored list: kept as one, so the next save writes it back as null.
  bool storedNull = false;
};

struct MiniGame_DropBallData {
  int32_t totalCoin = 0;
  float progress = 0;
  float skinProgress = 0;
  float ticketProgress = 0;
  int32_t ballId = -1;
};

struct MiniGame_OpenBoxData {
  OptionalText boxOpenState;
  bool lastGetBoxRewardTime = false;
};

// One of the player's themes, in display order.
struct RuntimeSkyBox {
  OptionalText Name;
  OptionalText TextureName;
  int32_t Id = 0;
  int32_t CurrentId = 0;
  int32_t UnlockLevel = 0;
  int32_t UnlockBallId = 0;
  bool IsUnlock = false;
  // A null slot of the stored list (see RacesPlayerInfo).
  bool storedNull = false;
};

// The description of one random level (its behaviour lives with the level chain).
struct RandomLevelMap {
  OptionalText startLevel;
  OptionalText endLevel;
  std::vector<OptionalText> randomLevels = std::vector<OptionalText>(5);
  OptionalText bonusLevel;
  float startPositionX = 0, startPositionY = 0, startPositionZ = 0;
  float endPositionX = 0, endPositionY = 0, endPositionZ = 0;
};

class Archive {
 public:
  static constexpr const char* _key = "_archive";
  // Where the raw text of a stored archive that could not be read in full is kept before
  // anything can overwrite it.
  static constexpr const char* BackupKey = "_archive_unreadable";

  Archive();

  // The one archive: loaded on first use, or created with the starting values when nothing
  // readable is stored.
  static Archive& Default();
  // Whether the stored text Default() found was damaged (not readable as JSON): its text is kept
  // under BackupKey, every member that could still be read was read, and the start-up tells
  // the player.
  static bool LoadedFromDamagedText();
  // Forgets the loaded archive (the next Default() reads the store again). For tests and for a
  // program that switches save folders.
  static void ResetDefault();

  // Writes this archive whole to the settings store and flushes it (one transaction).
  void Save();
  static std::string GetJson(const Archive& data);
  // Reads a stored text. Throws JsonReaderException when the text is not a JSON object.
  // Members whose value has the wrong type (or a number out of the field's range) keep their
  // creation values and are named in `badMembers` (when given); a numeric text converts.
  static std::unique_ptr<Archive> GetObject(const std::string& json,
                                            std::vector<std::string>* badMembers = nullptr);
  // What a text that is not readable JSON (cut short, damaged) still holds: an archive with the
  // starting values and, over them, every member that was complete before the damage; null when
  // nothing of an archive object is left.
  static std::unique_ptr<Archive> Salvage(const std::string& json);
  void SetDefault();

  // Plays "ui_Coin_Claim" or "ui_Coin_Use" in the sound group "GroupUI" on a change; no clamp,
  // no save, no event.
  int32_t coin() const noexcept { return _coin; }
  void SetCoin(int32_t value);
  const OptionalText& playerName() const noexcept { return runtimeRacesPlayerInfo.name; }
  void SetPlayerName(std::string name) { runtimeRacesPlayerInfo.name = std::move(name); }
  int32_t selectCountryIconIndex() const noexcept {
    return runtimeRacesPlayerInfo.selectCountryIndex;
  }
  void SetSelectCountryIconIndex(int32_t index) {
    runtimeRacesPlayerInfo.selectCountryIndex = index;
  }

  // ---- race ladder (999 computer racers, position 0 on top) and bonus-level memory
  // The point step of a ladder position.
  static int32_t GetRacesPassengerArea(int32_t index);
  // `rank` clamped to the cap of a ladder position; a negative rank gives 0.
  static int32_t GetRacesPassengerMax(int32_t index, int32_t rank);
  // "First", "Seconds", "Thirds": entries 0, 1, 2; null for any other text or a short ladder.
  const RacesPlayerInfo* GetRacesPlayerInfo(std::string_view rule) const;
  // Throws ArgumentOutOfRangeException outside the ladder.
  const RacesPlayerInfo& GetRacesPlayerInfo(int32_t index) const;
  // Gives every ladder entry the points of its position (bottom 1, top 3000).
  void FillLadderPoints();
  // The remembered bonus template of a level number, or none.
  OptionalText GetBonusLevelName(int32_t levelNum) const;
  // Remembers or replaces it; malformed parts of the old text are dropped.
  void SetBonusLevelName(int32_t levelNum, const std::string& bonusLevelName);
  // Builds (the first time: unlocks races and adds the red dot "Race" under "BtnRace") or
  // rebuilds the ladder (granting the previous award ball first): a new award ball among the
  // race-award balls other than the current one (-1, with a warning, when there is none), the
  // next rebuild 7 days ahead, the player's points 0, and 999 racers with distinct drawn
  // nicknames, random balls and countries in [0, countryIconCount), and the points of their
  // positions. Does not save.
  void ResetRacesPlayerInfos(int32_t countryIconCount);
  // Adds racesAwardBallId to the owned balls (with a red dot under "BtnSkin") unless owned.
  void AddRaceBall();

  // The nickname list the ladder and the snowball race draw from (not stored).
  const std::vector<std::string>& randomNames() const;

  // ---- stored fields, in the stored order
  int32_t dateVersions = 0;
  int32_t _coin = 0;
  int32_t adTicket = 0;
  int32_t key = 0;
  int32_t bigBoxValue = 0;
  int32_t lifeBallCount = 0;
  int32_t currentLevelIndex = 0;
  int32_t selectedBallId = 0;
  int32_t selectedSkyboxId = 0;
  std::optional<std::vector<int32_t>> ballLockArr;
  bool isHaptic = false;
  System::DateTime turntableDay;
  System::DateTime firstDateTime;
  int32_t noVideoNum = 0;
  int32_t outTurntableNum = 0;
  QuarnEngine::Vector3 originalBirthPoint;
  int32_t selectSignConfigId = 0;
  int32_t raceTicketCount = 0;
  int32_t raceEnterCount = 0;
  OptionalText reddotPersistenPath;
  int32_t racesAwardBallId = 0;
  System::DateTime nextRacesTime;
  System::DateTime lastSignTime;
  bool isUnlockRaces = false;
  int32_t signUnLockIndex = -1;
  int32_t signAwardBallId = -1;
  int32_t signAwardBallSelectIndex = 0;
  bool totalSignUnLock = true;
  RandomLevelMap lastRandomMap;
  RandomLevelMap curRandomMap;
  RandomLevelMap nextRandomMap;
  OptionalText bonusLevelMap;
  OptionalText keyPrizeSlotState;
  OptionalText retainedRewardState;
  MiniGame_DropBallData dropBallData;
  MiniGame_OpenBoxData openBoxData;
  std::vector<RuntimeSkyBox> RuntimeSkyBoxes;
  std::vector<RacesPlayerInfo> runtimeRacesAIInfos;
  RacesPlayerInfo runtimeRacesPlayerInfo;
  bool isFirstOpenApp = false;
  bool isFirstEnterGame = false;
  int32_t selectSkyBoxSortId = -1;
};

}  // namespace Game
