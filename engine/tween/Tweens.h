// Tweens: the tween library's entry points: tweens of Transforms (moves, rotations, scales,
// punches, shakes), rigid bodies, rect transforms, UI graphics, canvas groups, sprite renderers
// and materials, generic getter/setter tweens of numbers, vectors and colours, and the global
// controls (kill by target, pause, play, manual update).
//
// Timing: tweens of UpdateType::Normal advance once per frame after Update and routines (the
// frame's PreLateUpdate phase) by the frame's scaled delta, or its unscaled delta with
// SetUpdate(true); UpdateType::Fixed ones advance in each physics step by the fixed delta. A
// tween made before that phase of a frame advances in it by the whole delta of that frame; one
// made during it (in a tween callback) or later starts in the next frame. Main thread only.
//
// Extension seam: tweens of other engine objects (UI graphics, materials, rigid bodies) are
// built from To()/ToAlpha() with the object's getter and setter and SetTarget(object), so that
// Kill(object) and destroyed-target safety work for them too (Detail::MakeTargetTween in
// TargetTween.h does both).
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTypes.h"

namespace QuarnEngine {

class CanvasGroup;
class Material;
class Object;
class Rigidbody;
class RectTransform;
class SpriteRenderer;
class Transform;

namespace UI {
class Graphic;
class Image;
}  // namespace UI

class Tweens {
 public:
  // ---- Defaults ----
  // The ease of new tweens that don't set one (OutQuad unless changed; sequences use Linear).
  static Ease defaultEase();
  static void SetDefaultEase(Ease ease);

