/*
 * Tells the component registry which names in prefab and scene files stand for which component
 * types, and which of their members those files may fill. The strings are the file side of each
 * pair and the member pointers the code side. A C++ member can therefore be renamed freely, but a
 * changed string no longer matches files already saved with the old one.
 */
#include "game/ui/UIRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ui/CameraAdapted.h"
#include "game/ui/CanvasAdapted.h"
#include "game/ui/EasyBanner/BannerView.h"
#include "game/ui/EasyBanner/Demo.h"
#include "game/ui/EasyBanner/ItemBase.h"
#include "game/ui/UIManager.h"

namespace Game::UI {

bool RegisterFileTypes() {
  // The static's initialiser runs the registrations on the first call only, even when threads race
  // for it; later calls just return the stored true.
  static const bool done = [] {
    using QuarnEngine::ComponentRegistry;
    using QuarnEngine::Field;
    // Registered without fields: the manager collects its screens, camera and canvas component
    // from the hierarchy at run time.
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<CanvasAdapted>("CanvasAdapted",
                                               Field("isUpdate", &CanvasAdapted::isUpdate),
                                               Field("heightScale", &CanvasAdapted::heightScale),
                                               Field("widthScale", &CanvasAdapted::widthScale));
    ComponentRegistry::Register<AspectAdapted>(
        "AspectAdapted", Field("aspectMode", &AspectAdapted::aspectMode),
        Field("onEnabled", &AspectAdapted::onEnabled), Field("onScale", &AspectAdapted::onScale),
        Field("widthScale", &AspectAdapted::widthScale),
        Field("heightScale", &AspectAdapted::heightScale),
        Field("autoInversal", &AspectAdapted::autoInversal));
    ComponentRegistry::Register<CameraAdapted>(
        "CameraAdapted", Field("fieldOfView", &CameraAdapted::fieldOfView),
        Field("widthScale", &CameraAdapted::widthScale),
        Field("heightScale", &CameraAdapted::heightScale));
    ComponentRegistry::Register<FrameAnim>("FrameAnim", Field("frames", &FrameAnim::frames),
                                           Field("fps", &FrameAnim::fps));
    using EasyBanner::BannerView;
    // LoopStep shows that a file name and its member may differ, as it fills _loopStep directly.
    // The last three entries go through setters instead, so whatever a setter does besides storing
    // also happens for loaded values.
    ComponentRegistry::Register<BannerView>(
        "BannerView", Field("Loop", &BannerView::Loop), Field("Direction", &BannerView::Direction),
        Field("LoopStep", &BannerView::_loopStep), Field("Axis", &BannerView::Axis),
        Field("EnableLerpTween", &BannerView::EnableLerpTween),
        QuarnEngine::SetterField("ItemOffset", &BannerView::SetItemOffset),
        QuarnEngine::SetterField("LerpDuration", &BannerView::SetLerpDuration),
        QuarnEngine::SetterField("HighLightCenter", &BannerView::SetHighLightCenter));
    ComponentRegistry::Register<EasyBanner::BannerItem>("BannerItem");
    using EasyBanner::Demo;
    // Only the control references and the sprites come from files. _itemCount is not listed, so a
    // loaded Demo keeps its default of 1 until the dropdown changes it, and the view and item are
    // looked up in Awake.
    ComponentRegistry::Register<Demo>(
        "Demo", Field("LeftBtn", &Demo::LeftBtn), Field("RightBtn", &Demo::RightBtn),
        Field("ShowCountDropdown", &Demo::ShowCountDropdown),
        Field("DirectionDropdown", &Demo::DirectionDropdown),
        Field("JumpPageInputField", &Demo::JumpPageInputField),
        Field("LoopStepInputField", &Demo::LoopStepInputField),
        Field("ItemOffsetField", &Demo::ItemOffsetField),
        Field("LerpDurationField", &Demo::LerpDurationField),
        Field("_autoPlayTg", &Demo::_autoPlayTg), Field("Sprites", &Demo::Sprites));
    return true;
  }();
  return done;
}

}  // namespace Game::UI
