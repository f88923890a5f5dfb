// BindablePropertyOrEventExtension: binding through the per-object trigger and the scene
// listener, and the layer-mask and box helpers.
#include "framework/core/BindablePropertyOrEventExtension.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/system/Exceptions.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/core/SceneListener.h"

namespace TansyFrameWork {

namespace {

using Token = BindablePropertyOrEventExtension::Token;

// A token whose release runs an action once (finish actions tied to disabling, and the cancel
// helpers); it belongs to no event pool.
class FinishToken final : public IUnRegister {
 public:
  explicit FinishToken(System::Action<> onFinish) : onFinish_(std::move(onFinish)) {}
  void UnRegisterAllEvent() override {
    // The action is moved out and the member emptied before the call, so a second release, even
    // one made from inside the action, finds nothing to run.
    System::Action<> run = std::move(onFinish_);
    onFinish_ = System::Action<>();
    if (run) run();
  }
  EventRegisterType RegisterType() const override { return EventRegisterType::Type; }
  // The type is fixed, so a request to change it is ignored.
  void SetRegisterType(EventRegisterType) override {}

 private:
  System::Action<> onFinish_;
};

QuarnEngine::Ref<OnGameObjectTrigger> TriggerOf(
    const QuarnEngine::Ref<QuarnEngine::GameObject>& gameObject) {
  // Checked here so that a null object fails before any token or finish action is handed over.
  if (!gameObject)
    throw System::NullReferenceException("Object reference not set to an instance of an object.");
  return OnGameObjectTrigger::GetOrAdd(gameObject);
}

QuarnEngine::Ref<QuarnEngine::GameObject> ObjectOf(
    const QuarnEngine::Ref<QuarnEngine::Component>& component) {
  if (component.IsEmpty())
    throw System::NullReferenceException("Object reference not set to an instance of an object.");
  return component->gameObject();
}

// Keeps the low five bits, so a shift by the result stays within 0 to 31: layer 32 becomes 0, 35
// becomes 3 and -1 becomes 31.
int LowBits(int layer) {
  return static_cast<int>(static_cast<unsigned>(layer) & 31u);
}

// The named layer's number, or -1 with the warning.
int LayerOrWarn(std::string_view layerName) {
  const int layer = QuarnEngine::LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    QuarnEngine::Debug::LogWarning(
        std::string(BindablePropertyOrEventExtension::UnknownLayerWarning) +
        std::string(layerName));
  }
  return layer;
}

// Rebuilds the mask from nothing: the bits it held before are lost, and what remains are the named
// layers that the matrix lets collide with the given layer.
QuarnEngine::LayerMask& CollisionSetting(QuarnEngine::LayerMask& layerMask, int layer,
                                         const QuarnEngine::LayerCollisionMatrix& matrix) {
  std::vector<std::string> names;
  for (int other = 0; other < QuarnEngine::Layers::kCount; ++other) {
    const std::string& name = QuarnEngine::LayerMask::LayerToName(other);
    // The mask is built from names, so a layer without one is left out even when it would collide.
    if (name.empty() || matrix.GetIgnoreLayerCollision(layer, other)) continue;
    names.push_back(name);
  }
  layerMask = QuarnEngine::LayerMask::GetMask(names);
  return layerMask;
}

}  // namespace

Token BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(
    Token property, const GameObjectRef& gameObject, System::Action<> onFinish) {
  auto trigger = TriggerOf(gameObject);
  // The trigger gets a copy of the token and the caller gets the same one back, so the
  // registration can still be released by hand earlier.
  trigger->AddUnRegister(property);
  trigger->PushFinishEvent(std::move(onFinish));
  return property;
}

Token BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(
    Token property, const ComponentRef& component, System::Action<> onFinish) {
  // An empty component is no error here: the token comes back unbound and the finish action is
  // dropped. The disable variants throw in ObjectOf instead.
  if (!component) return property;
  return UnRegisterWaitGameObjectDestroy(std::move(property), component->gameObject(),
                                         std::move(onFinish));
}

