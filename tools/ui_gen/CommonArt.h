// The sprites and clips shared by several screens, and the palette.
#pragma once

#include <string>

#include "tools/ui_gen/UiGen.h"

namespace UiGen {

namespace Palette {
inline const Rgba Ink = Hex(0x2b2d42);
inline const Rgba White = Hex(0xffffff);
inline const Rgba Shade = Hex(0x000000, 150);
inline const Rgba Green = Hex(0x3ccf6e);
inline const Rgba GreenDark = Hex(0x23a050);
inline const Rgba Yellow = Hex(0xffc93c);
inline const Rgba YellowDark = Hex(0xe89a14);
inline const Rgba Blue = Hex(0x4aa3ff);
inline const Rgba BlueDark = Hex(0x2466d6);
inline const Rgba Purple = Hex(0x8c5cf2);
inline const Rgba PurpleDark = Hex(0x5b34c2);
inline const Rgba Pink = Hex(0xff6fa5);
inline const Rgba PinkDark = Hex(0xd63c7a);
inline const Rgba Red = Hex(0xff4d4d);
inline const Rgba Grey = Hex(0xb9bec8);
inline const Rgba GreyDark = Hex(0x858b97);
inline const Rgba Sky = Hex(0x7ad3ff);
inline const Rgba SkyDeep = Hex(0x3b7bf0);
inline const Rgba Cream = Hex(0xfff6e5);
inline const Rgba Gold = Hex(0xffd54a);
inline const Rgba GoldDark = Hex(0xd99a00);
}  // namespace Palette

// Draws the shared set once: panels, buttons in five colours ("btn_green", "btn_yellow",
// "btn_blue", "btn_purple", "btn_pink", "Btn_AD_Gre_Ash" and "Btn_AD_Pin_Ash" grey), the coin,
// ticket, key, heart and ad icons, round badges, the white square, the shadow; the SDK toast's
// background texture; and the UI clips.
void DefineCommon(Art& art, Output& out);

// The ball icons "icon_" + each ball's name.
void DefineBallIcons(Art& art);

// References of shared sprites (defined by DefineCommon).
inline Json Sprite(const std::string& name) {
  return Art::Ref(name);
}

// A button: a sprite background of `w` × `h` and a centred label (empty: none). The label object
// is named "Text".
Node& AddButton(Node& parent, const std::string& name, const std::string& sprite, float x, float y,
                float w, float h, const std::string& label = "", int fontSize = 56);
// A text object centred at (x, y).
Node& AddText(Node& parent, const std::string& name, const std::string& text, float x, float y,
              float w, float h, int fontSize, Rgba color = Palette::White, bool bold = true);
// An image object centred at (x, y).
Node& AddImage(Node& parent, const std::string& name, const std::string& sprite, float x, float y,
               float w, float h, Rgba color = Palette::White);
// A counter pill: a dark rounded pill with an icon on its left and a number text named
// `textName`, centred at (x, y).
Node& AddCounter(Node& parent, const std::string& name, const std::string& icon,
                 const std::string& textName, float x, float y, float w = 300,
                 const std::string& value = "0", const std::string& iconName = "Icon");
// The coin counter of the top-left corner: `name` with the icon `iconName` and the text
// `textName`.
Node& AddCoinCorner(Node& parent, const std::string& name, const std::string& textName,
                    const std::string& iconName = "Icon");
// The round browse buttons left and right at height y: `left` and `right`.
void AddArrowButtons(Node& parent, const std::string& left, const std::string& right, float y);
// A popup panel with a coloured head strip holding `title`; returns the panel.
Node& AddPopup(Node& parent, const std::string& name, float w, float h, const std::string& title,
               float y = 0);
// A white label over the 3D world (under a home-screen button): a dark rounded pill named
// `name` + "Bg" behind it, so it reads on any theme's ground and sky. Returns the label.
Node& AddBackedLabel(Node& parent, const std::string& name, const std::string& text, float y,
                     float w, int fontSize);
// A full-screen dark backdrop named "Mask".
Node& AddBackdrop(Node& parent, const std::string& name = "Mask", uint8_t alpha = 170);

}  // namespace UiGen
