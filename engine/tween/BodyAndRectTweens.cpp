// Tweens of rigid bodies (physics moves) and of rect transforms (anchored position).
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {

namespace {

using Detail::CheckTweenTarget;
using Detail::MakeTargetTween;
using Detail::TweenLength;

}  // namespace

// ---- Rigid bodies ----

Tween Tweens::RigidbodyMove(const Ref<Rigidbody>& body, const Vector3& end, float duration,
                            bool snapping) {
  // A null or destroyed body logs a warning and yields an empty handle. Settings chained onto that
  // handle do nothing, because each one tests its core first.
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  // The first lambda is read when the tween starts, not here, so the move begins wherever the body
  // is by then, for example after a delay.
  return MakeTargetTween<Vector3>(
      body, [](Rigidbody& b) { return b.position(); },
      [](Rigidbody& b, const Vector3& v) { b.MovePosition(v); }, end, duration, snapping);
}

Tween Tweens::RigidbodyMoveX(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  return MakeTargetTween<float>(
      body, [](Rigidbody& b) { return b.position().x; },
      [](Rigidbody& b, const float& v) {
        // The whole position is fetched again on every write and only x is replaced, so y and z
        // are written as position() returns them at that step. Keeping a vector from the start
        // would pull the body back on the other two axes. Moving x linearly from 1 to 3 writes x =
        // 2 at half time.
        Vector3 p = b.position();
        p.x = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyMoveY(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  return MakeTargetTween<float>(
      body, [](Rigidbody& b) { return b.position().y; },
      [](Rigidbody& b, const float& v) {
        // Here x and z are the components taken afresh from the body at each write.
        Vector3 p = b.position();
        p.y = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyMoveZ(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  return MakeTargetTween<float>(
      body, [](Rigidbody& b) { return b.position().z; },
      [](Rigidbody& b, const float& v) {
        Vector3 p = b.position();
        p.z = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyRotate(const Ref<Rigidbody>& body, const Vector3& endEuler, float duration,
                              RotateMode mode) {
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  // MakeTargetTween builds a ValueTweener, so a rotation repeats its steps by hand: take the raw
  // pointer, build the core, name the target, register.
  Rigidbody* raw = body.Get();
  auto core = std::make_shared<Detail::RotationTweener>(
      [raw] { return raw->rotation(); }, [raw](const Quaternion& q) { raw->MoveRotation(q); },
      endEuler, TweenLength(duration), mode);
  // The lambdas above hold a raw pointer and do not own the body. Naming it as target lets the
  // core check that it still exists before calling them, so this must come before Register.
  core->SetTargetObject(raw);
  return Register(std::move(core));
}

Tween Tweens::RigidbodyRotate(const Ref<Rigidbody>& body, const Quaternion& end, float duration) {
  if (!CheckTweenTarget(body, "rigid body")) return Tween();
  Rigidbody* raw = body.Get();
  // No RotateMode is passed with a quaternion end. TweenLength turns a duration of -2 into 0.
  auto core = std::make_shared<Detail::RotationTweener>(
      [raw] { return raw->rotation(); }, [raw](const Quaternion& q) { raw->MoveRotation(q); }, end,
      TweenLength(duration));
  core->SetTargetObject(raw);
  return Register(std::move(core));
}

// ---- Rect transforms ----

Tween Tweens::AnchorPos(const Ref<RectTransform>& rect, const Vector2& end, float duration,
                        bool snapping) {
  if (!CheckTweenTarget(rect, "rect transform")) return Tween();
  return MakeTargetTween<Vector2>(
      rect, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); }, end, duration,
      snapping);
}

Tween Tweens::AnchorPosX(const Ref<RectTransform>& rect, float end, float duration, bool snapping) {
  if (!CheckTweenTarget(rect, "rect transform")) return Tween();
  return MakeTargetTween<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().x; },
      [](RectTransform& r, const float& v) {
        // SetAnchoredPosition takes both components, so the current y is read back and written
        // unchanged with the new x.
        Vector2 p = r.anchoredPosition();
        p.x = v;
        r.SetAnchoredPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::AnchorPosY(const Ref<RectTransform>& rect, float end, float duration, bool snapping) {
  if (!CheckTweenTarget(rect, "rect transform")) return Tween();
  return MakeTargetTween<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().y; },
      [](RectTransform& r, const float& v) {
        // The mirror case of AnchorPosX: x is read back at each write, and only y follows the
        // tween.
        Vector2 p = r.anchoredPosition();
        p.y = v;
        r.SetAnchoredPosition(p);
      },
      end, duration, snapping);
}

}  // namespace QuarnEngine
