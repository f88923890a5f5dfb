// Attributes: typed metadata attached to types, fields, methods and parameters in the type
// registry (see Type.h). An attribute is an ordinary class derived from System::Attribute.
#pragma once

#include <memory>
#include <vector>

namespace System {

// Base of every attribute. Attributes are immutable once attached; look-ups hand out const
// pointers that live as long as the process (descriptors are never destroyed).
class Attribute {
 public:
  virtual ~Attribute();
};

// The ordered attributes of one descriptor, looked up by kind (an attribute of a derived kind
// counts as its base kinds, as the runtime's look-up does).
class AttributeList {
 public:
  void Add(std::shared_ptr<const Attribute> attribute) { items_.push_back(std::move(attribute)); }

  // The first attribute of kind A (or derived from A), or nullptr.
  template <typename A>
  const A* Find() const {
    for (const auto& item : items_)
      if (const auto* found = dynamic_cast<const A*>(item.get())) return found;
    return nullptr;
  }

  // Every attribute of kind A (or derived from A), in attachment order.
  template <typename A>
  void Collect(std::vector<const A*>& out) const {
    for (const auto& item : items_)
      if (const auto* found = dynamic_cast<const A*>(item.get())) out.push_back(found);
  }

  const std::vector<std::shared_ptr<const Attribute>>& Items() const noexcept { return items_; }
  bool Empty() const noexcept { return items_.empty(); }

 private:
  std::vector<std::shared_ptr<const Attribute>> items_;
};

}  // namespace System
