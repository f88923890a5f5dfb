// Checks of the ids and names a stored archive holds against the configuration tables, run
// once the tables are loaded: bad ones fall back to their starting values with a warning.
#pragma once

#include <string>
#include <vector>

#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace Game {

// selectedBallId (a ball row, else 0), selectedSkyboxId (a position among the themes, else 0),
// dropBallData.ballId (-1 or a ball row, else -1), the piece names of the three random maps (a
// level-offset row, else none; the bonus template also in its address form
// "LevelPrefabs/LevelBonus_NNN"), and the pairs of bonusLevelMap (a bonus template name,
// LevelBonus_001 to LevelBonus_013; other pairs dropped). Returns one line per change, each
// also logged as a warning. Changes nothing else and does not save.
std::vector<std::string> CheckSavedIds(Archive& archive, const Brace::Table::Tables& tables);

// "LevelBonus_" followed by three digits naming a template from 1 to 13.
bool IsBonusLevelName(const std::string& name);

}  // namespace Game
