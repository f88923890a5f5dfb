// Registers the game-flow components under the names scene files use.
#pragma once

namespace Game {

// "GameManager", "GameEntry" and "ScenePrefab" with the fields a scene may set. Main thread, at
// program start.
void RegisterFlowComponents();

}  // namespace Game
