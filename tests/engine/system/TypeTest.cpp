// Type registry: names, hierarchy, attributes with and without inheritance, field order
// own-then-base, reflective get/set and calls, factories, arrays, generics, look-up by name and
// module order.
#include "engine/system/Type.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using System::Type;
using System::TypeOf;

namespace RegistryTest {

// Types declared at the top register themselves with names, bases, attributes, fields and methods,
// and the tests then query the resulting descriptors. A descriptor is reached through TypeOf, by
// full name, through a module list or by building an array or generic type. Tests compare
// descriptors by address, so these routes must lead to the same object. Attribute texts such as
// "base" and "circle" tell which declaration an attribute came from.
struct Marker : System::Attribute {
  explicit Marker(std::string t = {}) : text(std::move(t)) {}
  std::string text;
};
// Adds nothing to Marker but a distinct type, so a query for Marker has to match derived
// attributes too.
struct SpecialMarker : Marker {
  using Marker::Marker;
};
// Carries no data because the tests only ask whether it is present. It sits on Shape and on a
// parameter of Circle::Scale, not on Circle itself.
struct Other : System::Attribute {};

class IShape {
  SYSTEM_TYPE(IShape, "RegistryTest.IShape", .AsInterface().Module("TestShapes"))
 public:
  virtual ~IShape() = default;
  virtual double Area() const = 0;
};

class INamed {
  SYSTEM_TYPE(INamed, "RegistryTest.INamed", .AsInterface().Module("TestShapes"))
 public:
  virtual ~INamed() = default;
};

class Shape : public IShape {
  // The registration sits inside the class, which lets it name the private member secret. The
  // Marker passed with that field belongs to the field, not to Shape.
  SYSTEM_TYPE(Shape, "RegistryTest.Shape",
              .Interface<IShape>()
                  .Attribute(Marker("base"), Other{})
                  .Field("id", &Shape::id)
                  .NonPublicField("secret", &Shape::secret, Marker("hidden"))
                  .Module("TestShapes"))
 public:
  int id = 1;
  double Area() const override { return 0; }
  const std::string& Secret() const { return secret; }

 private:
  std::string secret = "s";
};

// INamed comes first on purpose: in the usual layouts this puts the Shape part at a non-zero
// offset. Code that used a Circle address as a Shape address unchanged would then fail the cast
// and base field tests.
class Circle : public INamed, public Shape {
  // Param applies to the Method named just before it, so "factor" and its Other attribute belong
  // to Scale. Moving it would attach them elsewhere.
  SYSTEM_TYPE(Circle, "RegistryTest.Circle",
              .Base<Shape>()
                  .Interface<INamed>()
                  .Attribute(SpecialMarker("circle"))
                  .Field("radius", &Circle::radius)
                  .Field("label", &Circle::label)
                  .Method("Scale", &Circle::Scale)
                  .Param("factor", Other{})
                  .Method("Describe", &Circle::Describe)
                  .Method("Area", &Circle::Area)
                  .Module("TestShapes"))
 public:
  double radius = 2;
  std::string label = "c";
  // Changes the object and returns the new value, so a reflective call can be checked both for its
  // result and for acting on the real object.
  double Scale(double factor) {
    radius *= factor;
    return radius;
  }
  std::string Describe(const std::string& prefix, int count) const {
    return prefix + std::to_string(count);
  }
  // A whole factor keeps the result exact: the default radius gives 2 * 2 * 3 = 12.
  double Area() const override { return radius * radius * 3; }

  class Inner {
    // The plus sign joins a nested type to its outer one. Name() is then "Inner", while the
    // namespace stays RegistryTest.
    SYSTEM_TYPE(Inner, "RegistryTest.Circle+Inner", .Module("TestShapes"))
  };
};

// A singleton-like type: only a private parameterless constructor.
class Hidden {
  SYSTEM_TYPE(Hidden, "RegistryTest.Hidden", .NonPublicConstructor())
  Hidden() = default;

