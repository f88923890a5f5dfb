// ViewController and the default command label.
#include "framework/extras/architecture/ViewController.h"

#include "framework/core/GlobalReflectionSystem.h"
#include "framework/extras/architecture/ArchitectureConstructor.h"
#include "framework/extras/architecture/Roles.h"

namespace TansyFrameWork {

// Removes only the first equal record: from a, b, a, removing a leaves b, a. It returns straight
// after erase because the iterator is invalid by then.
void ViewController::RemoveFieldData(const SerializeFieldData& data) {
  for (auto it = _fields.begin(); it != _fields.end(); ++it) {
    if (*it == data) {
      _fields.erase(it);
      return;
    }
  }
}

// The pointer refers into _fields, so adding, removing or clearing records can invalidate it.
SerializeFieldData* ViewController::Find(
    const std::function<bool(const SerializeFieldData&)>& predicate) {
  for (SerializeFieldData& data : _fields)
    if (predicate(data)) return &data;
  return nullptr;
}

std::shared_ptr<IArchitecture> ViewController::RuntimeArchitecture() const {
  std::lock_guard<std::recursive_mutex> hold(_object);
  // Only a non-null result is kept, so after a null one the next call asks again.
  if (!mArchitecture) mArchitecture = ArchitectureConstructor::Instance()->Enquene(*this);
  return mArchitecture;
}

void ViewController::OnDestroy() {
  std::lock_guard<std::recursive_mutex> hold(_object);
  mArchitecture.reset();
}

// An unregistered command class takes its name from NewUnregisteredType, so a class need not be
// registered to have a label.
std::string Detail::DefaultCommandLabel(const std::type_info& commandType) {
  const System::Type* type = GlobalReflectionSystem::TypeOfObject(commandType);
  const std::string& name = type != nullptr
                                ? type->FullName()
                                : System::Detail::NewUnregisteredType(commandType).FullName();
  return "没有实现的命令标签,命令的类型为:" + name;
}

}  // namespace TansyFrameWork
