// The sprites, clips and parts the level, race and safe-box screens share: level bars and stars,
// completion banners, ladder rows, the yellow video button and its grey state, pause and skip
// icons, ladder rows and podium places, and 3D primitives for the scenes shown inside screens.
#pragma once

#include <string>

#include "tools/ui_gen/CommonArt.h"

namespace UiGen::PlayArt {

// Draws the shared set once (later calls find it drawn).
void Define(Art& art, Output& out);

// A round icon button (the "btn_round" face) with an icon sprite on it.
Node& AddIconButton(Node& parent, const std::string& name, const std::string& icon, float x,
                    float y, float size);
// A coin counter: a pill with the coin icon and a text named `textName`.
Node& AddCounter(Node& parent, const std::string& name, const std::string& icon,
                 const std::string& textName, float x, float y, const std::string& value);
// A ladder row (background first child, "RankCount", "BallIcon", "PlayerName", "Flag").
Node& AddLadderRow(Node& parent, const std::string& name, float x, float y, bool player, int rank,
                   const std::string& playerName);
// A podium place named `place` ("First", "Seconds", "Thirds") with "BallIcon", place + "Name",
// "Flag".
Node& AddPodiumPlace(Node& parent, const std::string& place, float x, float y, float height);
// Three key toggles "Key0".."Key2" in a row (off: a dim key, on: a gold key).
void AddKeyToggles(Node& row, const std::string& rowPath, float spacing, float size, int on);

// A 3D object: a primitive mesh ("Cube", "Sphere", "Cylinder", "Plane", "Capsule") in a colour,
// unlit so that it reads the same in every scene (one material file per colour).
Node& AddPrimitive(Output& out, Node& parent, const std::string& name, const std::string& primitive,
                   Rgba color, float x, float y, float z, float sx, float sy, float sz);

// The resource path of the unlit material of a colour, and its file.
std::string Material(Rgba color);
void DefineMaterial(Output& out, Rgba color);

}  // namespace UiGen::PlayArt
