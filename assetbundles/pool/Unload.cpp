// The timed hand-back component.
#include "assetbundles/pool/Unload.h"

#include "assetbundles/pool/GameObjectLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace KilnABManager {

// Adds up frame time from each activation; once the total reaches the duration, the object goes
// back to GameObjectLoader and the count restarts. Registration runs during static initialisation,
// before any explicit call to Register.
void Unload::OnEnable() {
  timer = 0;
}

void Unload::Update() {
  timer +=
      ingoreTimeScale ? QuarnEngine::Time::unscaledDeltaTime() : QuarnEngine::Time::deltaTime();
  if (timer >= duration) {
    Close();
    timer = 0;
  }
}

void Unload::Close() {
  GameObjectLoader::UnLoad(gameObject());
  // Listeners run after UnLoad, so they meet an object already handed back.
  if (onUnload.GetRuntimeListenerCount() > 0 || onUnload.GetPersistentEventCount() > 0)
    onUnload.Invoke();
}

void Unload::Register() {
  static const bool registered = [] {
    using QuarnEngine::Field;
    QuarnEngine::ComponentRegistry::Register<Unload>(
        "Unload", Field("duration", &Unload::duration),
        Field("ingoreTimeScale", &Unload::ingoreTimeScale));
    return true;
  }();
  (void)registered;
}

namespace {
const bool kRegistered = (Unload::Register(), true);
}  // namespace

}  // namespace KilnABManager