 public:
  int value = 5;
};

// Public constructor only.
class Open {
  // No constructor is mentioned here, yet the type must still report a public one.
  SYSTEM_TYPE(Open, "RegistryTest.Open")
 public:
  Open() = default;
};

// No parameterless constructor at all.
class NeedsArgument {
  SYSTEM_TYPE(NeedsArgument, "RegistryTest.NeedsArgument")
 public:
  explicit NeedsArgument(int) {}
};

// Holds a reference to another registered type (and to itself, through a list).
class Node {
  // The children field leads back to Node itself, so describing the field types has to cope with a
  // cycle.
  SYSTEM_TYPE(Node, "RegistryTest.Node",
              .Field("shape", &Node::shape).Field("children", &Node::children))
 public:
  std::shared_ptr<Shape> shape;
  std::vector<Node> children;
};

enum class Colour { Red, Green };
// An enum has no class body to hold a registration, so it is registered from outside.
SYSTEM_EXTERNAL_TYPE(Colour, "RegistryTest.Colour", .Attribute(Marker("enum")))

template <typename T>
struct Box {
  T value{};
};
// Registers the template rather than one construction. The digit after the backtick is the number
// of type arguments, here 1.
SYSTEM_GENERIC_TYPE(Box, "RegistryTest.Box`1", "TestShapes")

struct Plain {};

// A class family under a root that declares itself, as the engine's object base does: its
// members reach the root whether they are registered or not.
class Thing {
 public:
  virtual ~Thing() = default;
};
// The parameter type does the work: pointers to LooseThing and ListedThing convert to const
// Thing*, so a call with either one resolves here, and the return type names the root.
System::ImplicitBase<Thing> SystemImplicitBase(const Thing*);
// Its virtual destructor and data member take up room, so that in LooseThing the Thing part does
// not come first.
struct Pad {
  virtual ~Pad() = default;
  int pad = 0;
};
class LooseThing : public Pad, public Thing {};
// Registered without a Base, so the root has to be supplied from the ImplicitBase declaration.
class ListedThing : public Thing {
  SYSTEM_TYPE(ListedThing, "RegistryTest.ListedThing", .Module("TestRoots"))
};
// Names its base explicitly. That must win over the root, which is then reached one level further
// up.
class ListedLeaf : public ListedThing {
  SYSTEM_TYPE(ListedLeaf, "RegistryTest.ListedLeaf", .Base<ListedThing>().Module("TestRoots"))
};

}  // namespace RegistryTest

using namespace RegistryTest;

TEST(Type, NamesOfRegisteredBuiltinAndUnregisteredTypes) {
  struct Row {
    const Type& type;
    const char* name;
    const char* nameSpace;
    const char* fullName;
  } rows[] = {
      {TypeOf<Circle>(), "Circle", "RegistryTest", "RegistryTest.Circle"},
      {TypeOf<Circle::Inner>(), "Inner", "RegistryTest", "RegistryTest.Circle+Inner"},
      {TypeOf<int>(), "Int32", "System", "System.Int32"},
      {TypeOf<std::string>(), "String", "System", "System.String"},
      {TypeOf<Plain>(), "Plain", "RegistryTest", "RegistryTest.Plain"},
      {TypeOf<std::vector<int>>(), "Int32[]", "System", "System.Int32[]"},
      {TypeOf<Box<int>>(), "Box`1", "RegistryTest", "RegistryTest.Box`1[[System.Int32]]"},
      {TypeOf<std::optional<float>>(), "Nullable`1", "System",
       "System.Nullable`1[[System.Single]]"},
      {TypeOf<std::map<std::string, Box<int>>>(), "Dictionary`2", "System.Collections.Generic",
       "System.Collections.Generic.Dictionary`2[[System.String],[RegistryTest.Box`1[[System.Int32]]"
       "]]"},
      {TypeOf<Colour>(), "Colour", "RegistryTest", "RegistryTest.Colour"},
  };
  // Name() drops the namespace, outer type and generic arguments, while FullName() keeps them. In
  // a full name each argument has its own brackets inside the outer pair, as in
  // [[System.String],[...]].
  for (const Row& row : rows) {
    EXPECT_EQ(row.type.Name(), row.name) << row.fullName;
    EXPECT_EQ(row.type.Namespace(), row.nameSpace) << row.fullName;
    EXPECT_EQ(row.type.FullName(), row.fullName);
  }
  // ToString writes one pair of brackets around the arguments where FullName writes two.
  EXPECT_EQ(TypeOf<Box<int>>().ToString(), "RegistryTest.Box`1[System.Int32]");
  // Pointers, handles and qualifiers name the type they refer to.
  EXPECT_EQ(&TypeOf<std::shared_ptr<const Circle>>(), &TypeOf<Circle>());
  EXPECT_EQ(&TypeOf<Circle*>(), &TypeOf<Circle>());
  EXPECT_EQ(&TypeOf<const Circle&>(), &TypeOf<Circle>());
}

