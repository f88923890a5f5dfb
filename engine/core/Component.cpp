// Component, Behaviour and MonoBehaviour: owner links, forwarding, enable state, routines and
// Invoke.
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// ---- Component ----

Component::Component() : Object(EngineOwned{}) {}

// The owner link and the lifecycle flags are not copied and take their member defaults, so the
// copy starts detached and not awake. The cloner is carried over so that the copy can itself be
// copied.
Component::Component(const Component& other) : Object(other), cloner_(other.cloner_) {}

const std::string& Component::name() const noexcept {
  return gameObject_ ? gameObject_->name() : Object::name();
}

// While attached, this renames the GameObject, so its other components report the new name too.
void Component::SetName(std::string name) {
  if (gameObject_)
    gameObject_->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

Ref<GameObject> Component::gameObject() const {
  return RefOf(gameObject_);
}

Ref<Transform> Component::transform() const {
  return gameObject_ ? RefOf(gameObject_->transformPtr()) : Ref<Transform>();
}

const std::string& Component::tag() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

// A detached component matches no tag, not even "Untagged", although tag() returns that text for
// it.
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_ && gameObject_->CompareTag(tag);
}

// On a detached component the message is dropped silently, even with RequireReceiver.
void Component::SendMessage(std::string_view methodName, SendMessageOptions options) const {
  if (gameObject_) gameObject_->SendMessage(methodName, options);
}
void Component::SendMessage(std::string_view methodName, const std::string& value,
                            SendMessageOptions options) const {
  if (gameObject_) gameObject_->SendMessage(methodName, value, options);
}
void Component::BroadcastMessage(std::string_view methodName, SendMessageOptions options) const {
  if (gameObject_) gameObject_->BroadcastMessage(methodName, options);
}
void Component::BroadcastMessage(std::string_view methodName, const std::string& value,
                                 SendMessageOptions options) const {
  if (gameObject_) gameObject_->BroadcastMessage(methodName, value, options);
}

void Component::RefreshEnabledState() {
  ObjectLifecycle::SyncEnabled(*this);
}

// ---- Behaviour ----

void Behaviour::SetEnabled(bool value) {
  // Setting the same value again does no lifecycle work.
  if (enabled_ == value) return;
  // Stored before the sync because IsEnabledForLifecycle() reads this field.
  enabled_ = value;
  ObjectLifecycle::SyncEnabled(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObjectPtr() && gameObjectPtr()->activeInHierarchy();
}

// ---- MonoBehaviour ----

MonoBehaviour::MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}

MonoBehaviour::~MonoBehaviour() {
  // Normally unregistered at destruction; an object dropped without destruction (engine reset)
  // must not leave a dangling slot in the frame loop's list.
  ObjectLifecycle::Unregister(*this);
}

// The four hooks are final in MonoBehaviour, so scripts override Awake, OnEnable, OnDisable and
// OnDestroy instead, and the engine drives scripts and other components through the same hooks.
void MonoBehaviour::OnComponentAwake() {
  Awake();
}
void MonoBehaviour::OnComponentEnable() {
  OnEnable();
}
void MonoBehaviour::OnComponentDisable() {
  OnDisable();
}
void MonoBehaviour::OnComponentDestroy() {
  OnDestroy();
}

std::shared_ptr<Coroutine> MonoBehaviour::StartCoroutine(Routine routine) {
  GameObject* go = gameObjectPtr();
  // The enabled flag is not tested, so a disabled behaviour on an active object can still start
  // routines.
  if (IsDestroyed() || !go || !go->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the game object '" +
                    (go ? go->name() : name()) + "' is inactive!");
    return nullptr;
  }
  return RoutineScheduler::Main().Start(std::move(routine), this);
}

void MonoBehaviour::StopCoroutine(const std::shared_ptr<Coroutine>& routine) {
  // A routine started by another behaviour is ignored, so a behaviour can stop only its own.
  if (!routine || routine->owner() != this) return;
  RoutineScheduler::Main().Stop(routine);
}

void MonoBehaviour::StopAllCoroutines() {
  RoutineScheduler::Main().StopAll(this);
}

void MonoBehaviour::Invoke(std::string_view methodName, float delay) {
  // A repeat rate of 0 marks a single call.
  ObjectLifecycle::AddInvoke(*this, methodName, delay, 0.0f);
}

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float delay, float repeatRate) {
  // Tiny and negative rates are refused, but exactly 0 passes and gives a single call, as Invoke
  // does. For example, 0.5 is accepted, while 0.000005 and -1 log the error and schedule nothing.
  if (repeatRate <= 0.00001f && repeatRate != 0.0f) {
    Debug::LogError("Invoke repeat rate has to be larger than 0.00001F");
    return;
  }
  ObjectLifecycle::AddInvoke(*this, methodName, delay, repeatRate);
}

void MonoBehaviour::CancelInvoke() {
  // Cancels every pending call of this behaviour; the overload below passes false to limit the
  // cancelling to one name.
  ObjectLifecycle::CancelInvokes(*this, {}, true);
}
void MonoBehaviour::CancelInvoke(std::string_view methodName) {
  ObjectLifecycle::CancelInvokes(*this, methodName, false);
}
bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
  return ObjectLifecycle::IsInvoking(*this, methodName);
}

}  // namespace QuarnEngine