  // ---- Generic tweens ----
  // Moves the value read by `getter` (when the tween starts) to `end` over `duration` seconds,
  // writing it through `setter`. T is float, double, int, Vector2, Vector3, Vector4 or Color.
  template <class G, class S, class T>
  requires Detail::Tweenable<T>
  static Tween To(G&& getter, S&& setter, const T& end, float duration) {
    auto core = std::make_shared<Detail::ValueTweener<T>>(
        typename Detail::ValueTweener<T>::Getter(std::forward<G>(getter)),
        typename Detail::ValueTweener<T>::Setter(std::forward<S>(setter)), end, Seconds(duration));
    return Register(std::move(core));
  }
  // A rotation held in a quaternion, turned the shortest way to `end`.
  static Tween To(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                  const Quaternion& end, float duration);
  // Only the alpha of a colour (r, g, b are read back from the getter at each step).
  static Tween ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                       float endAlpha, float duration);
  // A value with no target: `onValue` gets `from` .. `to` at each step.
  static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
  // A tween that only waits `delay` seconds and then calls `callback`.
  static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);

  // Punch: the value swings away along `punch` and back, `vibrato` swings per second, the
  // backward swings scaled by `elasticity` (0..1), and ends where it started.
  static Tween Punch(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                     const Vector3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
  // Shake: the value jumps between random points within `strength` (per axis), about `vibrato`
  // points per second, each direction at most `randomness` degrees (0..180) off the reverse of
  // the last one; with fadeOut the strength falls to zero; ends where it started.
  static Tween Shake(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                     float duration, const Vector3& strength, int vibrato = 10,
                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

  // ---- Transforms (the tween's target is the Transform) ----
  static Tween Move(const Ref<Transform>& transform, const Vector3& end, float duration,
                    bool snapping = false);
  static Tween MoveX(const Ref<Transform>& transform, float end, float duration,
                     bool snapping = false);
  static Tween MoveY(const Ref<Transform>& transform, float end, float duration,
                     bool snapping = false);
  static Tween MoveZ(const Ref<Transform>& transform, float end, float duration,
                     bool snapping = false);
  static Tween LocalMove(const Ref<Transform>& transform, const Vector3& end, float duration,
                         bool snapping = false);
  static Tween LocalMoveX(const Ref<Transform>& transform, float end, float duration,
                          bool snapping = false);
  static Tween LocalMoveY(const Ref<Transform>& transform, float end, float duration,
                          bool snapping = false);
  static Tween LocalMoveZ(const Ref<Transform>& transform, float end, float duration,
                          bool snapping = false);
  // World rotation to Euler angles (degrees) or to a rotation (shortest way).
  static Tween Rotate(const Ref<Transform>& transform, const Vector3& endEuler, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween Rotate(const Ref<Transform>& transform, const Quaternion& end, float duration);
  static Tween LocalRotate(const Ref<Transform>& transform, const Vector3& endEuler, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(const Ref<Transform>& transform, const Quaternion& end, float duration);
  static Tween Scale(const Ref<Transform>& transform, const Vector3& end, float duration);
  static Tween Scale(const Ref<Transform>& transform, float end, float duration);
  static Tween ScaleX(const Ref<Transform>& transform, float end, float duration);
  static Tween ScaleY(const Ref<Transform>& transform, float end, float duration);
  static Tween ScaleZ(const Ref<Transform>& transform, float end, float duration);
  // Punches of the local position, local scale and local rotation (Euler offsets in degrees).
  static Tween PunchPosition(const Ref<Transform>& transform, const Vector3& punch, float duration,
                             int vibrato = 10, float elasticity = 1.0f, bool snapping = false);
  static Tween PunchScale(const Ref<Transform>& transform, const Vector3& punch, float duration,
                          int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchRotation(const Ref<Transform>& transform, const Vector3& punch, float duration,
                             int vibrato = 10, float elasticity = 1.0f);
  // Shakes of the local position, local rotation (degrees) and local scale.
  static Tween ShakePosition(const Ref<Transform>& transform, float duration,
                             const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                             bool snapping = false, bool fadeOut = true);
  static Tween ShakePosition(const Ref<Transform>& transform, float duration, float strength = 1.0f,
                             int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);
  static Tween ShakeRotation(const Ref<Transform>& transform, float duration,
                             const Vector3& strength, int vibrato = 10, float randomness = 90.0f,
                             bool fadeOut = true);
  static Tween ShakeScale(const Ref<Transform>& transform, float duration, const Vector3& strength,
                          int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

  // ---- Rigid bodies (target: the body; moves go through MovePosition / MoveRotation, so a
  // kinematic body carries what lies on it; usually run with SetUpdate(UpdateType::Fixed)) ----
  static Tween RigidbodyMove(const Ref<Rigidbody>& body, const Vector3& end, float duration,
                             bool snapping = false);
  static Tween RigidbodyMoveX(const Ref<Rigidbody>& body, float end, float duration,
                              bool snapping = false);
  static Tween RigidbodyMoveY(const Ref<Rigidbody>& body, float end, float duration,
                              bool snapping = false);
  static Tween RigidbodyMoveZ(const Ref<Rigidbody>& body, float end, float duration,
                              bool snapping = false);
  static Tween RigidbodyRotate(const Ref<Rigidbody>& body, const Vector3& endEuler, float duration,
                               RotateMode mode = RotateMode::Fast);
  static Tween RigidbodyRotate(const Ref<Rigidbody>& body, const Quaternion& end, float duration);

  // ---- Rect transforms (anchored position; target: the RectTransform) ----
  static Tween AnchorPos(const Ref<RectTransform>& rect, const Vector2& end, float duration,
                         bool snapping = false);
  static Tween AnchorPosX(const Ref<RectTransform>& rect, float end, float duration,
                          bool snapping = false);
  static Tween AnchorPosY(const Ref<RectTransform>& rect, float end, float duration,
                          bool snapping = false);

  // ---- UI graphics, canvas groups, sprite renderers, materials (target: the object) ----
  // The graphic's own colour (color(), not the renderer colour of button tints) of any graphic:
  // images, raw images and both text kinds. Fade moves only the alpha; r, g and b are read back
  // at every step, so a colour set meanwhile keeps its channels.
  static Tween ColorTo(const Ref<UI::Graphic>& graphic, const Color& end, float duration);
  static Tween Fade(const Ref<UI::Graphic>& graphic, float endAlpha, float duration);
  // The image's fill amount (its setter clamps to 0..1, so overshooting eases stop at the ends).
  static Tween FillAmount(const Ref<UI::Image>& image, float end, float duration);
  // The group's alpha (clamped to 0..1 by the group).
  static Tween Fade(const Ref<CanvasGroup>& group, float endAlpha, float duration);
  static Tween ColorTo(const Ref<SpriteRenderer>& renderer, const Color& end, float duration);
  static Tween Fade(const Ref<SpriteRenderer>& renderer, float endAlpha, float duration);
  // A named float or colour of the material; shared materials show the change wherever they are
  // used. A missing property starts from its default (0, clear) and exists once written.
  static Tween Float(const Ref<Material>& material, std::string_view property, float end,
                     float duration);
  static Tween ColorTo(const Ref<Material>& material, std::string_view property, const Color& end,
                       float duration);
  // The material's main colour, "_Color".
  static Tween ColorTo(const Ref<Material>& material, const Color& end, float duration);

  // ---- Global controls ----
  // Tweens whose target is `target` (for a GameObject also those targeting its components),
  // including tweens nested in sequences (those stop affecting the target; the sequence goes
  // on). Each returns how many tweens it affected.
  static int Kill(const void* target, bool complete = false);
  static int Kill(const Ref<Object>& target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Pause(const void* target);
  static int Pause(const Ref<Object>& target);
  static int Play(const void* target);
  static int Play(const Ref<Object>& target);
  static int Complete(const void* target);
  static int Complete(const Ref<Object>& target);
  static int PauseAll();
  static int PlayAll();
  // True when a running (not killed) top-level tween targets `target`; with onlyPlaying, only
  // counting tweens that are not paused.
  static bool IsTweening(const void* target, bool onlyPlaying = false);
  static bool IsTweening(const Ref<Object>& target, bool onlyPlaying = false);
  // Top-level tweens that are active / active and playing.
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  // Advances the tweens of UpdateType::Manual.
  static void ManualUpdate(float deltaTime, float unscaledDeltaTime);

  // ---- Engine use ----
  // Advances the tweens of one update type (the frame loop calls it).
  static void Update(UpdateType updateType, float deltaTime, float unscaledDeltaTime);
  // Drops every tween without callbacks and restores the defaults (engine reset).
  static void Clear();
  // Registers a newly built tween with the frame loop.
  static Tween Register(std::shared_ptr<Detail::TweenCore> core);

 private:
  static double Seconds(float duration) {
    return duration > 0.0f ? static_cast<double>(duration) : 0.0;
  }
};

}  // namespace QuarnEngine
