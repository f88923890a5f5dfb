// ConfigValueConverters: how configuration JSON becomes the value of a model member, per member
// C++ type: plain values through nlohmann-json's from_json, bindable members by handing the
// value to the member's bindable object.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/system/MemberInfo.h"
#include "framework/events/IBindableProperty.h"

namespace TansyFrameWork {

// Process-wide table keyed by the member's C++ type (for a handle member, the pointed-to
// type). Scalars, text and their arrays, and BindableProperty over them, are known from the
// start; a project adds its own types with Add<T>() or AddBindable<B, T>(). Any thread.
class ConfigValueConverters {
 public:
  struct Entry {
    // JSON -> the member's exact value (plain members).
    std::function<std::any(const nlohmann::json&)> plain;
    // Bindable members: hands the value to the bindable in the member (made when null).
    std::function<void(const System::FieldInfo&, void* owner, const nlohmann::json&)> bindable;
    // A value read from another asset -> the member (returns false when it does not fit).
    std::function<bool(const System::FieldInfo&, void* owner, std::any&)> assign;
  };

  template <class T>
  static void Add() {
    Entry entry;
    entry.plain = [](const nlohmann::json& node) { return std::any(node.get<T>()); };
    entry.assign = [](const System::FieldInfo& field, void* owner, std::any& value) {
      if (value.type() != typeid(T)) return false;
      field.SetValue(owner, value);
      return true;
    };
    Put(typeid(T), std::move(entry));
  }
  // B: a bindable class with a parameterless constructor holding a T, stored in the member as
  // std::shared_ptr<B>.
  template <class B, class T>
  static void AddBindable() {
    Entry entry;
    auto current = [](const System::FieldInfo& field, void* owner) {
      auto held = std::any_cast<std::shared_ptr<B>>(field.GetValue(owner));
      if (!held) {
        held = std::make_shared<B>();
        field.SetValue(owner, std::any(held));
      }
      return held;
    };
    entry.bindable = [current](const System::FieldInfo& field, void* owner,
                               const nlohmann::json& node) {
      current(field, owner)->SetValue(std::vector<std::any>{std::any(node.get<T>())});
    };
    entry.assign = [current](const System::FieldInfo& field, void* owner, std::any& value) {
      if (value.type() != typeid(T)) return false;
      current(field, owner)->SetValue(std::vector<std::any>{value});
      return true;
    };
    Put(typeid(B), std::move(entry));
  }
  // Null when the type is not known.
  static const Entry* Find(std::type_index type);

 private:
  static void Put(std::type_index type, Entry entry);
};

}  // namespace TansyFrameWork
