// CloneHelper's walk.
#include "framework/utilities/CloneHelper.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/system/Exceptions.h"
#include "framework/core/GlobalReflectionSystem.h"

namespace TansyFrameWork {

namespace {

// Deep-copies an object by walking its registered fields and rebuilding nested values through the
// adapter registered for the value's C++ type. One locked table holds the adapters for the whole
// process, while each copy has its own walk and ancestor set. The walk recurses: a step over one
// object's fields calls the reference copy for nested objects, which constructs a new instance and
// steps over its fields in turn. A type must be registered before a copy meets it, or its values
// are taken over as they are.
struct AdapterTable {
  std::mutex lock;
  std::unordered_map<std::type_index, CloneHelper::Adapter> adapters;
};
AdapterTable& Table() {
  static AdapterTable table;
  return table;
}

struct Walk {
  const std::vector<const System::Type*>& copyTypes;
  // The sources whose copy is under way (the current object's ancestors): meeting one again is a
  // cycle. Objects met again off the path are copied again, as every list slot gets its own.
  std::unordered_set<const void*> path;

  bool Shared(const System::Type* type) const {
    if (type == nullptr) return false;
    // An interface entry matches only itself, while any other entry also covers the types
    // assignable to it.
    for (const System::Type* entry : copyTypes)
      if (entry == type || (!entry->IsInterface() && entry->IsAssignableFrom(*type))) return true;
    return false;
  }

  // A new copy of a reference, or the reference itself when it is shared; an empty handle when
  // it is an ancestor of the object being copied (or cannot be constructed).
  System::ObjectHandle CopyReference(const System::ObjectHandle& source) {
    if (!source.object) return {};
    // Tested before the cycle check, so a shared ancestor is still returned as itself.
    if (Shared(source.type)) return source;
    if (path.contains(source.object.get())) return {};
    if (!source.type->HasPublicConstructor()) return {};
    System::ObjectHandle made{source.type->CreateInstance(), source.type};
    path.insert(source.object.get());
    Step(source.object.get(), made.object.get(), *source.type);
    // Taken off again so that only ancestors count: in a list holding one object twice, a leftover
    // entry would leave the second slot empty instead of giving it a copy.
    path.erase(source.object.get());
    return made;
  }

  void Step(const void* source, void* destination, const System::Type& type) {
    for (const System::FieldInfo& field : type.GetFields()) {
      if (!field.CanGet() || !field.CanSet()) continue;
      const System::Type& declared = field.FieldType();
      if (declared.IsGenericType() && declared.GenericArguments().size() >= 2) continue;
      std::any value = field.GetValue(source);
      const CloneHelper::Adapter* adapter = CloneHelper::FindAdapter(value.type());
      // copyTypes can name the field's declared type or the element type: with U listed, a field
      // holding std::vector<std::shared_ptr<U>> is set with the same pointers.
      if (adapter == nullptr || Shared(&declared) || Shared(adapter->type)) {
        field.SetValue(destination, std::move(value));
        continue;
      }
      // Only nested objects marked not serialized keep the copy's own; scalars, shared values and
      // lists are copied all the same.
      const bool nested = adapter->kind == CloneHelper::Adapter::Kind::Handle ||
                          adapter->kind == CloneHelper::Adapter::Kind::Value;
      if (nested && field.IsDefined<NonSerializedAttribute>()) continue;
      switch (adapter->kind) {
        case CloneHelper::Adapter::Kind::Handle: {
          System::ObjectHandle source = adapter->handle(value);
          if (!source.object) break;  // null: the copy keeps its own
          System::ObjectHandle made = CopyReference(source);
          if (made.object) field.SetValue(destination, adapter->fromHandle(made));
          break;
        }
        case CloneHelper::Adapter::Kind::HandleList: {
          std::vector<System::ObjectHandle> copies;
          // Empty results are pushed as well, so positions hold: [first, ancestor, last] becomes
          // [copy of first, empty, copy of last].
          for (const System::ObjectHandle& element : adapter->handles(value))
            copies.push_back(CopyReference(element));
          field.SetValue(destination, adapter->fromHandles(copies));
          break;
        }
        case CloneHelper::Adapter::Kind::Value: {
          System::ObjectHandle boxed = adapter->valueCopy(value);
          // Filled from a fresh instance, because the boxed copy's references still point at the
          // source's objects.
          System::ObjectHandle made{adapter->type->CreateInstance(), adapter->type};
          Step(boxed.object.get(), made.object.get(), *adapter->type);
          field.SetValue(destination, adapter->unbox(made));
          break;
        }
        case CloneHelper::Adapter::Kind::ValueList: {
          std::vector<System::ObjectHandle> copies;
          for (const System::ObjectHandle& boxed : adapter->valueCopies(value)) {
            System::ObjectHandle made{adapter->type->CreateInstance(), adapter->type};
            Step(boxed.object.get(), made.object.get(), *adapter->type);
            copies.push_back(made);
          }
          field.SetValue(destination, adapter->fromValueCopies(copies));
          break;
        }
      }
    }
  }
};

}  // namespace

void CloneHelper::AddAdapter(std::type_index type, Adapter adapter) {
  std::lock_guard<std::mutex> hold(Table().lock);
  Table().adapters.insert_or_assign(type, std::move(adapter));
}

const CloneHelper::Adapter* CloneHelper::FindAdapter(std::type_index type) {
  // The returned pointer is used after this lock is released; std::unordered_map keeps element
  // addresses when it rehashes, so adding other types leaves it valid.
  std::lock_guard<std::mutex> hold(Table().lock);
  auto found = Table().adapters.find(type);
  return found == Table().adapters.end() ? nullptr : &found->second;
}

System::ObjectHandle CloneHelper::HandleOf(const std::shared_ptr<void>& object,
                                           const std::type_info& runtime,
                                           const System::Type& declared) {
  // The runtime type wins, so a derived object is rebuilt as derived; one the registry does not
  // know falls back to the declared type.
  const System::Type* type = GlobalReflectionSystem::TypeOfObject(runtime);
  return {object, type != nullptr ? type : &declared};
}

System::ObjectHandle CloneHelper::DeepCopy(const System::Type& type,
                                           const System::ObjectHandle& target,
                                           const std::vector<const System::Type*>& copyTypes) {
  if (!target.object) throw System::NullReferenceException();
  System::ObjectHandle made{type.CreateInstance(), &type};
  Walk walk{copyTypes, {}};
  // The root counts as an ancestor from the start; otherwise a child's reference back to it would
  // produce a second copy of the root.
  walk.path.insert(target.object.get());
  walk.Step(target.object.get(), made.object.get(), type);
  return made;
}

}  // namespace TansyFrameWork