TEST(Type, HierarchyAndAssignability) {
  const Type& circle = TypeOf<Circle>();
  const Type& shape = TypeOf<Shape>();
  EXPECT_EQ(circle.BaseType(), &shape);
  // IShape is a C++ base of Shape but was registered as an interface, so it does not count as the
  // base type.
  EXPECT_EQ(shape.BaseType(), nullptr);
  // Circle's own interface comes first, then the one it gets through Shape.
  std::vector<const Type*> expected{&TypeOf<INamed>(), &TypeOf<IShape>()};
  EXPECT_EQ(circle.GetInterfaces(), expected);

  EXPECT_TRUE(shape.IsAssignableFrom(circle));
  EXPECT_TRUE(TypeOf<IShape>().IsAssignableFrom(circle));
  EXPECT_FALSE(circle.IsAssignableFrom(shape));
  EXPECT_TRUE(circle.IsAssignableFrom(circle));
  EXPECT_TRUE(circle.IsSubclassOf(shape));
  // Unlike IsAssignableFrom, IsSubclassOf is strict: a type is not its own subclass, and
  // implementing an interface does not count.
  EXPECT_FALSE(circle.IsSubclassOf(circle));
  EXPECT_FALSE(circle.IsSubclassOf(TypeOf<IShape>()));
  EXPECT_TRUE(TypeOf<IShape>().IsInterface());
  EXPECT_TRUE(TypeOf<IShape>().IsAbstract());
  EXPECT_FALSE(circle.IsAbstract());
  EXPECT_TRUE(TypeOf<Colour>().IsEnum());

  // CastTo finds the Shape part of a Circle even though it is not the first base.
  Circle c;
  EXPECT_EQ(circle.CastTo(&c, shape), static_cast<Shape*>(&c));
  EXPECT_EQ(circle.CastTo(&c, TypeOf<INamed>()), static_cast<INamed*>(&c));
  // An unrelated target gives null instead of an exception.
  EXPECT_EQ(circle.CastTo(&c, TypeOf<Plain>()), nullptr);
}

TEST(Type, ADeclaredRootIsTheBaseOfEveryFamilyMemberThatNamesNone) {
  const Type& thing = TypeOf<Thing>();
  EXPECT_EQ(thing.BaseType(), nullptr);
  // LooseThing is not registered at all and still has to find its root.
  EXPECT_EQ(TypeOf<LooseThing>().BaseType(), &thing);
  EXPECT_EQ(TypeOf<ListedThing>().BaseType(), &thing);
  EXPECT_EQ(TypeOf<ListedLeaf>().BaseType(), &TypeOf<ListedThing>());
  for (const Type* member : {&TypeOf<LooseThing>(), &TypeOf<ListedThing>(), &TypeOf<ListedLeaf>()})
    EXPECT_TRUE(thing.IsAssignableFrom(*member)) << member->FullName();
  // Pad is a base of LooseThing, but that does not bring Pad itself into the family.
  EXPECT_FALSE(thing.IsAssignableFrom(TypeOf<Pad>()));
  EXPECT_FALSE(thing.IsAssignableFrom(TypeOf<Plain>()));
  EXPECT_TRUE(TypeOf<ListedLeaf>().IsSubclassOf(thing));
  // The root's part of a member that holds it second.
  LooseThing loose;
  EXPECT_EQ(TypeOf<LooseThing>().CastTo(&loose, thing), static_cast<Thing*>(&loose));
}

