// ArrayExtend's non-template helpers and TypeExtend.
#include "framework/utilities/ArrayExtend.h"

namespace TansyFrameWork {

namespace ArrayExtend {

void ClearChildObjects(const QuarnEngine::Ref<QuarnEngine::GameObject>& core) {
  ClearChildObjects(core->transform());
}

void ClearChildObjects(const QuarnEngine::Ref<QuarnEngine::Transform>& core) {
  // Destruction takes effect at the end of the frame, so the children stay in place meanwhile.
  for (int i = 0; i < core->childCount(); ++i)
    QuarnEngine::Object::Destroy(core->GetChild(i)->gameObject());
}

void SetLayer(const QuarnEngine::Ref<QuarnEngine::GameObject>& core, int32_t layer) {
  QuarnEngine::Ref<QuarnEngine::Transform> self = core->transform();
  for (int i = 0; i < self->childCount(); ++i) self->GetChild(i)->gameObject()->SetLayer(layer);
}

void SetSprites(const std::vector<QuarnEngine::Ref<QuarnEngine::UI::Image>>& images,
                const QuarnEngine::Ref<QuarnEngine::Sprite>& sprite) {
  for (const auto& image : images) image->SetSprite(sprite);
}

void SetIsOn(const std::vector<QuarnEngine::Ref<QuarnEngine::UI::Toggle>>& toggles,
             int32_t isOnIndex) {
  for (int32_t i = 0; i < static_cast<int32_t>(toggles.size()); ++i) {
    const bool on = i == isOnIndex;
    toggles[i]->SetIsOn(on);
    toggles[i]->onValueChanged().Invoke(on);
  }
}

const System::MethodInfo* Detail::PublicMethod(const System::Type& type, const std::string& name) {
  const System::MethodInfo* method = type.GetMethod(name);
  return method != nullptr && method->IsPublic() ? method : nullptr;
}

const System::FieldInfo* Detail::PublicField(const System::Type& type, const std::string& name) {
  const System::FieldInfo* field = type.GetField(name);
  return field != nullptr && field->IsPublic() ? field : nullptr;
}

}  // namespace ArrayExtend

namespace TypeExtend {

namespace {
// The generic arguments of the first generic interface. The registry lists no interfaces for
// arrays and generic collections, where the runtime lists their typed collection interfaces
// first; those interfaces' arguments are the element type of an array and the collection's own
// arguments, which stand in for them here. Other generic classes have none.
std::vector<const System::Type*> Arguments(const System::Type& type) {
  for (const System::Type* face : type.GetInterfaces())
    if (!face->GenericArguments().empty()) return face->GenericArguments();
  if (type.IsArray() && type.ElementType() != nullptr) return {type.ElementType()};
  if (type.IsSequence() && !type.GenericArguments().empty()) return type.GenericArguments();
  return {};
}
}  // namespace

std::vector<const System::Type*> GetInterfaceGenericTypeArguments(const System::Type& type) {
  std::vector<const System::Type*> found = Arguments(type);
  if (found.empty()) throw System::Exception("获取接口失败!");
  return found;
}

const System::Type* GetArrayItemType(const System::Type& type) {
  std::vector<const System::Type*> found = Arguments(type);
  return found.empty() ? nullptr : found.front();
}

bool IsInterfaceType(const System::Type& type,
                     const std::vector<const System::Type*>& interfaceTypes) {
  for (const System::Type* face : type.GetInterfaces())
    for (const System::Type* wanted : interfaceTypes)
      if (face == wanted) return true;
  return false;
}

}  // namespace TypeExtend

}  // namespace TansyFrameWork