const std::vector<Token>& BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(
    const std::vector<Token>& unRegisters, const GameObjectRef& gameObject,
    System::Action<> onFinish) {
  // Each token is bound with its own copy of the finish action, so three tokens push it three
  // times, and an empty list pushes nothing and does not even check the object.
  for (const auto& token : unRegisters)
    UnRegisterWaitGameObjectDestroy(token, gameObject, onFinish);
  return unRegisters;
}

const std::vector<Token>& BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(
    const std::vector<Token>& unRegisters, const ComponentRef& component,
    System::Action<> onFinish) {
  // The component is tested anew for each token; when it is empty the list is returned with
  // nothing bound.
  for (const auto& token : unRegisters) UnRegisterWaitGameObjectDestroy(token, component, onFinish);
  return unRegisters;
}

Token BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDisable(
    Token property, const GameObjectRef& gameObject) {
  TriggerOf(gameObject)->AddUnRegisterByDisable(property);
  return property;
}

Token BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDisable(
    Token property, const ComponentRef& component) {
  // An empty component throws in ObjectOf, before the trigger is touched.
  return UnRegisterWaitGameObjectDisable(std::move(property), ObjectOf(component));
}

const std::vector<Token>& BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDisable(
    const std::vector<Token>& unRegisters, const GameObjectRef& gameObject,
    System::Action<> onFinish) {
  // Finish tokens go in first: disabling releases newest first, so every token of the array is
  // released before the finish actions run.
  if (onFinish) {
    // One finish token is made for each token of the array, so with three tokens the action runs
    // three times, and with an empty array not at all. Each needs its own object because a finish
    // token runs its action only once.
    for (size_t i = 0; i < unRegisters.size(); ++i) {
      UnRegisterWaitGameObjectDisable(std::make_shared<FinishToken>(onFinish), gameObject);
    }
  }
  for (const auto& token : unRegisters) UnRegisterWaitGameObjectDisable(token, gameObject);
  // This is the caller's own vector, returned by reference, so it must outlive any use of the
  // result.
  return unRegisters;
}

const std::vector<Token>& BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDisable(
    const std::vector<Token>& unRegisters, const ComponentRef& component,
    System::Action<> onFinish) {
  return UnRegisterWaitGameObjectDisable(unRegisters, ObjectOf(component), std::move(onFinish));
}

Token BindablePropertyOrEventExtension::UnRegisterWaitSceneUnLoad(Token property,
                                                                  System::Action<> onFinish) {
  // Held as a Component handle so that the call below takes the component overload, which hands
  // the token back unbound if there is no listener. Otherwise the token lives as long as the
  // listener's object.
  QuarnEngine::Ref<QuarnEngine::Component> listener = SceneListener::Instance();
  return UnRegisterWaitGameObjectDestroy(std::move(property), listener, std::move(onFinish));
}

Token BindablePropertyOrEventExtension::AddUnRegisterToList(Token property, IUnRegiserList* list) {
  if (list == nullptr)
    throw System::NullReferenceException("Object reference not set to an instance of an object.");
  // The list shares ownership of the token; nothing is released until someone walks the list and
  // does so.
  list->UnRegisters().push_back(property);
  return property;
}

