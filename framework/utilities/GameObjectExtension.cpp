// GameObjectExtension: the non-template helpers (child loops, name search, destruction guards,
// hand-back to the pooled object loader).
#include "framework/utilities/GameObjectExtension.h"

#include "framework/utilities/BundleSeam.h"

namespace TansyFrameWork::GameObjectExtension {

namespace {

// Carries out the hierarchy-wide helpers: showing, hiding, destroying or unloading direct
// children, and finding objects by name. Child loops fetch each child by index through this
// function, or take its transform directly when a condition must see it first. Name searches
// compare exactly and give an empty handle or list when nothing matches. Destruction goes through
// DestroyObject, which turns engine errors into a false result.
Ref<GameObject> ChildObject(const Ref<GameObject>& core, int index) {
  Ref<Transform> child = core->transform()->GetChild(index);
  return child->gameObject();
}

}  // namespace

Ref<GameObject> ChildShow(const Ref<GameObject>& core) {
  // Reading the count on each pass keeps the index in range if activating a child adds or removes
  // siblings.
  for (int i = 0; i < core->transform()->childCount(); ++i) Show(ChildObject(core, i));
  return core;
}

Ref<GameObject> ChildHide(const Ref<GameObject>& core) {
  for (int i = 0; i < core->transform()->childCount(); ++i) Hide(ChildObject(core, i));
  return core;
}

Ref<GameObject> FindObject(const Ref<GameObject>& core, std::string_view objName,
                           bool includeInactive) {
  Ref<GameObject> found;
  // Returning false continues the walk and returning true ends it, so found holds the first match.
  core->VisitHierarchy(includeInactive, [&](const GameObject& go) {
    if (go.name() != objName) return false;
    // The visitor supplies a const object, while callers need a handle through which they can
    // change it.
    found = QuarnEngine::RefOf(const_cast<GameObject*>(&go));
    return true;
  });
  return found;
}

Ref<Transform> Find(const Ref<GameObject>& core, std::string_view objName, bool includeInactive) {
  Ref<GameObject> found = FindObject(core, objName, includeInactive);
  // The check avoids asking an empty handle for its transform when no object matched.
  return found ? found->transform() : Ref<Transform>();
}

Ref<GameObject> FindRootGameObject(const QuarnEngine::Scene& scene, std::string_view name) {
  for (const auto& root : scene.GetRootGameObjects()) {
    // Empty handles in the root list are skipped before their name is read.
    if (root && root->name() == name) return root;
  }
  return Ref<GameObject>();
}

std::vector<Ref<GameObject>> FindRootGameObjects(const QuarnEngine::Scene& scene,
                                                 std::string_view name) {
  std::vector<Ref<GameObject>> found;
  for (const auto& root : scene.GetRootGameObjects()) {
    if (root && root->name() == name) found.push_back(root);
  }
  return found;
}

bool DestroyObject(const Ref<QuarnEngine::Object>& obj, float time) noexcept {
  try {
    QuarnEngine::Object::Destroy(obj, time);
    return true;
  } catch (...) {
    // Catches everything because the function is noexcept: an escaping exception would end the
    // program.
    return false;
  }
}

Ref<GameObject> DestroyChildren(const Ref<GameObject>& core) {
  const int count = core->transform()->childCount();
  // The result of Destroy is ignored, so a child that fails does not stop the rest.
  for (int i = 0; i < count; ++i) Destroy(ChildObject(core, i));
  return core;
}

Ref<GameObject> DestroyChildrenWithCondition(const Ref<GameObject>& core,
                                             const System::Func<bool, Ref<Transform>>& condition) {
  const int count = core->transform()->childCount();
  for (int i = 0; i < count; ++i) {
    Ref<Transform> child = core->transform()->GetChild(i);
    // The condition sees each child's transform, and a child for which it returns false is left
    // untouched.
    if (condition(child)) Destroy(child->gameObject());
  }
  return core;
}

Ref<GameObject> UnLoad(const Ref<GameObject>& core) {
  // An empty handle returns here, before the loader is called.
  if (!core) return Ref<GameObject>();
  KilnABManager::Seam::GameObjectLoader::UnLoad(core);
  return core;
}

Ref<GameObject> UnLoadChildren(const Ref<GameObject>& core) {
  const int count = core->transform()->childCount();
  for (int i = 0; i < count; ++i) KilnABManager::Seam::GameObjectLoader::UnLoad(ChildObject(core, i));
  return core;
}

Ref<GameObject> UnLoadChildrenWithCondition(const Ref<GameObject>& core,
                                            const System::Func<bool, Ref<Transform>>& condition) {
  const int count = core->transform()->childCount();
  for (int i = 0; i < count; ++i) {
    Ref<Transform> child = core->transform()->GetChild(i);
    if (condition(child)) KilnABManager::Seam::GameObjectLoader::UnLoad(child->gameObject());
  }
  return core;
}

bool IsSceneObj(const Ref<QuarnEngine::MonoBehaviour>& mono) {
  QuarnEngine::Scene scene = mono->gameObject()->scene();
  // The order matters: isLoaded is asked only of a valid scene. An object in a valid, loaded scene
  // gives false.
  return !scene.IsValid() || !scene.isLoaded();
}

}  // namespace TansyFrameWork::GameObjectExtension
