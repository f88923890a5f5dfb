// The user-interface root: canvas, scaler, view manager, the UI camera and the event system,
// then every registered screen, hidden, in key order; and the boot scene's root, with only the
// loading screen.
#include <algorithm>

#include "tools/ui_gen/CommonArt.h"

#include "tools/ui_gen/UiGen.h"

namespace UiGen {

void Generate(Output& out) {
  Art art(out);
  DefineCommon(art, out);
  DefineBallIcons(art);
  Node root("UIRoot");
  root.Component("Canvas", Json{{"renderMode", 1},
                                {"worldCamera", "UIRoot/UICamera:Camera"},
                                {"planeDistance", 100},
                                {"sortingOrder", kRootSortingOrder}});
  // The layout is drawn for portrait: the canvas scales so that the design rectangle fits whole
  // inside any screen (expanding in the other direction), so nothing is squeezed into overlap in
  // a wide window or on a taller phone.
  root.Component("CanvasScaler", Json{{"uiScaleMode", 1},
                                      {"referenceResolution", {kDesignWidth, kDesignHeight}},
                                      {"screenMatchMode", 1},
                                      {"matchWidthOrHeight", 0.5}});
  root.Component("GraphicRaycaster");
  root.Component(
      "CanvasAdapted",
      Json{{"isUpdate", false}, {"heightScale", kDesignHeight}, {"widthScale", kDesignWidth}});
  root.Component("UIManager");

  // The UI camera draws the canvas (and 3D objects moved to the layer "UI") over the game.
  root.Child("UICamera")
      .Component("Camera", Json{{"orthographic", true},
                                {"orthographicSize", 5},
                                {"nearClipPlane", 0.3},
                                {"farClipPlane", 1000},
                                {"depth", 10},
                                {"cullingMask", 1 << 5},
                                {"clearFlags", 3}});
  root.Child("EventSystem").Component("EventSystem").Component("StandaloneInputModule");

  auto screens = Screens();
  std::stable_sort(screens.begin(), screens.end(),
                   [](const ScreenDef& a, const ScreenDef& b) { return a.key < b.key; });
  for (const auto& def : screens) {
    Node& screen = root.Child(def.name);
    screen.Stretch().Active(false);
    def.build(screen, art, out);
    if (!screen.HasComponent(def.name)) screen.Component(def.name);
  }

  Json file = root.ToJson();
  out.AddText("UI/UIRoot.prefab.json", file.dump(1, ' ', false) + "\n");

  // The boot scene's root: the same canvas, camera and event system with the loading screen
  // alone. The other screens belong to the game scene, whose start-up preloads the sprites they
  // look up as they are set up.
  Json boot = file;
  Json kept = Json::array();
  for (const auto& child : file["children"]) {
    const std::string name = child.value("name", "");
    const bool screen = std::any_of(screens.begin(), screens.end(),
                                    [&name](const ScreenDef& def) { return def.name == name; });
    if (!screen || name == "LoadingView") kept.push_back(child);
  }
  boot["children"] = kept;
  out.AddText("UI/BootRoot.prefab.json", boot.dump(1, ' ', false) + "\n");
}

}  // namespace UiGen
