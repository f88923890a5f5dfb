// The type registry's non-template half: the registry itself (names, modules, array and generic
// caches), name parsing for Type::GetType, hierarchy queries and member lists.
#include "engine/system/Type.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace System {
namespace Detail {

// Owns every descriptor for the life of the process (never destroyed, so descriptors stay
// valid during static destruction too).
class Registry {
 public:
  // Built on first use, so a registration that runs during static initialisation finds it ready
  // whatever the order of the source files.
  static Registry& Get() {
    static Registry* registry = new Registry();
    return *registry;
  }

  // A known name and how to reach its descriptor. The type stays null until the getter is first
  // run; generic definitions have no getter and are entered with their type.
  struct Entry {
    std::string name;
    const Type& (*getter)();
    const Type* type;
  };

  // Guards everything below as well as the caches inside the descriptors. It is recursive because
  // code holding it comes back for it: GetType calls itself, and BuildMembers asks the base type
  // for its lists.
  std::recursive_mutex mutex;
  std::deque<std::unique_ptr<Type>> types;
  // Holds only types made through Named, not arrays or generic instances. The transparent
  // comparison lets GetType search with a string_view.
  std::map<std::string, Type*, std::less<>> byName;
  // Registration order, which Module::GetTypes passes on. orderedIndex stores positions in this
  // vector, so entries may be appended but not removed or moved.
  std::vector<Entry> ordered;
  std::map<std::string, std::size_t, std::less<>> orderedIndex;
  // Keyed by the addresses of the definition and its arguments, so the same combination always
  // yields the same descriptor. The hierarchy queries compare types by address and depend on that.
  std::map<std::pair<const Type*, std::vector<const Type*>>, Type*> generics;

  // Adds an empty descriptor without a name or any index entry. The caller must hold the mutex,
  // except in the constructor.
  Type& Create() {
    types.push_back(std::unique_ptr<Type>(new Type()));
    return *types.back();
  }

  static void SetNames(Type& type, std::string fullName) {
    // A '+' separates nested types. The namespace comes from the part before the first '+', the
    // short name from the part after the last: "A.B+C+D" gives namespace "A" and name "D".
    std::size_t plus = fullName.find('+');
    std::string outer = fullName.substr(0, plus);
    std::size_t dot = outer.rfind('.');
    type.namespace_ = dot == std::string::npos ? std::string() : outer.substr(0, dot);
    std::size_t last = plus == std::string::npos ? dot : fullName.rfind('+');
    type.name_ = last == std::string::npos ? fullName : fullName.substr(last + 1);
    type.text_ = fullName;
    type.fullName_ = std::move(fullName);
  }

  Type& Named(std::string fullName, std::string module) {
    Type& type = Create();
    SetNames(type, fullName);
    type.module_ = std::move(module);
    // emplace leaves an existing entry alone, so the first type keeps the name. The second
    // descriptor is still returned and usable, only not found by name.
    auto [it, inserted] = byName.emplace(type.fullName_, &type);
    if (!inserted)
      std::fprintf(stderr,
                   "System: two types are registered as '%s'; Type::GetType finds the first.\n",
                   type.fullName_.c_str());
    return type;
  }

  void AddOrdered(const std::string& name, const Type& (*getter)(), const Type* type) {
    auto found = orderedIndex.find(name);
    if (found != orderedIndex.end()) {
      Entry& entry = ordered[found->second];
      // Registering the same getter again is silent; only two different getters under one name are
      // reported. In both cases the existing entry is kept.
      if (getter != nullptr && entry.getter != nullptr && entry.getter != getter)
        std::fprintf(stderr,
                     "System: two types are registered as '%s'; Type::GetType finds the first.\n",
                     name.c_str());
      return;
    }
    // The size before the append is the index that the new entry will take.
    orderedIndex.emplace(name, ordered.size());
    ordered.push_back({name, getter, type});
  }

  void MaterializeAll() {
    // Goes by index and reads the size anew each time, because a getter may register further names
    // while it runs. That can move the vector's storage, and the added entries are visited too.
    for (std::size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].type == nullptr && ordered[i].getter != nullptr) {
        // The getter finishes before ordered[i] is looked up again for the store, so no reference
        // into the vector is held across the call.
        const Type* type = &ordered[i].getter();
        ordered[i].type = type;
      }
  }

