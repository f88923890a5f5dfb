// The type registry: System::Type descriptors (names, base, interfaces, attributes, factory,
// fields, methods, arrays, generics, modules), System::TypeOf<T>() and the registration macros.
//
// Sections: Type | Module | TypeOf | registration (see TypeBuilder.h for the builder and macros).
//
// REGISTERING A TYPE (one macro beside the definition):
//
//   namespace Game {
//   class Ball : public Actor, public IPoolable {
//       SYSTEM_TYPE(Ball, "Game.Ball",
//           .Base<Actor>()
//           .Interface<IPoolable>()
//           .Attribute(Registration{&System::TypeOf<GameArchitecture>(), 10})
//           .Field("speed", &Ball::speed)
//           .NonPublicField("skin", &Ball::skin, DynamicValue("Skin"))
//           .Method("Launch", &Ball::Launch).Param("force")
//           .Module("Game"))
//   public:
//       float speed = 1;
//       void Launch(float force);
//   private:
//       std::shared_ptr<Skin> skin;
//   };
//   }
//
// SYSTEM_TYPE goes INSIDE the class body (anywhere; it does not change the access of what
// follows), so the builder may name private members and constructors. The class must be at
// namespace scope (not a local class, not a class template). For types whose definition you
// cannot edit (enums, third-party classes) use SYSTEM_EXTERNAL_TYPE(T, "Full.Name", builder...)
// at namespace scope in T's own namespace (public members only). A class template registers its
// generic definition with SYSTEM_GENERIC_TYPE(Template, "Ns.Name`N") in the template's namespace;
// each TypeOf<Template<A...>>() is then an instance of that definition.
//
// Names: the full name is given at registration ("Ns.Type", nested types "Ns.Outer+Inner").
// Name() is the part after the last '+' or '.', Namespace() the part before the last '.' of the
// outermost type. Unregistered types get a descriptor named from the C++ type (demangled,
// "::" turned into "."; a nested unregistered type looks like a namespace member). Built-in
// names: bool System.Boolean, int8_t System.SByte, uint8_t System.Byte, int16_t System.Int16,
// uint16_t System.UInt16, int32_t System.Int32, uint32_t System.UInt32, int64_t System.Int64,
// uint64_t System.UInt64, float System.Single, double System.Double, char16_t System.Char,
// std::string System.String, std::any System.Object, void System.Void.
// Arrays: std::vector<T> is the array type "T[]"; MakeArrayType(rank) gives "T[]", "T[,]", ...
// Generics: Name() "List`1"; FullName() "Ns.List`1[[Arg.Full.Name],[Arg2.Full.Name]]" (the
// runtime's form without assembly names); ToString() "Ns.List`1[Arg.Full.Name,Arg2.Full.Name]".
// Built-in definitions: System.Nullable`1 (std::optional<T>), System.Collections.Generic.List`1
// (by name only), System.Collections.Generic.Dictionary`2 (std::map, std::unordered_map).
// Pointers and handles (T*, std::shared_ptr<T>, std::weak_ptr<T>, std::unique_ptr<T>, any class
// with element_type and operator->) have the descriptor of T, like references in the runtime.
// Roots: a class family whose members are mostly unregistered names its root once, in the
// root's namespace: `System::ImplicitBase<Root> SystemImplicitBase(const Root*);` (declared
// only; found by argument-dependent look-up). Every class publicly derived from Root whose
// descriptor names no base then has Root as its base, so TypeOf<Root>().IsAssignableFrom(...)
// holds for the whole family (the engine's object base does this).
//
// Registration timing: each macro adds the type's name to the registry during static
// initialisation of every translation unit that sees it (no global constructor order problem:
// the registry is a function-local static and descriptors are built on first use), so
// Type::GetType("Full.Name") and Module::GetTypes() find a type once a linked translation unit
// includes its definition. TypeOf<T>() always works, registered or not.
//
// Threads: descriptors are built under one registry lock and never change or die afterwards;
// reading a descriptor from any thread is safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/system/Attribute.h"
#include "engine/system/MemberInfo.h"

