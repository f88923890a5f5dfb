// The tab shell: a bottom bar with five tabs (races, themes, home, balls, shop) and the level
// badge at the top of the screen.
#include <cmath>

#include "tools/ui_gen/CommonArt.h"

namespace UiGen {
namespace {

// Draws the tab bar's sprites, then builds a node tree that refers to them by name: five tabs
// along the bottom edge and a level badge at the top. TabArt runs before a node asks for its
// sprites. The tab loop also collects the path of each button, and the component added at the end
// receives these paths in tab order together with the two tab backgrounds. A tab's name therefore
// has to agree with its path, and its place in the list is also its index.
void TabArt(Art& art) {
  using namespace Palette;
  // Fully transparent, so an unselected tab shows just its icon. It has the same bitmap size and
  // slice borders as ui_tab_select, so exchanging the two does not disturb the layout.
  art.Sliced("ui_tab_normal", 120, 160, 40, 40, 40, 40,
             [](Bitmap& b) { b.RoundRect(6, 10, 114, 150, 34, Hex(0xffffff, 0)); });
  art.Sliced("ui_tab_select", 120, 160, 40, 40, 40, 40, [](Bitmap& b) {
    b.RoundRect(6, 14, 114, 158, 34, Hex(0x000000, 40));
    b.RoundRect(6, 6, 114, 150, 34, Mix(Yellow, White, 0.3f), Yellow);
  });
  art.Sliced("ui_tabbar", 120, 120, 20, 20, 20, 60, [](Bitmap& b) {
    b.RoundRect(0, 0, 120, 130, 44, Hex(0x3a2f8f), Hex(0x2a2170));
    b.RoundRect(0, 0, 120, 8, 4, Hex(0xffffff, 40));
  });
  // Bitmap y grows downwards, so the foot has the largest y. The stem starts at 70 and the cup,
  // drawn later, reaches down to 80: the overlap leaves no gap between them.
  art.Sprite("icon_tab_race", 128, 128, [](Bitmap& b) {
    b.RoundRect(44, 92, 84, 104, 4, GoldDark);
    b.RoundRect(32, 102, 96, 118, 6, Gold);
    b.Line(64, 70, 64, 96, 14, GoldDark);
    b.Polygon({{24, 16}, {104, 16}, {96, 52}, {64, 80}, {32, 52}}, Gold);
    b.Ring(24, 36, 16, 6, Gold);
    b.Ring(104, 36, 16, 6, Gold);
    b.Star(64, 40, 16, 7, 5, Hex(0xfff3b0));
  });
  art.Sprite("icon_tab_theme", 128, 128, [](Bitmap& b) {
    b.RoundRect(10, 18, 118, 110, 16, Sky, SkyDeep);
    b.Circle(92, 42, 12, Hex(0xfff3b0));
    b.Polygon({{10, 100}, {46, 52}, {74, 88}, {90, 70}, {118, 100}, {118, 110}, {10, 110}},
              Hex(0x3fbf6a));
    b.RoundFrame(10, 18, 118, 110, 16, 6, White);
  });
  art.Sprite("icon_tab_home", 128, 128, [](Bitmap& b) {
    b.Polygon({{64, 12}, {120, 62}, {8, 62}}, Hex(0xff7a59));
    b.RoundRect(22, 56, 106, 116, 10, Cream, Hex(0xffe0b0));
    b.RoundRect(52, 78, 76, 116, 6, Hex(0x9c5b34));
  });
  art.Sprite("icon_tab_skin", 128, 128, [](Bitmap& b) {
    b.Circle(64, 66, 52, Hex(0xd04a9c));
    b.Circle(64, 62, 52, Pink, PinkDark);
    b.Line(20, 52, 108, 72, 14, White.WithAlpha(170));
    b.Circle(46, 40, 12, White.WithAlpha(120));
  });
  art.Sprite("icon_tab_shop", 128, 128, [](Bitmap& b) {
    // The ring is centred on the bag's top edge at y 44. The body is drawn after it and hides the
    // lower half, which leaves a handle.
    b.Ring(64, 44, 26, 8, Hex(0x2a8f5a));
    b.RoundRect(16, 44, 112, 118, 14, Green, GreenDark);
    b.Star(64, 80, 20, 9, 5, White);
  });
  // The dark star lies 4 pixels lower and shows as a rim under the bright one. The Bonus and Hard
  // stars keep the same geometry and change just the colours, so they can replace this one in
  // place.
  art.Sprite("ui_LevelBar_Star", 128, 128, [](Bitmap& b) {
    b.Star(64, 68, 62, 30, 5, Hex(0xd9a400));
    b.Star(64, 64, 60, 29, 5, Hex(0xffe066), Gold);
  });
  art.Sprite("ui_LevelBar_Star_Bonus", 128, 128, [](Bitmap& b) {
    b.Star(64, 68, 62, 30, 5, Hex(0x1c8a4a));
    b.Star(64, 64, 60, 29, 5, Hex(0x7df29b), Green);
  });
  art.Sprite("ui_LevelBar_Star_Hard", 128, 128, [](Bitmap& b) {
    b.Star(64, 68, 62, 30, 5, Hex(0x9c1c2a));
    b.Star(64, 64, 60, 29, 5, Hex(0xff8080), Red);
  });
}

}  // namespace

UI_SCREEN(110, "MainView") {
  TabArt(art);
  Node& tabs = screen.Child("Tabs").Stretch();
  // The anchors span the full width, so a width of 0 adds nothing to it. With the pivot on the
  // bottom edge the bar rises 200 from the bottom of the screen.
  tabs.Child("Bar")
      .Anchors(0, 0, 1, 0)
      .Pivot(0.5f, 0)
      .Pos(0, 0)
      .Size(0, 200)
      .Image(Sprite("ui_tabbar"), Palette::White, true);

  struct Tab {
    const char* name;
    const char* icon;
    const char* title;
  };
  // The order here sets the place from left to right and the index in btnTabs. The loop's count of
  // 5 and its lock test on index 0 depend on it too.
  const Tab list[] = {{"BtnRace", "icon_tab_race", "RACE"},
                      {"BtnTheme", "icon_tab_theme", "THEME"},
                      {"BtnHome", "icon_tab_home", "HOME"},
                      {"BtnSkin", "icon_tab_skin", "BALLS"},
                      {"BtnShop", "icon_tab_shop", "SHOP"}};
  Json buttons = Json::array();
  for (int i = 0; i < 5; ++i) {
    // Centres fall at -432, -216, 0, 216 and 432, so the third tab is in the middle and tabs 200
    // wide stand 16 apart.
    const float x = -432 + 216 * i;
    Node& tab = tabs.Child(list[i].name).Anchors(0.5f, 0, 0.5f, 0).Pos(x, 100).Size(200, 190);
    tab.Image(Sprite("ui_tab_normal")).Button();
    tab.Child("ImgIcon").Pos(0, 0).Size(120, 120).Image(Sprite(list[i].icon), Palette::White,
                                                        false);
    tab.Child("TxtTitle")
        .Anchors(0.5f, 0, 0.5f, 0)
        .Pos(0, 34)
        .Size(200, 50)
        .Text(list[i].title, 36, Palette::White, 4, true, true)
        .Active(false);
    if (i == 0) {
      Node& lock = tab.Child("LockInfo").Pos(50, -40).Size(70, 70).Active(false);
      lock.Image(Sprite("icon_lock"), Palette::White, false);
    }
    // Gives for example "UIRoot/MainView/Tabs/BtnRace:Button". Renaming or moving a tab node
    // without changing this text would leave the path pointing at nothing.
    buttons.push_back(std::string("UIRoot/MainView/Tabs/") + list[i].name + ":Button");
  }
  // The bar draws over the tab screens (the selected tab's icon rises above it); the level badge
  // belongs to the page and stays under them: the pages that cover the top hide it.
  Node& level = tabs.Child("BtnLevel").Anchors(0.5f, 1, 0.5f, 1).Pos(0, -150).Size(150, 150);
  // As a later child of Tabs the badge would draw over the bar. Its own canvas, one step below the
  // root order, takes it out of that sequence.
  level.Component("Canvas", Json{{"overrideSorting", true}, {"sortingOrder", kRootSortingOrder - 1}});
  Node& star = level.Child("ImgIcon").Pos(0, 0).Size(150, 150);
  star.Image(Sprite("ui_LevelBar_Star"), Palette::White, false);
  star.Child("TxtLevel").Pos(0, -6).Size(150, 80).Text("1", 52, Palette::White, 4, true, true);
  AddBackedLabel(level, "Caption", "LEVEL", -100, 150, 34);

  screen.Component("MainView", Json{{"normalSprite", Sprite("ui_tab_normal")},
                                    {"selectSprite", Sprite("ui_tab_select")},
                                    {"btnTabs", buttons}});
}

}  // namespace UiGen
