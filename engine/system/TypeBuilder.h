// The registration builder used by SYSTEM_TYPE / SYSTEM_EXTERNAL_TYPE, the macros themselves,
// and the value conversions of reflective field writes and method calls. Included by Type.h.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"
#include "engine/system/Type.h"

namespace System {

namespace Detail {

template <typename V>
concept PointerLike = std::is_pointer_v<V> || ReferenceHandle<V>;

[[noreturn]] void ThrowInvalidCast(const Type* from, const Type& to);
[[noreturn]] void ThrowNotSupported(const std::string& message);
[[noreturn]] void ThrowParameterCount();

// A pointer or handle V to the part of handle.object that is a Canonical<V>.
template <typename V>
V FromObjectHandle(const ObjectHandle& handle) {
  using U =
      std::remove_pointer_t<std::conditional_t<std::is_pointer_v<V>, V, typename V::element_type*>>;
  if (!handle.object) return V{};
  const Type& target = TypeOf<U>();
  void* part = handle.type != nullptr ? handle.type->CastTo(handle.object.get(), target) : nullptr;
  if (part == nullptr) ThrowInvalidCast(handle.type, target);
  if constexpr (std::is_pointer_v<V>) {
    return static_cast<V>(static_cast<U*>(part));
  } else if constexpr (std::is_constructible_v<V, std::shared_ptr<U>>) {
    return V(std::shared_ptr<U>(handle.object, static_cast<U*>(part)));
  } else {
    ThrowNotSupported("This handle type cannot be made from a shared object.");
  }
}

// The argument or value as a V held inside `value`, converted in place when it holds an
// ObjectHandle and V is a pointer or handle, or when it holds nothing: then V's empty or zero
// value, as the runtime passes null for a value-type argument.
template <typename V>
V& ValueAs(std::any& value) {
  if (V* exact = std::any_cast<V>(&value)) return *exact;
  if constexpr (std::is_default_constructible_v<V> && std::is_copy_constructible_v<V>) {
    if (!value.has_value()) {
      value = V{};
      return *std::any_cast<V>(&value);
    }
  }
  if constexpr (PointerLike<V> && std::is_copy_constructible_v<V>) {
    if (const auto* handle = std::any_cast<ObjectHandle>(&value)) {
      value = FromObjectHandle<V>(*handle);
      return *std::any_cast<V>(&value);
    }
  }
  ThrowArgumentType(value.type(), TypeOf<V>());
}

template <typename M>
struct MethodTraits;
#define SYSTEM_DETAIL_METHOD_TRAITS(QUALIFIERS)    \
  template <typename C, typename R, typename... A> \
  struct MethodTraits<R (C::*)(A...) QUALIFIERS> { \
    using Class = C;                               \
    using Return = R;                              \
    using Arguments = std::tuple<A...>;            \
  };
SYSTEM_DETAIL_METHOD_TRAITS()
SYSTEM_DETAIL_METHOD_TRAITS(const)
SYSTEM_DETAIL_METHOD_TRAITS(noexcept)
SYSTEM_DETAIL_METHOD_TRAITS(const noexcept)
SYSTEM_DETAIL_METHOD_TRAITS(&)
SYSTEM_DETAIL_METHOD_TRAITS(const&)
#undef SYSTEM_DETAIL_METHOD_TRAITS

template <typename T, typename M, typename R, typename... A, std::size_t... I>
std::any CallMethod(M method, T* self, std::vector<std::any>& args, std::index_sequence<I...>) {
  if (args.size() != sizeof...(A)) ThrowParameterCount();
  if constexpr (std::is_void_v<R>) {
    std::invoke(method, *self, std::forward<A>(ValueAs<std::decay_t<A>>(args[I]))...);
    return {};
  } else if constexpr (std::is_copy_constructible_v<std::decay_t<R>>) {
    return std::any(std::decay_t<R>(
        std::invoke(method, *self, std::forward<A>(ValueAs<std::decay_t<A>>(args[I]))...)));
  } else {
    std::invoke(method, *self, std::forward<A>(ValueAs<std::decay_t<A>>(args[I]))...);
    return {};
  }
}

template <typename T, typename M, typename Tuple>
struct MethodCaller;
template <typename T, typename M, typename... A>
struct MethodCaller<T, M, std::tuple<A...>> {
  static std::any Call(M method, void* self, std::vector<std::any>& args) {
    return CallMethod<T, M, typename MethodTraits<M>::Return, A...>(
        method, static_cast<T*>(self), args, std::index_sequence_for<A...>{});
  }
  static void Describe(MethodRecord& record) {
    int position = 0;
    (record.parameters.push_back(ParameterRecord{{}, &TypeOf<A>(), position++, {}}), ...);
  }
};

}  // namespace Detail

// The builder behind SYSTEM_TYPE / SYSTEM_EXTERNAL_TYPE. Every call returns the builder so the
// description reads as one chain. Runs once, when the descriptor of T is first needed.
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(Type& type) : type_(type) {}