  // Returns the existing definition if there is one, in which case the given module is ignored.
  Type& Definition(const std::string& fullName, std::string module) {
    auto found = byName.find(fullName);
    if (found != byName.end() && found->second->isGenericDefinition_) return *found->second;
    Type& type = Named(fullName, std::move(module));
    type.isGenericDefinition_ = true;
    // Makes CreateInstance refuse an open definition.
    type.abstract_ = true;
    std::size_t tick = fullName.rfind('`');
    // Reads the argument count behind the backtick, so "System.Nullable`1" gives 1.
    if (tick != std::string::npos) type.arity_ = std::atoi(fullName.c_str() + tick + 1);
    type.described_.store(true, std::memory_order_release);
    AddOrdered(type.fullName_, nullptr, &type);
    return type;
  }

 private:
  Registry() {
    struct Builtin {
      const char* name;
      const Type& (*getter)();
    };
    // BuiltinName's table pairs the same C++ types with the same names, so the two lists have to
    // be changed together.
    const Builtin builtins[] = {
        {"System.Boolean", &TypeOf<bool>},
        {"System.SByte", &TypeOf<std::int8_t>},
        {"System.Byte", &TypeOf<std::uint8_t>},
        {"System.Int16", &TypeOf<std::int16_t>},
        {"System.UInt16", &TypeOf<std::uint16_t>},
        {"System.Int32", &TypeOf<std::int32_t>},
        {"System.UInt32", &TypeOf<std::uint32_t>},
        {"System.Int64", &TypeOf<std::int64_t>},
        {"System.UInt64", &TypeOf<std::uint64_t>},
        {"System.Single", &TypeOf<float>},
        {"System.Double", &TypeOf<double>},
        {"System.Char", &TypeOf<char16_t>},
        {"System.String", &TypeOf<std::string>},
        {"System.Object", &TypeOf<std::any>},
        {"System.Void", &TypeOf<void>},
    };
    // Only the getter addresses are stored. Running one here could lead back into Get() while its
    // static is still being initialised.
    for (const Builtin& builtin : builtins) AddOrdered(builtin.name, builtin.getter, nullptr);
    Definition("System.Nullable`1", "System");
    Definition("System.Collections.Generic.List`1", "System").sequence_ = true;
    Definition("System.Collections.Generic.Dictionary`2", "System").sequence_ = true;
  }
};