namespace System {

class Type;
template <typename T>
const Type& TypeOf();
// The tag a class family's root declares (see "Roots" above).
template <typename Root>
struct ImplicitBase {
  using type = Root;
};
template <typename T>
class TypeBuilder;

namespace Detail {
using UpcastFn = void* (*)(void*);
struct TypeLink {
  const Type* type;
  UpcastFn upcast;  // pointer to the owner -> pointer to `type` inside it
};
class Registry;
Type& NewUnregisteredType(const std::type_info& info);
Type& ArrayOf(const Type& element, int rank);
Type& GenericInstanceOf(const Type& definition, std::vector<const Type*> arguments);
template <typename T>
const Type& Resolve(std::atomic<Type*>& slot);
template <typename T>
Type& MakeDescriptor();
template <typename T>
void Describe(Type& type);
template <typename T>
void SetCommon(Type& type);
}  // namespace Detail

// Grants the registry access to what SYSTEM_TYPE declares inside a class (it is befriended
// there), including non-public constructors.
struct TypeAccess {
  template <typename T>
  static constexpr bool IsRegisteredInClass() {
    if constexpr (requires { typename T::SystemTypeSelf; })
      return std::is_same_v<typename T::SystemTypeSelf, T>;
    else
      return false;
  }
  template <typename T>
  static const char* FullName() {
    return T::SystemTypeFullName();
  }
  template <typename T>
  static void Describe(TypeBuilder<T>& builder) {
    T::SystemDescribeType(builder);
  }
  template <typename T>
  static std::shared_ptr<T> New() {
    return std::shared_ptr<T>(new T());
  }
};

// ===================================================================================== Type
// A type descriptor. Descriptors are unique per type: compare them by address (== does).
class Type {
 public:
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  // ---- names
  const std::string& Name() const noexcept { return name_; }
  const std::string& FullName() const noexcept { return fullName_; }
  const std::string& Namespace() const noexcept { return namespace_; }
  // The runtime's text of the type: the full name, with generic arguments in single brackets.
  const std::string& ToString() const noexcept { return text_; }
  // Code group (module) the type was registered in; "" for descriptors nobody registered
  // (unregistered C++ types, arrays, generic instances), "System" for built-ins.
  const std::string& Module() const noexcept { return module_; }

  // ---- hierarchy
  // The registered base class, or nullptr.
  const Type* BaseType() const noexcept { return base_.type; }
  // Every interface: the type's own (each followed by the interfaces it extends), then those of
  // the base types, without repeats.
  std::vector<const Type*> GetInterfaces() const;
  // True when other is this type, derives from it, or implements it (registered links).
  bool IsAssignableFrom(const Type& other) const;
  bool IsAssignableFrom(const Type* other) const {
    return other != nullptr && IsAssignableFrom(*other);
  }
  // True when other is a proper base class of this type (interfaces do not count).
  bool IsSubclassOf(const Type& other) const;
  // Converts a pointer to an object of this type into a pointer to its `target` part
  // (following registered bases and interfaces); nullptr when target is not reachable.
  void* CastTo(void* object, const Type& target) const;

  // ---- attributes (inherit: also look through the base classes, nearest first)
  template <typename A>
  const A* GetCustomAttribute(bool inherit = true) const {
    for (const Type* t = this; t != nullptr; t = inherit ? t->base_.type : nullptr)
      if (const A* found = t->attributes_.template Find<A>()) return found;
    return nullptr;
  }
  template <typename A>
  std::vector<const A*> GetCustomAttributes(bool inherit = true) const {
    std::vector<const A*> out;
    for (const Type* t = this; t != nullptr; t = inherit ? t->base_.type : nullptr)
      t->attributes_.Collect(out);
    return out;
  }
  std::vector<const Attribute*> GetCustomAttributes(bool inherit = true) const {
    return GetCustomAttributes<Attribute>(inherit);
  }
  template <typename A>
  bool IsDefined(bool inherit = true) const {
    return GetCustomAttribute<A>(inherit) != nullptr;
  }

  // ---- construction
  // A public parameterless constructor exists (detected), or a public factory was registered.
  bool HasPublicConstructor() const noexcept { return static_cast<bool>(publicFactory_); }
  // A non-public parameterless constructor was registered (.NonPublicConstructor()).
  bool HasNonPublicConstructor() const noexcept { return static_cast<bool>(nonPublicFactory_); }
  // A new instance from the public parameterless constructor, or with nonPublic also from the
  // non-public one (public preferred). The pointer points at the new T. Throws
  // MissingMethodException for abstract types, interfaces and types without such a constructor.
  std::shared_ptr<void> CreateInstance(bool nonPublic = false) const;
  // CreateInstance viewed as T (a base or interface of this type); nullptr when this type is
  // not a T.
  template <typename T>
  std::shared_ptr<T> Create(bool nonPublic = false) const {
    std::shared_ptr<void> made = CreateInstance(nonPublic);
    void* asT = CastTo(made.get(), TypeOf<T>());
    if (asT == nullptr) return nullptr;
    return std::shared_ptr<T>(std::move(made), static_cast<T*>(asT));
  }