  TypeBuilder& Self() { return *this; }

  // The base class (one). B must be a public base of T.
  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                  "Base<B>(): B is not a base class of T");
    type_.base_ = {&TypeOf<B>(),
                   [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }};
    return *this;
  }

  // Implemented interfaces, in declaration order. Each I must be a public base of T.
  template <typename... I>
  TypeBuilder& Interface() {
    static_assert((std::is_base_of_v<I, T> && ...), "Interface<I>(): I is not a base class of T");
    (type_.interfaces_.push_back(
         {&TypeOf<I>(), [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); }}),
     ...);
    return *this;
  }

  // Marks T as an interface (abstract, never created).
  TypeBuilder& AsInterface() {
    type_.interface_ = true;
    return *this;
  }

  // Attaches attributes (objects of classes derived from System::Attribute), in order.
  template <typename... A>
  TypeBuilder& Attribute(A... attributes) {
    static_assert((std::is_base_of_v<::System::Attribute, A> && ...),
                  "attributes derive from System::Attribute");
    (type_.attributes_.Add(std::make_shared<const A>(std::move(attributes))), ...);
    return *this;
  }

  // The code group the type belongs to (default Module::DefaultName).
  TypeBuilder& Module(std::string moduleName) {
    type_.module_ = std::move(moduleName);
    return *this;
  }

  // Declares that T has a non-public parameterless constructor (private or protected), which
  // CreateInstance(true) uses. SYSTEM_TYPE befriends System::TypeAccess, which calls it.
  TypeBuilder& NonPublicConstructor() {
    type_.nonPublicFactory_ = [] { return std::shared_ptr<void>(TypeAccess::New<T>()); };
    return *this;
  }
  // The same with a factory of the caller's (returns std::shared_ptr<T>).
  template <typename F>
  TypeBuilder& NonPublicFactory(F factory) {
    type_.nonPublicFactory_ = [factory] {
      return std::shared_ptr<void>(std::shared_ptr<T>(factory()));
    };
    return *this;
  }
  // A public factory for a type without a public parameterless constructor.
  template <typename F>
  TypeBuilder& PublicFactory(F factory) {
    type_.publicFactory_ = [factory] {
      return std::shared_ptr<void>(std::shared_ptr<T>(factory()));
    };
    return *this;
  }

  // An instance field of T (or of a base of T), with optional attributes.
  template <typename M, typename C, typename... A>
  TypeBuilder& Field(std::string name, M C::*member, A... attributes) {
    return AddField(std::move(name), member, true, std::move(attributes)...);
  }
  template <typename M, typename C, typename... A>
  TypeBuilder& NonPublicField(std::string name, M C::*member, A... attributes) {
    return AddField(std::move(name), member, false, std::move(attributes)...);
  }

  // An instance method of T (or of a base of T), with optional attributes. Parameter types come
  // from the signature; name parameters (and attach their attributes) with Param() right after.
  template <typename M, typename... A>
  TypeBuilder& Method(std::string name, M method, A... attributes) {
    return AddMethod(std::move(name), method, true, std::move(attributes)...);
  }
  template <typename M, typename... A>
  TypeBuilder& NonPublicMethod(std::string name, M method, A... attributes) {
    return AddMethod(std::move(name), method, false, std::move(attributes)...);
  }
  // Names the next parameter of the method registered last and attaches attributes to it.
  template <typename... A>
  TypeBuilder& Param(std::string name, A... attributes) {
    if (type_.ownMethods_.empty() || nextParameter_ >= type_.ownMethods_.back()->parameters.size())
      throw InvalidOperationException("Param(\"" + name + "\") of " + type_.FullName() +
                                      ": the method registered last has no further parameter.");
    Detail::ParameterRecord& parameter = type_.ownMethods_.back()->parameters[nextParameter_++];
    parameter.name = std::move(name);
    (parameter.attributes.Add(std::make_shared<const A>(std::move(attributes))), ...);
    return *this;
  }

 private:
  template <typename M, typename C, typename... A>
  TypeBuilder& AddField(std::string name, M C::*member, bool isPublic, A... attributes) {
    static_assert(!std::is_function_v<M>, "Field(): use Method() for member functions");
    static_assert(std::is_base_of_v<C, T>, "Field(): not a member of T or of its bases");
    static_assert((std::is_base_of_v<::System::Attribute, A> && ...),
                  "attributes derive from System::Attribute");
    using V = std::remove_cv_t<M>;
    M T::*pointer = member;
    auto record = std::make_unique<Detail::FieldRecord>();
    record->name = std::move(name);
    record->fieldType = &TypeOf<M>();
    record->declaringType = &type_;
    record->isPublic = isPublic;
    (record->attributes.Add(std::make_shared<const A>(std::move(attributes))), ...);
    if constexpr (std::is_copy_constructible_v<V>)
      record->get = [pointer](void* obj) { return std::any(static_cast<T*>(obj)->*pointer); };
    if constexpr (!std::is_const_v<M> && std::is_copy_constructible_v<V> &&
                  std::is_move_assignable_v<V>)
      record->set = [pointer](void* obj, std::any& value) {
        static_cast<T*>(obj)->*pointer = std::move(Detail::ValueAs<V>(value));
      };
    type_.ownFields_.push_back(std::move(record));
    return *this;
  }

  template <typename M, typename... A>
  TypeBuilder& AddMethod(std::string name, M method, bool isPublic, A... attributes) {
    static_assert(std::is_member_function_pointer_v<M>, "Method(): pass a member function pointer");
    using Traits = Detail::MethodTraits<M>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>,
                  "Method(): not a member of T or of its bases");
    static_assert((std::is_base_of_v<::System::Attribute, A> && ...),
                  "attributes derive from System::Attribute");
    using Caller = Detail::MethodCaller<T, M, typename Traits::Arguments>;
    auto record = std::make_unique<Detail::MethodRecord>();
    record->name = std::move(name);
    record->returnType = &TypeOf<typename Traits::Return>();
    record->declaringType = &type_;
    record->isPublic = isPublic;
    (record->attributes.Add(std::make_shared<const A>(std::move(attributes))), ...);
    Caller::Describe(*record);
    record->invoke = [method](void* obj, std::vector<std::any>& args) {
      return Caller::Call(method, obj, args);
    };
    type_.ownMethods_.push_back(std::move(record));
    nextParameter_ = 0;
    return *this;
  }

  Type& type_;
  std::size_t nextParameter_ = 0;
};