namespace {

std::string Demangle(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The demangler allocates its result with
  // malloc, hence the free below, which also accepts null.
  std::string result = status == 0 && text != nullptr ? text : mangled;
  std::free(text);
  return result;
}

// "a::b::C<d::E>" -> "a.b.C<d.E>"
std::string Dotted(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a double colon becomes a dot; a single one is copied.
    if (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string CppName(const std::type_info& info) {
  return Dotted(Demangle(info.name()));
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits at commas outside square brackets.
std::vector<std::string_view> SplitTopLevel(std::string_view text) {
  // Always yields at least one part, so GetType may call front() on the result. The parts are
  // views into the caller's text. "[A,m],[B]" gives "[A,m]" and "[B]", since the inner comma is at
  // depth 1.
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[')
      ++depth;
    else if (text[i] == ']')
      --depth;
    else if (text[i] == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Rank 1 gives "[]" and rank 3 gives "[,,]". The rank must be at least 1, which MakeArrayType
// checks.
std::string ArraySuffix(int rank) {
  return "[" + std::string(static_cast<std::size_t>(rank - 1), ',') + "]";
}

}  // namespace

std::recursive_mutex& RegistryMutex() {
  return Registry::Get().mutex;
}

// Enters the type by name only. The module listings read the ordered list, so they show it only if
// its name also goes through RegisterName.
Type& NewType(std::string fullName, std::string module) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  return registry.Named(std::move(fullName), std::move(module));
}

// The descriptor goes into neither name index, so GetType cannot find it and no module lists it.
// Its names come from the demangled C++ name.
Type& NewUnregisteredType(const std::type_info& info) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  Type& type = registry.Create();
  // Split at the last '.' outside template arguments.
  std::string full = CppName(info);
  // Dots inside angle brackets or parentheses belong to arguments: "a.C<d.E>" splits into
  // namespace "a" and name "C<d.E>".
  int depth = 0;
  std::size_t split = std::string::npos;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<' || full[i] == '(')
      ++depth;
    else if (full[i] == '>' || full[i] == ')')
      --depth;
    else if (full[i] == '.' && depth == 0)
      split = i;
  }
  type.namespace_ = split == std::string::npos ? std::string() : full.substr(0, split);
  type.name_ = split == std::string::npos ? full : full.substr(split + 1);
  type.text_ = full;
  type.fullName_ = std::move(full);
  // Storing the address is fine because type_info objects last until the program ends.
  type.cppType_ = &info;
  return type;
}

Type& BuiltinType(const char* fullName) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  return registry.Named(fullName, "System");
}

const char* BuiltinName(const std::type_info& info) {
  struct Name {
    const std::type_info& info;
    const char* name;
  };
  static const Name names[] = {
      {typeid(bool), "System.Boolean"},
      {typeid(std::int8_t), "System.SByte"},
      {typeid(std::uint8_t), "System.Byte"},
      {typeid(std::int16_t), "System.Int16"},
      {typeid(std::uint16_t), "System.UInt16"},
      {typeid(std::int32_t), "System.Int32"},
      {typeid(std::uint32_t), "System.UInt32"},
      {typeid(std::int64_t), "System.Int64"},
      {typeid(std::uint64_t), "System.UInt64"},
      {typeid(float), "System.Single"},
      {typeid(double), "System.Double"},
      {typeid(char16_t), "System.Char"},
      {typeid(std::string), "System.String"},
      {typeid(std::any), "System.Object"},
      {typeid(void), "System.Void"},
  };
  for (const Name& name : names)
    if (name.info == info) return name.name;
  // Reached for a type that is not in the table; the caller gets a name, never null.
  return "System.Unknown";
}

Type& ArrayOf(const Type& element, int rank) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // The cache sits in the element's own descriptor, keyed by rank, so each element and rank has
  // one array type. It is read and filled under the registry mutex.
  auto found = element.arrays_.find(rank);
  if (found != element.arrays_.end()) return *found->second;
  Type& type = registry.Create();
  std::string suffix = ArraySuffix(rank);
  type.name_ = element.name_ + suffix;
  type.fullName_ = element.fullName_ + suffix;
  // Both spellings get the suffix because they may already differ when the element is a generic
  // instance.
  type.text_ = element.text_ + suffix;
  type.namespace_ = element.namespace_;
  type.rank_ = rank;
  type.element_ = &element;
  type.sequence_ = true;
  type.described_.store(true, std::memory_order_release);
  // Stored once the descriptor is filled in, so a later look-up returns a finished type.
  element.arrays_.emplace(rank, &type);
  return type;
}

Type& GenericInstanceOf(const Type& definition, std::vector<const Type*> arguments) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // The key takes a copy of the arguments, since the vector itself is moved into the descriptor
  // further down.
  auto key = std::make_pair(&definition, arguments);
  auto found = registry.generics.find(key);
  if (found != registry.generics.end()) return *found->second;
  Type& type = registry.Create();
  type.name_ = definition.name_;
  type.namespace_ = definition.namespace_;
  // Two spellings are built side by side. The full name puts each argument in its own brackets, as
  // in "System.Nullable`1[[System.Int32]]", and the text leaves them out, as in
  // "System.Nullable`1[System.Int32]". GetType reads both.
  std::string full = definition.fullName_ + "[";
  std::string text = definition.fullName_ + "[";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) {
      full += ",";
      text += ",";
    }
    full += "[" + arguments[i]->fullName_ + "]";
    text += arguments[i]->text_;
  }
  type.fullName_ = full + "]";
  type.text_ = text + "]";
  type.genericDefinition_ = &definition;
  type.genericArguments_ = std::move(arguments);
  type.sequence_ = definition.sequence_;
  type.described_.store(true, std::memory_order_release);
  registry.generics.emplace(std::move(key), &type);
  return type;
}