TEST(Type, AttributesWithAndWithoutInheritance) {
  const Type& circle = TypeOf<Circle>();
  // With false, only attributes placed on Circle itself are searched. With true, those of Shape
  // are added, which is where Other comes from.
  ASSERT_NE(circle.GetCustomAttribute<Marker>(false), nullptr);
  EXPECT_EQ(circle.GetCustomAttribute<Marker>(false)->text, "circle");  // derived kind counts
  EXPECT_EQ(circle.GetCustomAttribute<Other>(false), nullptr);
  ASSERT_NE(circle.GetCustomAttribute<Other>(true), nullptr);
  EXPECT_TRUE(circle.IsDefined<Other>(true));
  EXPECT_FALSE(circle.IsDefined<Other>(false));
  EXPECT_EQ(circle.GetCustomAttributes(false).size(), 1u);
  auto all = circle.GetCustomAttributes<Marker>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->text, "circle");
  EXPECT_EQ(all[1]->text, "base");
  // One SpecialMarker from Circle plus a Marker and an Other from Shape make 3.
  EXPECT_EQ(circle.GetCustomAttributes(true).size(), 3u);
  EXPECT_EQ(TypeOf<Colour>().GetCustomAttribute<Marker>()->text, "enum");
  EXPECT_EQ(TypeOf<Plain>().GetCustomAttributes().size(), 0u);
}

TEST(Type, FieldsOwnThenBaseWithGetAndSet) {
  const Type& circle = TypeOf<Circle>();
  const auto& fields = circle.GetFields();
  std::vector<std::string> names;
  for (const auto& field : fields) names.push_back(field.Name());
  // The indexes used below rely on this order: 0 is radius, 2 is id and 3 is secret.
  EXPECT_EQ(names, (std::vector<std::string>{"radius", "label", "id", "secret"}));
  EXPECT_EQ(&fields[0].FieldType(), &TypeOf<double>());
  EXPECT_TRUE(fields[2].IsPublic());
  EXPECT_FALSE(fields[3].IsPublic());
  EXPECT_EQ(fields[3].GetCustomAttribute<Marker>()->text, "hidden");
  // An inherited field still names the class that declared it.
  EXPECT_EQ(&fields[3].DeclaringType(), &TypeOf<Shape>());

  Circle c;
  EXPECT_EQ(std::any_cast<double>(circle.GetField("radius")->GetValue(&c)), 2.0);
  circle.GetField("radius")->SetValue(&c, 4.5);
  EXPECT_EQ(c.radius, 4.5);
  // Base fields are found inside the derived object (Shape is not at offset 0 of Circle).
  circle.GetField("id")->SetValue(&c, 42);
  EXPECT_EQ(c.id, 42);
  // A non-public field can be written through reflection as well. The value is wrapped in
  // std::string because a bare literal would arrive as a const char*, a different type inside
  // std::any.
  circle.GetField("secret")->SetValue(&c, std::string("x"));
  EXPECT_EQ(c.Secret(), "x");
  EXPECT_EQ(std::any_cast<std::string>(circle.GetField("secret")->GetValue(&c)), "x");

  EXPECT_THROW(circle.GetField("radius")->SetValue(&c, 1),
               System::ArgumentException);  // int is not double
  EXPECT_THROW(circle.GetField("radius")->GetValue(nullptr), System::ArgumentNullException);
  // An unknown name gives null, whereas a null object or a value of the wrong type throws.
  EXPECT_EQ(circle.GetField("missing"), nullptr);
}

TEST(Type, ReferenceFieldsTakeObjectHandles) {
  const Type& node = TypeOf<Node>();
  // The field is a shared_ptr<Shape>, but its reported type is Shape: the handle itself is not
  // part of the type.
  EXPECT_EQ(&node.GetField("shape")->FieldType(), &TypeOf<Shape>());
  EXPECT_EQ(&node.GetField("children")->FieldType(), &TypeOf<std::vector<Node>>());
  EXPECT_EQ(node.GetField("children")->FieldType().ElementType(), &node);

  Node n;
  auto circle = std::make_shared<Circle>();
  // The handle states the object's real type, which the setter needs to get from the Circle to its
  // Shape part. The check below compares against that converted address.
  node.GetField("shape")->SetValue(&n, System::ObjectHandle{circle, &TypeOf<Circle>()});
  EXPECT_EQ(n.shape.get(), static_cast<Shape*>(circle.get()));
  // An empty any stands for a null reference and clears the field.
  node.GetField("shape")->SetValue(&n, std::any());
  EXPECT_EQ(n.shape, nullptr);
  auto plain = std::make_shared<Plain>();
  EXPECT_THROW(node.GetField("shape")->SetValue(&n, System::ObjectHandle{plain, &TypeOf<Plain>()}),
               System::InvalidCastException);
}