  // ---- kind
  bool IsAbstract() const noexcept { return abstract_ || interface_; }
  bool IsInterface() const noexcept { return interface_; }
  bool IsEnum() const noexcept { return enum_; }
  bool IsArray() const noexcept { return rank_ > 0; }
  int GetArrayRank() const noexcept { return rank_; }
  const Type* ElementType() const noexcept { return element_; }
  // A constructed generic type (List`1[[System.Int32]]).
  bool IsGenericType() const noexcept {
    return genericDefinition_ != nullptr || isGenericDefinition_;
  }
  bool IsGenericTypeDefinition() const noexcept { return isGenericDefinition_; }
  const std::vector<const Type*>& GenericArguments() const noexcept { return genericArguments_; }
  const Type* GetGenericTypeDefinition() const noexcept {
    return isGenericDefinition_ ? this : genericDefinition_;
  }
  // Number of generic parameters of a definition (from the "`N" of its name).
  int GenericArity() const noexcept { return arity_; }
  // Instances hold a sequence of elements: arrays, the built-in list and dictionary definitions
  // and their instances, and C++ classes with begin() and end() or GetEnumerator() (where the
  // runtime's collections implement its typed collection interfaces, which this registry does
  // not list).
  bool IsSequence() const noexcept { return sequence_; }
  // The C++ type behind the descriptor; nullptr for descriptors made only by name.
  const std::type_info* CppType() const noexcept { return cppType_; }

  // The array type of this element type ("T[]" for rank 1, "T[,]" for 2, ...); the same
  // descriptor as TypeOf<std::vector<T>>() for rank 1. Throws ArgumentOutOfRangeException
  // for rank < 1 or > 32.
  const Type& MakeArrayType(int rank = 1) const;
  // The instance of this generic definition over arguments (the same descriptor as the
  // matching C++ instantiation when there is one). Throws InvalidOperationException when this is
  // not a generic definition, ArgumentException for a wrong argument count or a null argument.
  const Type& MakeGenericType(const std::vector<const Type*>& arguments) const;

  // ---- members (registered ones only)
  // Instance fields: this type's own in registration order, then those of each base in turn.
  const std::vector<FieldInfo>& GetFields() const;
  const FieldInfo* GetField(std::string_view name) const;
  // Methods: own in registration order, then the bases'.
  const std::vector<MethodInfo>& GetMethods() const;
  // The first method of that name (own before inherited), or nullptr.
  const MethodInfo* GetMethod(std::string_view name) const;

  // ---- look-up
  // The type of a full name: a registered or built-in name, "Elem[]" / "Elem[,]" array forms
  // and "Def`N[[Arg],[Arg]]" or "Def`N[Arg,Arg]" generic forms (arguments may carry an
  // assembly part after a comma inside their brackets, which is ignored). nullptr when
  // unknown.
  static const Type* GetType(std::string_view fullName);

  friend bool operator==(const Type& a, const Type& b) noexcept { return &a == &b; }

 private:
  Type() = default;
  friend class Detail::Registry;
  friend Type& Detail::NewUnregisteredType(const std::type_info& info);
  friend Type& Detail::ArrayOf(const Type& element, int rank);
  friend Type& Detail::GenericInstanceOf(const Type& definition,
                                         std::vector<const Type*> arguments);
  template <typename T>
  friend class TypeBuilder;
  template <typename T>
  friend const Type& Detail::Resolve(std::atomic<Type*>& slot);
  template <typename T>
  friend Type& Detail::MakeDescriptor();
  template <typename T>
  friend void Detail::Describe(Type& type);
  template <typename T>
  friend void Detail::SetCommon(Type& type);
  template <typename T>
  friend const Type& TypeOf();

  void BuildMembers() const;
  bool Reaches(const Type& target) const;