const Type& GenericDefinition(const char* fullName, const char* module) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // A null module stands for the default one. It has an effect only when the definition is created
  // by this call.
  return registry.Definition(fullName,
                             module != nullptr ? module : std::string(Module::DefaultName));
}

const Type& BuiltinGenericDefinition(const char* fullName) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  return registry.Definition(fullName, "System");
}

bool RegisterName(const char* fullName, const Type& (*getter)()) {
  Registry& registry = Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // Stores the getter without running it. The descriptor is made when GetType or a module listing
  // first needs it.
  registry.AddOrdered(fullName, getter, nullptr);
  return true;
}

void ThrowArgumentType(const std::type_info& given, const Type& wanted) {
  // An empty std::any reports typeid(void), so void stands for null here.
  if (given == typeid(void))
    throw ArgumentException("Null cannot be converted to type '" + wanted.FullName() + "'.");
  throw ArgumentException("Object of type '" + CppName(given) + "' cannot be converted to type '" +
                          wanted.FullName() + "'.");
}

void ThrowInvalidCast(const Type* from, const Type& to) {
  throw InvalidCastException("Unable to cast object of type '" +
                             (from != nullptr ? from->FullName() : std::string("?")) +
                             "' to type '" + to.FullName() + "'.");
}

void ThrowNotSupported(const std::string& message) {
  throw NotSupportedException(message);
}

void ThrowParameterCount() {
  throw ArgumentException("Parameter count mismatch.");
}

}  // namespace Detail

// ================================================================================ hierarchy

std::vector<const Type*> Type::GetInterfaces() const {
  std::vector<const Type*> out;
  // Returns false for a type already listed. The visit below then stops, so an interface reached
  // by two paths appears once and its parents are not walked again.
  auto add = [&out](const Type* type) {
    for (const Type* present : out)
      if (present == type) return false;
    out.push_back(type);
    return true;
  };
  std::function<void(const Type*)> visit = [&](const Type* interface) {
    if (!add(interface)) return;
    for (const Detail::TypeLink& link : interface->interfaces_) visit(link.type);
    // Interfaces can also extend another through the base link, so that chain is followed as well,
    // skipping anything that is not an interface.
    for (const Type* base = interface->base_.type; base != nullptr; base = base->base_.type)
      if (base->interface_) visit(base);
  };
  for (const Detail::TypeLink& link : interfaces_) visit(link.type);
  // Interfaces of the base class come after the type's own, and repeats are dropped by add.
  if (base_.type != nullptr)
    for (const Type* inherited : base_.type->GetInterfaces()) add(inherited);
  return out;
}

bool Type::Reaches(const Type& target) const {
  // Types are compared by address, and a type reaches itself. The search goes up the base first
  // and then through each interface with its own parents.
  if (this == &target) return true;
  if (base_.type != nullptr && base_.type->Reaches(target)) return true;
  for (const Detail::TypeLink& link : interfaces_)
    if (link.type->Reaches(target)) return true;
  return false;
}

bool Type::IsAssignableFrom(const Type& other) const {
  // The direction turns round: the walk starts at the other type and looks for this one, so a base
  // is assignable from its derived types and from itself.
  return other.Reaches(*this);
}

bool Type::IsSubclassOf(const Type& other) const {
  // Starts at the base, so a type is not its own subclass, and interfaces do not count.
  for (const Type* base = base_.type; base != nullptr; base = base->base_.type)
    if (base == &other) return true;
  return false;
}

void* Type::CastTo(void* object, const Type& target) const {
  // Has to come before the links are followed, so that no upcast receives a null object.
  if (object == nullptr) return nullptr;
  if (this == &target) return object;
  // Follows the same path as Reaches, but passes the pointer through upcast at every step, since a
  // base part may lie at another address inside the object. The first path that arrives wins; null
  // means there is none.
  if (base_.type != nullptr)
    if (void* found = base_.type->CastTo(base_.upcast(object), target)) return found;
  for (const Detail::TypeLink& link : interfaces_)
    if (void* found = link.type->CastTo(link.upcast(object), target)) return found;
  return nullptr;
}

// ============================================================================= construction