TEST(Type, MethodsInvokeByName) {
  const Type& circle = TypeOf<Circle>();
  Circle c;
  const System::MethodInfo* scale = circle.GetMethod("Scale");
  ASSERT_NE(scale, nullptr);
  auto parameters = scale->GetParameters();
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(parameters[0].Name(), "factor");
  EXPECT_EQ(&parameters[0].ParameterType(), &TypeOf<double>());
  EXPECT_TRUE(parameters[0].IsDefined<Other>());
  // The radius starts at 2, so a factor of 3.0 gives 6. The argument must be a double, matching
  // the parameter.
  EXPECT_EQ(std::any_cast<double>(scale->Invoke(&c, {3.0})), 6.0);
  EXPECT_EQ(c.radius, 6.0);

  const System::MethodInfo* describe = circle.GetMethod("Describe");
  EXPECT_EQ(std::any_cast<std::string>(describe->Invoke(&c, {std::string("n="), 7})), "n=7");
  // Too few arguments and, below, the right number in the wrong order raise the same exception.
  EXPECT_THROW(describe->Invoke(&c, {std::string("n=")}), System::ArgumentException);
  EXPECT_THROW(describe->Invoke(&c, {7, std::string("n=")}), System::ArgumentException);
  EXPECT_EQ(circle.GetMethod("Nothing"), nullptr);
}

TEST(Type, FactoriesAndConstructorFlags) {
  EXPECT_TRUE(TypeOf<Open>().HasPublicConstructor());
  EXPECT_FALSE(TypeOf<Open>().HasNonPublicConstructor());
  EXPECT_FALSE(TypeOf<Hidden>().HasPublicConstructor());
  EXPECT_TRUE(TypeOf<Hidden>().HasNonPublicConstructor());
  EXPECT_FALSE(TypeOf<NeedsArgument>().HasPublicConstructor());

  // Without the true flag a non-public constructor is not used, even though the type has one.
  EXPECT_THROW(TypeOf<Hidden>().CreateInstance(), System::MissingMethodException);
  std::shared_ptr<Hidden> hidden = TypeOf<Hidden>().Create<Hidden>(true);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->value, 5);
  // The flag widens the search to non-public constructors but cannot help a type that has no
  // parameterless one.
  EXPECT_THROW(TypeOf<NeedsArgument>().CreateInstance(true), System::MissingMethodException);
  EXPECT_THROW(TypeOf<IShape>().CreateInstance(), System::MissingMethodException);

  // Create<T> views the new object as a base; a type that is not a T gives null.
  std::shared_ptr<Shape> shape = TypeOf<Circle>().Create<Shape>();
  ASSERT_NE(shape, nullptr);
  // The call goes through the Shape pointer and must reach Circle::Area: 2 * 2 * 3 = 12.
  EXPECT_EQ(shape->Area(), 12.0);
  EXPECT_EQ(TypeOf<Circle>().Create<Plain>(), nullptr);
  auto list = TypeOf<std::vector<int>>().Create<std::vector<int>>();
  EXPECT_TRUE(list && list->empty());
}

TEST(Type, ArraysAndGenericsOnDemand) {
  const Type& intType = TypeOf<int>();
  EXPECT_EQ(&intType.MakeArrayType(), &TypeOf<std::vector<int>>());
  const Type& matrix = intType.MakeArrayType(2);
  // Rank 2 is written with one comma between the brackets, rank 1 with none.
  EXPECT_EQ(matrix.FullName(), "System.Int32[,]");
  EXPECT_EQ(matrix.GetArrayRank(), 2);
  EXPECT_TRUE(matrix.IsArray());
  EXPECT_EQ(matrix.ElementType(), &intType);
  EXPECT_THROW(intType.MakeArrayType(0), System::ArgumentOutOfRangeException);

  const Type& boxInt = TypeOf<Box<int>>();
  EXPECT_TRUE(boxInt.IsGenericType());
  EXPECT_FALSE(boxInt.IsGenericTypeDefinition());
  EXPECT_EQ(boxInt.GenericArguments(), (std::vector<const Type*>{&intType}));
  const Type* definition = boxInt.GetGenericTypeDefinition();
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->FullName(), "RegistryTest.Box`1");
  EXPECT_EQ(definition->GenericArity(), 1);
  // Building the construction by hand must find the descriptor that the C++ type already has, not
  // make a second one.
  EXPECT_EQ(&definition->MakeGenericType({&intType}), &boxInt);
  // A construction with no C++ counterpart is a descriptor only.
  const Type& boxText = definition->MakeGenericType({&TypeOf<std::string>()});
  EXPECT_EQ(boxText.FullName(), "RegistryTest.Box`1[[System.String]]");
  EXPECT_FALSE(boxText.HasPublicConstructor());
  // Box takes one argument, so two are an argument error. Calling this on int, which is no generic
  // definition, is an invalid operation instead.
  EXPECT_THROW(definition->MakeGenericType({&intType, &intType}), System::ArgumentException);
  EXPECT_THROW(intType.MakeGenericType({&intType}), System::InvalidOperationException);
}