namespace Detail {

// Runs T's registration once. A request for T made while it runs (a cycle through fields,
// bases or attributes) sees the descriptor as far as it is built; it is complete afterwards.
template <typename T>
void Describe(Type& type) {
  if (type.described_.load(std::memory_order_relaxed) || type.describing_) return;
  type.describing_ = true;
  struct Finish {
    Type& type;
    ~Finish() {
      type.describing_ = false;
      type.described_.store(true, std::memory_order_release);
    }
  } finish{type};
  if constexpr (TypeAccess::IsRegisteredInClass<T>()) {
    TypeBuilder<T> builder(type);
    TypeAccess::Describe<T>(builder);
  } else if constexpr (RegisteredExternally<T>) {
    TypeBuilder<T> builder(type);
    SystemTypeRegistration(Tag<T>{}).describe(builder);
  }
  if constexpr (HasImplicitBase<T>) {
    using Root = typename decltype(SystemImplicitBase(static_cast<const T*>(nullptr)))::type;
    if constexpr (!std::is_same_v<Root, T> && std::is_convertible_v<T*, Root*>) {
      if (type.base_.type == nullptr)
        type.base_ = {&TypeOf<Root>(),
                      [](void* p) -> void* { return static_cast<Root*>(static_cast<T*>(p)); }};
    }
  }
}

}  // namespace Detail
}  // namespace System