std::shared_ptr<void> Type::CreateInstance(bool nonPublic) const {
  // Tested before abstract_ so that an interface gets its own message.
  if (interface_)
    throw MissingMethodException("Cannot create an instance of an interface: '" + fullName_ + "'.");
  if (abstract_)
    throw MissingMethodException("Cannot create an abstract class: '" + fullName_ + "'.");
  // The public factory is preferred even when nonPublic is true; the flag only permits the other
  // one as a fallback.
  if (publicFactory_) return publicFactory_();
  if (nonPublic && nonPublicFactory_) return nonPublicFactory_();
  throw MissingMethodException("No parameterless constructor defined for type '" + fullName_ +
                               "'.");
}

const Type& Type::MakeArrayType(int rank) const {
  // The lower bound also keeps ArraySuffix from building a string of negative length.
  if (rank < 1 || rank > 32) throw ArgumentOutOfRangeException("rank");
  return Detail::ArrayOf(*this, rank);
}

const Type& Type::MakeGenericType(const std::vector<const Type*>& arguments) const {
  if (!isGenericDefinition_)
    throw InvalidOperationException(
        fullName_ +
        " is not a generic type definition. MakeGenericType may only be called on a type for which "
        "IsGenericTypeDefinition() is true.");
  // GenericInstanceOf reads the name of every argument, so nulls have to be stopped here.
  for (const Type* argument : arguments)
    if (argument == nullptr) throw ArgumentNullException("typeArguments");
  // An arity of 0 means that the name gave no count, and then one or more arguments will do.
  // GetType applies the same rule but returns null instead of throwing.
  if (arguments.empty() || (arity_ > 0 && static_cast<int>(arguments.size()) != arity_))
    throw ArgumentException(
        "The number of generic arguments provided doesn't equal the arity of the generic type "
        "definition.",
        "instantiation");
  return Detail::GenericInstanceOf(*this, arguments);
}

// ================================================================================== members