// Sequences: what the runtime's typed collection interfaces would mark.
TEST(Type, ArraysListsDictionariesAndWalkableClassesAreSequences) {
  const Type* list = Type::GetType("System.Collections.Generic.List`1");
  ASSERT_NE(list, nullptr);
  // Box and optional are in the table to show that being generic does not by itself make a type a
  // sequence.
  const struct {
    const Type& type;
    bool sequence;
  } cases[] = {
      {TypeOf<std::vector<int>>(), true},
      {TypeOf<int>().MakeArrayType(2), true},
      {TypeOf<std::map<std::string, int>>(), true},
      {list->MakeGenericType({&TypeOf<int>()}), true},
      {TypeOf<Box<int>>(), false},
      {TypeOf<std::optional<int>>(), false},
      {TypeOf<Shape>(), false},
      {TypeOf<int>(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.IsSequence(), c.sequence) << c.type.FullName();
}

TEST(Type, GetTypeByFullName) {
  struct Row {
    const char* name;
    const Type* expected;
  } rows[] = {
      {"RegistryTest.Circle", &TypeOf<Circle>()},
      {"RegistryTest.Circle+Inner", &TypeOf<Circle::Inner>()},
      {"System.Int32", &TypeOf<int>()},
      {"System.Int32[]", &TypeOf<std::vector<int>>()},
      {"System.Int32[,]", &TypeOf<int>().MakeArrayType(2)},
      {"RegistryTest.Box`1[[System.Int32]]", &TypeOf<Box<int>>()},
      {"RegistryTest.Box`1[System.Int32]", &TypeOf<Box<int>>()},
      {"RegistryTest.Box`1[[System.Int32, mscorlib]]", &TypeOf<Box<int>>()},
      {"System.Collections.Generic.List`1[System.Int32]",
       &Type::GetType("System.Collections.Generic.List`1")->MakeGenericType({&TypeOf<int>()})},
      {"RegistryTest.Box`1[Nope.Missing]", nullptr},
      {"RegistryTest.Plain", nullptr},  // never registered by name
      {"Nope.Missing", nullptr},
      {"", nullptr},
  };
  // Both bracket styles are accepted, and the assembly part after the comma in "System.Int32,
  // mscorlib" is ignored. One unknown argument makes the whole name fail with null.
  for (const Row& row : rows) EXPECT_EQ(Type::GetType(row.name), row.expected) << row.name;
  // Round trip of the names the registry produces.
  const Type& nested = TypeOf<std::map<std::string, Box<int>>>();
  EXPECT_EQ(Type::GetType(nested.FullName()), &nested);
}

TEST(Type, ModuleListsTypesInRegistrationOrder) {
  std::vector<std::string> names;
  // The order follows the declarations at the top, so moving a TestShapes type changes this list.
  // Box appears once as its definition, although Box<int> is used in other tests.
  for (const Type* type : System::Module::GetTypes("TestShapes")) names.push_back(type->FullName());
  EXPECT_EQ(names, (std::vector<std::string>{"RegistryTest.IShape", "RegistryTest.INamed",
                                             "RegistryTest.Shape", "RegistryTest.Circle",
                                             "RegistryTest.Circle+Inner", "RegistryTest.Box`1"}));
  EXPECT_EQ(TypeOf<Circle>().Module(), "TestShapes");
  // Open names no module and so falls into the default one.
  EXPECT_EQ(TypeOf<Open>().Module(), System::Module::DefaultName);
  EXPECT_TRUE(System::Module::Exists("TestShapes"));
  EXPECT_FALSE(System::Module::Exists("NoSuchModule"));
  // Asking for an unknown module gives an empty list, not an exception.
  EXPECT_TRUE(System::Module::GetTypes("NoSuchModule").empty());
}