  std::string name_, fullName_, namespace_, text_, module_;
  const std::type_info* cppType_ = nullptr;
  Detail::TypeLink base_{nullptr, nullptr};
  std::vector<Detail::TypeLink> interfaces_;
  AttributeList attributes_;
  std::function<std::shared_ptr<void>()> publicFactory_, nonPublicFactory_;
  bool abstract_ = false, interface_ = false, enum_ = false, isGenericDefinition_ = false,
       sequence_ = false;
  int arity_ = 0, rank_ = 0;
  const Type* element_ = nullptr;
  const Type* genericDefinition_ = nullptr;
  std::vector<const Type*> genericArguments_;
  std::vector<std::unique_ptr<Detail::FieldRecord>> ownFields_;
  std::vector<std::unique_ptr<Detail::MethodRecord>> ownMethods_;
  // Filled once on first use, under the registry lock.
  mutable std::atomic<bool> membersBuilt_{false};
  mutable std::vector<FieldInfo> fields_;
  mutable std::vector<MethodInfo> methods_;
  mutable std::map<int, Type*> arrays_;
  std::atomic<bool> described_{false};
  bool describing_ = false;
};

// =================================================================================== Module
// Code groups ("modules") of registered types, named at registration with .Module("Name");
// types registered without one are in Module::DefaultName.
class Module {
 public:
  static constexpr std::string_view DefaultName = "Main";
  // Every registered type of the module, in registration (declaration) order; empty when no
  // type names that module.
  static std::vector<const Type*> GetTypes(std::string_view moduleName);
  // Every module name, in the order modules were first seen.
  static std::vector<std::string> GetModuleNames();
  static bool Exists(std::string_view moduleName);
};

// ================================================================================== TypeOf
namespace Detail {

template <typename T>
struct Tag {};
template <template <typename...> class Tm>
struct TemplateTag {};

// Pointers and handles stand for the type they point at.
template <typename H>
concept ReferenceHandle = std::is_class_v<H> && requires {
  typename H::element_type;
} && requires(const H& h) {
  h.operator->();
};

template <typename T>
struct CanonicalOf {
  using type = std::remove_cvref_t<T>;
};
template <typename T>
using Canonical = typename CanonicalOf<T>::type;
template <typename T>
requires std::is_pointer_v<std::remove_cvref_t<T>>
struct CanonicalOf<T> {
  using type = Canonical<std::remove_pointer_t<std::remove_cvref_t<T>>>;
};
template <typename T>
requires ReferenceHandle<std::remove_cvref_t<T>>
struct CanonicalOf<T> {
  using type = Canonical<typename std::remove_cvref_t<T>::element_type>;
};
// Registration beside the type (SYSTEM_EXTERNAL_TYPE): found by argument-dependent look-up.
template <typename T>
struct ExternalRegistration {
  const char* fullName;
  void (*describe)(TypeBuilder<T>&);
};
template <typename T>
concept RegisteredExternally = requires {
  { SystemTypeRegistration(Tag<T>{}) } -> std::same_as<ExternalRegistration<T>>;
};

// The root declared for T's class family (see "Roots" above), when there is one.
template <typename T>
concept HasImplicitBase = std::is_class_v<T> && requires {
  SystemImplicitBase(static_cast<const T*>(nullptr));
};

template <typename T>
struct GenericProbe : std::false_type {};
template <template <typename...> class Tm, typename... A>
requires requires {
  { SystemGenericDefinition(TemplateTag<Tm>{}) } -> std::same_as<const Type&>;
}
struct GenericProbe<Tm<A...>> : std::true_type {
  static const Type& Definition() { return SystemGenericDefinition(TemplateTag<Tm>{}); }
  static std::vector<const Type*> Arguments() { return {&TypeOf<A>()...}; }
};

template <typename T>
struct StdCollection : std::false_type {};

std::recursive_mutex& RegistryMutex();
// Non-template registry services (Type.cpp).
Type& NewType(std::string fullName, std::string module);
Type& NewUnregisteredType(const std::type_info& info);
Type& BuiltinType(const char* fullName);
Type& ArrayOf(const Type& element, int rank);
Type& GenericInstanceOf(const Type& definition, std::vector<const Type*> arguments);
const Type& GenericDefinition(const char* fullName, const char* module = nullptr);
const Type& BuiltinGenericDefinition(const char* fullName);
bool RegisterName(const char* fullName, const Type& (*getter)());
const char* BuiltinName(const std::type_info& info);
[[noreturn]] void ThrowArgumentType(const std::type_info& given, const Type& wanted);

template <typename T>
inline constexpr bool IsBuiltin =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::any> || std::is_same_v<T, void>;

template <typename T>
void SetCommon(Type& type) {
  if (type.cppType_ == nullptr) type.cppType_ = &typeid(T);
  if constexpr (std::is_class_v<T>) {
    type.abstract_ = std::is_abstract_v<T>;
    if constexpr (requires(T& t) {
                    t.begin();
                    t.end();
                  } || requires(T& t) { t.GetEnumerator(); })
      type.sequence_ = true;
  }
  type.enum_ = std::is_enum_v<T>;
  if constexpr (!std::is_void_v<T> && !std::is_function_v<T> &&
                std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                std::is_destructible_v<T>) {
    if (!type.publicFactory_)
      type.publicFactory_ = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
  }
}

template <typename T>
struct VectorElement {};
template <typename E, typename Alloc>
struct VectorElement<std::vector<E, Alloc>> {
  using type = E;
};
template <typename T>
concept IsVector = requires {
  typename VectorElement<T>::type;
};

template <typename T>
struct NullableOf {};
template <typename E>
struct NullableOf<std::optional<E>> {
  using type = E;
};
template <typename T>
struct DictionaryOf {};
template <typename K, typename V, typename C, typename A>
struct DictionaryOf<std::map<K, V, C, A>> {
  using key = K;
  using value = V;
};
template <typename K, typename V, typename H, typename E, typename A>
struct DictionaryOf<std::unordered_map<K, V, H, E, A>> {
  using key = K;
  using value = V;
};

// Builds (or finds) the descriptor of T. Arrays and generic instances come from caches keyed by
// their parts, so a recursive request on the same thread yields the same descriptor.
template <typename T>
Type& MakeDescriptor() {
  if constexpr (TypeAccess::IsRegisteredInClass<T>()) {
    Type& t = NewType(TypeAccess::FullName<T>(), std::string(Module::DefaultName));
    SetCommon<T>(t);
    return t;
  } else if constexpr (RegisteredExternally<T>) {
    Type& t = NewType(SystemTypeRegistration(Tag<T>{}).fullName, std::string(Module::DefaultName));
    SetCommon<T>(t);
    return t;
  } else if constexpr (IsBuiltin<T>) {
    Type& t = BuiltinType(BuiltinName(typeid(T)));
    SetCommon<T>(t);
    return t;
  } else if constexpr (IsVector<T>) {
    Type& t = ArrayOf(TypeOf<typename VectorElement<T>::type>(), 1);
    SetCommon<T>(t);
    return t;
  } else if constexpr (requires { typename NullableOf<T>::type; }) {
    Type& t = GenericInstanceOf(BuiltinGenericDefinition("System.Nullable`1"),
                                {&TypeOf<typename NullableOf<T>::type>()});
    SetCommon<T>(t);
    return t;
  } else if constexpr (requires { typename DictionaryOf<T>::key; }) {
    Type& t = GenericInstanceOf(
        BuiltinGenericDefinition("System.Collections.Generic.Dictionary`2"),
        {&TypeOf<typename DictionaryOf<T>::key>(), &TypeOf<typename DictionaryOf<T>::value>()});
    SetCommon<T>(t);
    return t;
  } else if constexpr (GenericProbe<T>::value) {
    Type& t = GenericInstanceOf(GenericProbe<T>::Definition(), GenericProbe<T>::Arguments());
    SetCommon<T>(t);
    return t;
  } else {
    Type& t = NewUnregisteredType(typeid(T));
    SetCommon<T>(t);
    return t;
  }
}

template <typename T>
const Type& Resolve(std::atomic<Type*>& slot) {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  Type* type = slot.load(std::memory_order_relaxed);
  if (type == nullptr) {
    Type* made = &MakeDescriptor<T>();
    // A recursive request on this thread may have filled the slot meanwhile; it got the
    // same descriptor from the caches.
    type = slot.load(std::memory_order_relaxed);
    if (type == nullptr) {
      type = made;
      slot.store(type, std::memory_order_release);
    }
  }
  Describe<T>(*type);
  return *type;
}

}  // namespace Detail

// The descriptor of T (cv, references, pointers and handles stripped). Works for every complete
// type; registered types carry what their registration says.
template <typename T>
const Type& TypeOf() {
  using U = Detail::Canonical<T>;
  if constexpr (!std::is_same_v<U, T>) {
    return TypeOf<U>();
  } else {
    static std::atomic<Type*> slot{nullptr};
    Type* type = slot.load(std::memory_order_acquire);
    if (type != nullptr && type->described_.load(std::memory_order_acquire)) return *type;
    return Detail::Resolve<T>(slot);
  }
}

}  // namespace System

#include "engine/system/TypeBuilder.h"
