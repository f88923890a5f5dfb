// Extension's out-of-line look-ups and child helpers.
#include "kits/extension/Extension.h"

namespace Brace::Extension {

QuarnEngine::Ref<QuarnEngine::GameObject> Extension::Q(const Ref<GameObject>& receiver,
                                                       std::string_view path) {
  if (path.empty()) return receiver;
  const Ref<Transform> found = receiver->transform()->Find(path);
  // A missed path leaves found null and must not be dereferenced; the typed Q overload tests for
  // this null before asking for a component.
  return found ? found->gameObject() : Ref<GameObject>();
}

std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> Extension::AllChilds(
    const Ref<Transform>& transform) {
  std::vector<Ref<Transform>> children;
  children.reserve(static_cast<size_t>(transform->childCount()));
  for (int i = 0; i < transform->childCount(); ++i) children.push_back(transform->GetChild(i));
  return children;
}

void Extension::DestroyChildrenOf(const Transform& transform) {
  // Counting down keeps the remaining indexes valid even if a child leaves the list at once: three
  // children go 2, 1, 0, and none skips the loop.
  for (int i = transform.childCount() - 1; i >= 0; --i) {
    QuarnEngine::Object::Destroy(transform.GetChild(i)->gameObject());
  }
}

}  // namespace Brace::Extension
