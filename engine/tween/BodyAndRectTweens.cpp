// Tweens of rigid bodies (physics moves) and of rect transforms (anchored position).
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"

namespace QuarnEngine {

namespace {

double Length(float duration) { return duration > 0.0f ? static_cast<double>(duration) : 0.0; }

template <class T>
bool Check(const Ref<T>& target, const char* what) {
  if (target) return true;
  Debug::LogWarning(std::string("Tweens: the ") + what + " is null or destroyed; no tween was made.");
  return false;
}

template <class V, class Target, class Get, class Set>
Tween Make(const Ref<Target>& target, Get get, Set set, const V& end, float duration, bool snapping) {
  Target* raw = target.Get();
  auto core = std::make_shared<Detail::ValueTweener<V>>([raw, get] { return get(*raw); },
                                                       [raw, set](const V& v) { set(*raw, v); }, end,
                                                       Length(duration), snapping);
  core->SetTargetObject(raw);
  return Tweens::Register(std::move(core));
}

}  // namespace

// ---- Rigid bodies ----

Tween Tweens::RigidbodyMove(const Ref<Rigidbody>& body, const Vector3& end, float duration, bool snapping) {
  if (!Check(body, "rigid body")) return Tween();
  return Make<Vector3>(
      body, [](Rigidbody& b) { return b.position(); }, [](Rigidbody& b, const Vector3& v) { b.MovePosition(v); },
      end, duration, snapping);
}

Tween Tweens::RigidbodyMoveX(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!Check(body, "rigid body")) return Tween();
  return Make<float>(
      body, [](Rigidbody& b) { return b.position().x; },
      [](Rigidbody& b, const float& v) {
        Vector3 p = b.position();
        p.x = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyMoveY(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!Check(body, "rigid body")) return Tween();
  return Make<float>(
      body, [](Rigidbody& b) { return b.position().y; },
      [](Rigidbody& b, const float& v) {
        Vector3 p = b.position();
        p.y = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyMoveZ(const Ref<Rigidbody>& body, float end, float duration, bool snapping) {
  if (!Check(body, "rigid body")) return Tween();
  return Make<float>(
      body, [](Rigidbody& b) { return b.position().z; },
      [](Rigidbody& b, const float& v) {
        Vector3 p = b.position();
        p.z = v;
        b.MovePosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::RigidbodyRotate(const Ref<Rigidbody>& body, const Vector3& endEuler, float duration, RotateMode mode) {
  if (!Check(body, "rigid body")) return Tween();
  Rigidbody* raw = body.Get();
  auto core = std::make_shared<Detail::RotationTweener>(
      [raw] { return raw->rotation(); }, [raw](const Quaternion& q) { raw->MoveRotation(q); }, endEuler,
      Length(duration), mode);
  core->SetTargetObject(raw);
  return Register(std::move(core));
}

Tween Tweens::RigidbodyRotate(const Ref<Rigidbody>& body, const Quaternion& end, float duration) {
  if (!Check(body, "rigid body")) return Tween();
  Rigidbody* raw = body.Get();
  auto core = std::make_shared<Detail::RotationTweener>(
      [raw] { return raw->rotation(); }, [raw](const Quaternion& q) { raw->MoveRotation(q); }, end, Length(duration));
  core->SetTargetObject(raw);
  return Register(std::move(core));
}

// ---- Rect transforms ----

Tween Tweens::AnchorPos(const Ref<RectTransform>& rect, const Vector2& end, float duration, bool snapping) {
  if (!Check(rect, "rect transform")) return Tween();
  return Make<Vector2>(
      rect, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); }, end, duration, snapping);
}

Tween Tweens::AnchorPosX(const Ref<RectTransform>& rect, float end, float duration, bool snapping) {
  if (!Check(rect, "rect transform")) return Tween();
  return Make<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().x; },
      [](RectTransform& r, const float& v) {
        Vector2 p = r.anchoredPosition();
        p.x = v;
        r.SetAnchoredPosition(p);
      },
      end, duration, snapping);
}

Tween Tweens::AnchorPosY(const Ref<RectTransform>& rect, float end, float duration, bool snapping) {
  if (!Check(rect, "rect transform")) return Tween();
  return Make<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().y; },
      [](RectTransform& r, const float& v) {
        Vector2 p = r.anchoredPosition();
        p.y = v;
        r.SetAnchoredPosition(p);
      },
      end, duration, snapping);
}

}  // namespace QuarnEngine
