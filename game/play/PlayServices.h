// What the play components reach outside themselves through one small seam each: the tips
// screen, the UI camera, the pooled object loader and sounds of the audio kit's groups.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "kits/audio/AudioKit.h"

namespace Game::PlayServices {

using PlayerPtr = TansyFrameWork::Audio::PlayerPtr;

// The tips screen's floating text. The screens install the handler; without one the text only
// goes to the log.
std::function<void(const std::string&)>& TextTipHandler();
void PlayTextTip(const std::string& text);

// Opens a screen by its type name through the view manager (or the installed handler); without
// either the request only goes to the log.
std::function<void(const std::string&)>& OpenViewHandler();
void OpenView(const std::string& viewName);

// The UI camera the coin flight projects into: the provider's, else the view manager's; null
// without either, and the coin then flies in world space.
std::function<QuarnEngine::Ref<QuarnEngine::Camera>()>& UICameraProvider();
QuarnEngine::Ref<QuarnEngine::Camera> UICamera();

// An idle copy of `prefab` from the asset-bundle manager's pool (a new one under `parent` when
// none is idle), active; null without a template. UnloadPooled hands it back (destroys one no
// pool knows).
QuarnEngine::Ref<QuarnEngine::GameObject> LoadPooled(
    const QuarnEngine::Ref<QuarnEngine::GameObject>& prefab,
    const QuarnEngine::Ref<QuarnEngine::Transform>& parent = {});
void UnloadPooled(const QuarnEngine::Ref<QuarnEngine::GameObject>& object);

// A prepared (not yet playing) player of `clip` in the sound group `group`, handed to `then`
// once the clip is loaded. A failure of the audio kit is logged and `then` is not called.
void BuildSound(std::string_view group, std::string_view clip, std::function<void(PlayerPtr)> then);
// The same in a group already at hand (the rolling sounds' voice groups).
void BuildSound(const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& group,
                std::string_view clip, std::function<void(PlayerPtr)> then);
// Plays `clip` in the sound group; `then` (optional) receives the playing player.
void PlaySound(std::string_view group, std::string_view clip,
               std::function<void(PlayerPtr)> then = {});
// The 3D setting the game's positional sounds use: linear roll-off, fully 3D, `maxDistance`.
TansyFrameWork::Audio::AudioSourceSoundSetting LinearSetting(float maxDistance);

}  // namespace Game::PlayServices