void BindablePropertyOrEventExtension::CancelGameObjectWithDestroy(const GameObjectRef& core,
                                                                   System::Action<> onFinish) {
  // The action travels as the token itself, not as the finish action, so it runs when the trigger
  // releases its tokens.
  UnRegisterWaitGameObjectDestroy(std::make_shared<FinishToken>(std::move(onFinish)), core);
}
void BindablePropertyOrEventExtension::CancelGameObjectWithDestroy(const ComponentRef& core,
                                                                   System::Action<> onFinish) {
  // Going through ObjectOf makes an empty component throw, where binding a token to one would
  // quietly do nothing.
  CancelGameObjectWithDestroy(ObjectOf(core), std::move(onFinish));
}
void BindablePropertyOrEventExtension::CancelGameObjectWithDisable(const GameObjectRef& core,
                                                                   System::Action<> onFinish) {
  // Bound through the disable list, the action runs at the first release only; a later disable
  // does not repeat it unless this is called again.
  UnRegisterWaitGameObjectDisable(std::make_shared<FinishToken>(std::move(onFinish)), core);
}
void BindablePropertyOrEventExtension::CancelGameObjectWithDisable(const ComponentRef& core,
                                                                   System::Action<> onFinish) {
  CancelGameObjectWithDisable(ObjectOf(core), std::move(onFinish));
}

QuarnEngine::LayerMask& BindablePropertyOrEventExtension::Set(QuarnEngine::LayerMask& layerMask,
                                                              int layer, bool open) {
  // Unsigned arithmetic keeps the shift for layer 31 clear of the sign bit. With mask 5 and layer
  // 3 the bit is 8: opening gives 13, and closing that again gives 5.
  const unsigned bit = 1u << LowBits(layer);
  const unsigned mask = static_cast<unsigned>(layerMask.value());
  layerMask.SetValue(static_cast<int>(open ? (mask | bit) : (mask & ~bit)));
  return layerMask;
}

QuarnEngine::LayerMask& BindablePropertyOrEventExtension::Set(QuarnEngine::LayerMask& layerMask,
                                                              std::string_view layerName,
                                                              bool open) {
  const int layer = LayerOrWarn(layerName);
  // An unknown name leaves the mask as it was; passed on, -1 would be folded to layer 31 and
  // change that bit.
  if (layer < 0) return layerMask;
  return Set(layerMask, layer, open);
}

bool BindablePropertyOrEventExtension::Contains(const QuarnEngine::LayerMask& layerMask,
                                                int layer) {
  // The layer's bit is moved down to the lowest place and tested alone: mask 8 with layer 3 gives
  // 1, with layer 2 it gives 2, whose lowest bit is 0.
  return ((static_cast<unsigned>(layerMask.value()) >> LowBits(layer)) & 1u) != 0;
}

bool BindablePropertyOrEventExtension::Contains(const QuarnEngine::LayerMask& layerMask,
                                                std::string_view layerName) {
  const int layer = LayerOrWarn(layerName);
  // The sign test must come first, since the numeric overload would read -1 as layer 31.
  return layer >= 0 && Contains(layerMask, layer);
}

bool BindablePropertyOrEventExtension::Contains(const QuarnEngine::Bounds& b,
                                                const QuarnEngine::Bounds& bounds) {
  const auto outerMin = b.min(), outerMax = b.max(), innerMin = bounds.min(),
             innerMax = bounds.max();
  // The comparisons include equality, so a box contains itself and one that touches its faces from
  // inside. All three axes must hold at both ends.
  return outerMin.x <= innerMin.x && outerMin.y <= innerMin.y && outerMin.z <= innerMin.z &&
         outerMax.x >= innerMax.x && outerMax.y >= innerMax.y && outerMax.z >= innerMax.z;
}

QuarnEngine::LayerMask& BindablePropertyOrEventExtension::Physics2DSetting(
    QuarnEngine::LayerMask& layerMask, int layer) {
  // Reads the 2D collision matrix as it stands now; later changes to the matrix do not reach the
  // mask.
  return CollisionSetting(layerMask, layer, QuarnEngine::LayerCollisionMatrix::Get2D());
}

QuarnEngine::LayerMask& BindablePropertyOrEventExtension::PhysicsSetting(
    QuarnEngine::LayerMask& layerMask, int layer) {
  // Same rebuild from the 3D matrix, so calling both on one mask keeps only the result of the
  // later call.
  return CollisionSetting(layerMask, layer, QuarnEngine::LayerCollisionMatrix::Get3D());
}

}  // namespace TansyFrameWork
