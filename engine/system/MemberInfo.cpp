// Member descriptors: reflective field reads and writes and method calls.
#include "engine/system/MemberInfo.h"

#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

namespace System {

// Reads, writes and calls members of an object given as a raw pointer. Each of these paths rejects
// null, has the reflected type cast the pointer to the part that declares the member, and hands
// that adjusted pointer to the callable kept in the member's record. Descriptors own neither the
// record nor the type, so both must outlive them.
Attribute::~Attribute() = default;

void* FieldInfo::Locate(const void* obj) const {
  if (obj == nullptr) throw ArgumentNullException("obj");
  // The declaring base may sit at another offset inside the object, so the stored getter and
  // setter must receive this result, not obj.
  void* part = reflected_->CastTo(const_cast<void*>(obj), *record_->declaringType);
  if (part == nullptr)
    throw ArgumentException(
        "Field '" + record_->name + "' is not a field of " + reflected_->FullName() + ".", "obj");
  return part;
}

std::any FieldInfo::GetValue(const void* obj) const {
  void* part = Locate(obj);
  if (!record_->get)
    throw NotSupportedException("Field '" + record_->name + "' of " +
                                record_->declaringType->FullName() +
                                " cannot be read: its type is not copyable.");
  return record_->get(part);
}

void FieldInfo::SetValue(void* obj, std::any value) const {
  void* part = Locate(obj);
  if (!record_->set)
    throw NotSupportedException("Field '" + record_->name + "' of " +
                                record_->declaringType->FullName() +
                                " cannot be written: it is const or not assignable.");
  record_->set(part, value);
}

std::vector<ParameterInfo> MethodInfo::GetParameters() const {
  std::vector<ParameterInfo> parameters;
  parameters.reserve(record_->parameters.size());
  // Each descriptor keeps the address of the record's own element, so iterating by value would
  // leave it dangling.
  for (const auto& parameter : record_->parameters) parameters.emplace_back(&parameter);
  return parameters;
}

std::any MethodInfo::Invoke(void* obj, std::vector<std::any> args) const {
  if (obj == nullptr) throw ArgumentNullException("obj");
  void* self = reflected_->CastTo(obj, *record_->declaringType);
  if (self == nullptr)
    throw ArgumentException(
        "Method '" + record_->name + "' is not a method of " + reflected_->FullName() + ".", "obj");
  return record_->invoke(self, args);
}

}  // namespace System