#define SYSTEM_DETAIL_CONCAT2(a, b) a##b
#define SYSTEM_DETAIL_CONCAT(a, b) SYSTEM_DETAIL_CONCAT2(a, b)

// Registers the enclosing class T under FULLNAME; the optional rest is a builder chain
// (.Base<B>() .Interface<I...>() .AsInterface() .Attribute(a...) .Module("Name")
// .NonPublicConstructor() .NonPublicFactory(f) .PublicFactory(f) .Field(name, &T::m, attrs...)
// .NonPublicField(...) .Method(name, &T::f, attrs...) .NonPublicMethod(...) .Param(name,
// attrs...)). Place it inside the class body; it leaves the access of the following members
// unchanged.
#define SYSTEM_TYPE(T, FULLNAME, ...)                                           \
  friend struct ::System::TypeAccess;                                           \
  using SystemTypeSelf = T;                                                     \
  static constexpr const char* SystemTypeFullName() noexcept {                  \
    return FULLNAME;                                                            \
  }                                                                             \
  static void SystemDescribeType(::System::TypeBuilder<T>& systemTypeBuilder) { \
    systemTypeBuilder.Self() __VA_ARGS__;                                       \
  }                                                                             \
  static inline const bool systemTypeRegistered_ =                              \
      ::System::Detail::RegisterName(FULLNAME, &::System::TypeOf<T>);

// Registers T from outside its definition (enums, classes you cannot edit). Place it at
// namespace scope in T's own namespace; the builder can name public members only. T must be a
// single name or qualified name without commas (use an alias for template instances).
#define SYSTEM_EXTERNAL_TYPE(T, FULLNAME, ...)                                                  \
  [[maybe_unused]] inline ::System::Detail::ExternalRegistration<T> SystemTypeRegistration(     \
      ::System::Detail::Tag<T>) {                                                               \
    return {FULLNAME, [](::System::TypeBuilder<T>& systemTypeBuilder) {                         \
              systemTypeBuilder.Self() __VA_ARGS__;                                             \
            }};                                                                                 \
  }                                                                                             \
  [[maybe_unused]] static const bool SYSTEM_DETAIL_CONCAT(systemTypeRegistered_, __COUNTER__) = \
      ::System::Detail::RegisterName(FULLNAME, &::System::TypeOf<T>);

// Registers the class template TEMPLATE (type parameters only) as the generic definition
// FULLNAME ("Ns.Name`N"), optionally in a module: SYSTEM_GENERIC_TYPE(FastList,
// "TansyFrameWork.FastList`1", "Framework"). Place it at namespace scope in the template's
// namespace. TypeOf<TEMPLATE<A...>>() is then the instance FULLNAME[[A...]].
#define SYSTEM_GENERIC_TYPE(TEMPLATE, FULLNAME, ...)                                               \
  [[maybe_unused]] inline const ::System::Type& SystemGenericDefinition(                           \
      ::System::Detail::TemplateTag<TEMPLATE>) {                                                   \
    static const ::System::Type& definition =                                                      \
        ::System::Detail::GenericDefinition(FULLNAME __VA_OPT__(, ) __VA_ARGS__);                  \
    return definition;                                                                             \
  }                                                                                                \
  [[maybe_unused]] static const bool SYSTEM_DETAIL_CONCAT(systemGenericRegistered_, __COUNTER__) = \
      (SystemGenericDefinition(::System::Detail::TemplateTag<TEMPLATE>{}), true);