void Type::BuildMembers() const {
  // The quick path without the lock. The acquire pairs with the release store at the end, so a
  // thread that sees true also sees the finished lists.
  if (membersBuilt_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::recursive_mutex> lock(Detail::RegistryMutex());
  // Another thread may have built the lists while this one waited. The mutex already orders the
  // memory, so a relaxed load is enough.
  if (membersBuilt_.load(std::memory_order_relaxed)) return;
  std::vector<FieldInfo> fields;
  // Own members go in before inherited ones. GetField and GetMethod return the first match, so a
  // member of this type hides one of the same name in its base.
  for (const auto& record : ownFields_) fields.emplace_back(record.get(), this);
  std::vector<MethodInfo> methods;
  for (const auto& record : ownMethods_) methods.emplace_back(record.get(), this);
  if (base_.type != nullptr) {
    // Inherited records are shared but wrapped again with this type, so each entry refers to the
    // type that was asked. The base builds its own list first, under the same recursive lock.
    for (const FieldInfo& inherited : base_.type->GetFields())
      fields.emplace_back(inherited.record_, this);
    for (const MethodInfo& inherited : base_.type->GetMethods())
      methods.emplace_back(inherited.record_, this);
  }
  // Filled as locals and moved in whole. While described_ is unset every call replaces the lists,
  // so pointers to their elements should not be kept until then.
  fields_ = std::move(fields);
  methods_ = std::move(methods);
  // A descriptor still being built (a cycle through its registration) is listed again later.
  if (described_.load(std::memory_order_relaxed))
    membersBuilt_.store(true, std::memory_order_release);
}

const std::vector<FieldInfo>& Type::GetFields() const {
  BuildMembers();
  return fields_;
}

const FieldInfo* Type::GetField(std::string_view name) const {
  for (const FieldInfo& field : GetFields())
    if (field.Name() == name) return &field;
  return nullptr;
}

const std::vector<MethodInfo>& Type::GetMethods() const {
  BuildMembers();
  return methods_;
}

const MethodInfo* Type::GetMethod(std::string_view name) const {
  // Overloads are not told apart: the first method of that name is returned, and null when there
  // is none.
  for (const MethodInfo& method : GetMethods())
    if (method.Name() == name) return &method;
  return nullptr;
}

// ================================================================================== look-up

const Type* Type::GetType(std::string_view fullName) {
  std::string_view name = Detail::Trim(fullName);
  if (name.empty()) return nullptr;
  Detail::Registry& registry = Detail::Registry::Get();
  // Held through the recursive calls for element and argument types, which lock it again.
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);

  // A closing bracket at the end means an array or a generic instance. The scan from the right
  // finds its partner, so "A[[B]][]" is read as an array whose element is "A[[B]]".
  if (name.back() == ']') {
    int depth = 0;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = name.size(); i-- > 0;) {
      if (name[i] == ']')
        ++depth;
      else if (name[i] == '[' && --depth == 0) {
        open = i;
        break;
      }
    }
    // The brackets do not match, or no name stands before them.
    if (open == std::string_view::npos || open == 0) return nullptr;
    std::string_view prefix = name.substr(0, open);
    std::string_view inner = name.substr(open + 1, name.size() - open - 2);
    // Nothing but commas means an array, with one more dimension than commas: "[]" is rank 1 and
    // "[,]" is rank 2.
    if (inner.find_first_not_of(',') == std::string_view::npos) {
      const Type* element = GetType(prefix);
      if (element == nullptr) return nullptr;
      return &element->MakeArrayType(static_cast<int>(inner.size()) + 1);
    }
    const Type* definition = GetType(prefix);
    // Arguments make sense only after an open definition; any other name in front gives null.
    if (definition == nullptr || !definition->isGenericDefinition_) return nullptr;
    std::vector<const Type*> arguments;
    for (std::string_view part : Detail::SplitTopLevel(inner)) {
      part = Detail::Trim(part);
      if (part.empty()) continue;
      // A bracketed argument may carry an assembly name: "[B, m]" is unwrapped to "B, m" and only
      // "B" is looked up. Brackets inside B protect its own commas.
      if (part.front() == '[' && part.back() == ']') {
        part = part.substr(1, part.size() - 2);
        part = Detail::Trim(Detail::SplitTopLevel(part).front());  // drop an assembly part
      }
      const Type* argument = GetType(part);
      // One unknown argument fails the whole name, so no partly resolved instance is created.
      if (argument == nullptr) return nullptr;
      arguments.push_back(argument);
    }
    if (arguments.empty() ||
        (definition->arity_ > 0 && static_cast<int>(arguments.size()) != definition->arity_))
      return nullptr;
    return &Detail::GenericInstanceOf(*definition, std::move(arguments));
  }

  // Finished descriptors are tried first. The ordered list then covers names that are registered
  // but whose getter has not run yet.
  auto named = registry.byName.find(name);
  if (named != registry.byName.end()) return named->second;
  auto ordered = registry.orderedIndex.find(name);
  if (ordered != registry.orderedIndex.end()) {
    Detail::Registry::Entry& entry = registry.ordered[ordered->second];
    if (entry.type == nullptr && entry.getter != nullptr) entry.type = &entry.getter();
    return entry.type;
  }
  return nullptr;
}

// =================================================================================== Module

std::vector<const Type*> Module::GetTypes(std::string_view moduleName) {
  Detail::Registry& registry = Detail::Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  // An entry's module is known only from its descriptor, so all getters have to run before
  // filtering. Arrays and generic instances are not in the ordered list and never appear.
  registry.MaterializeAll();
  std::vector<const Type*> types;
  for (const auto& entry : registry.ordered)
    if (entry.type != nullptr && entry.type->Module() == moduleName) types.push_back(entry.type);
  return types;
}

std::vector<std::string> Module::GetModuleNames() {
  Detail::Registry& registry = Detail::Registry::Get();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  registry.MaterializeAll();
  std::vector<std::string> names;
  for (const auto& entry : registry.ordered) {
    if (entry.type == nullptr) continue;
    bool seen = false;
    // A linear search keeps the modules in the order in which their first type was registered.
    for (const std::string& name : names) seen = seen || name == entry.type->Module();
    if (!seen) names.push_back(entry.type->Module());
  }
  return names;
}

bool Module::Exists(std::string_view moduleName) {
  // Collects the full list of names, so even this question creates every registered descriptor.
  for (const std::string& name : GetModuleNames())
    if (name == moduleName) return true;
  return false;
}

}  // namespace System
