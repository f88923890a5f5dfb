// IObjectList: the untyped face of the framework's lists: items as std::any values, with the
// runtime's type checks (a value of another type is an argument error "Arg_WrongType").
#pragma once

#include <any>
#include <cstdint>
#include <span>

namespace TansyFrameWork {

// An empty std::any (or one holding nullptr) is the empty value. RemoveAt, Clear and Count are
// the typed operations.
class IObjectList {
 public:
  virtual ~IObjectList() = default;
  virtual std::any GetObject(int32_t index) const = 0;
  virtual void SetObject(int32_t index, const std::any& value) = 0;
  // Adds and returns the new item's index (Count - 1 after the add).
  virtual int32_t AddObject(const std::any& value) = 0;
  virtual void InsertObject(int32_t index, const std::any& value) = 0;
  // A value that is not an item type gives false, -1 or no change, without an error.
  virtual bool ContainsObject(const std::any& value) const = 0;
  virtual int32_t IndexOfObject(const std::any& value) const = 0;
  virtual void RemoveObject(const std::any& value) = 0;
  // Copies every item, as a std::any, to array[arrayIndex ..).
  virtual void CopyToObjects(std::span<std::any> array, int32_t arrayIndex) const = 0;
};

namespace Detail {

inline bool IsEmptyObject(const std::any& value) {
  return !value.has_value() || value.type() == typeid(std::nullptr_t);
}

// Whether `value` can stand for an item of type T: it holds a T, or it is empty and T can be.
template <typename T>
bool IsCompatibleObject(const std::any& value, bool canHoldEmpty) {
  if (IsEmptyObject(value)) return canHoldEmpty;
  return value.type() == typeid(T);
}

}  // namespace Detail

}  // namespace TansyFrameWork
