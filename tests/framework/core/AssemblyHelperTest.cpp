// Tests of type look-up by name (plain, array and generic forms, the cache) and of the member
// listings of the reflection helpers.
#include "framework/core/AssemblyHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/GlobalReflectionSystem.h"

using namespace TansyFrameWork;

namespace ReflectionTestTypes {

// Registers three small classes under one module and uses them to check type look-up by name and
// the listing of members. SYSTEM_TYPE gives a class its registered name, module and members, and
// the tests compare the answers by address with TypeOf. Dog derives from Animal, which has a
// private field, so the listings have to reach through the base. The look-up tests share one
// cache, so the order of calls matters in them.
class Animal {
  SYSTEM_TYPE(Animal, "Tests.Reflection.Animal",
              .Module("ReflectionTests")
                  .NonPublicField("secret", &Animal::secret)
                  .Field("legs", &Animal::legs))

 public:
  virtual ~Animal() = default;
  int legs = 4;

 private:
  int secret = 1;
};

class Dog : public Animal {
  SYSTEM_TYPE(Dog, "Tests.Reflection.Dog",
              .Base<Animal>()
                  .Module("ReflectionTests")
                  .Field("name", &Dog::name)
                  .Method("Bark", &Dog::Bark))

 public:
  std::string name;
  void Bark() {}
};

// Registered without members, as it serves only the look-ups by module.
class Cat {
  SYSTEM_TYPE(Cat, "Tests.Reflection.Cat", .Module("ReflectionTests"))
};

}  // namespace ReflectionTestTypes

using namespace ReflectionTestTypes;

TEST(AssemblyHelperTest, LooksTypesUpByName) {
  // Expected types are compared by address, so MakeArrayType has to return the same object each
  // time it is asked for a rank.
  const System::Type& int32 = System::TypeOf<int32_t>();
  struct Case {
    const char* name;
    const System::Type* expected;
  };
  const Case cases[] = {
      {"System.Int32", &int32},
      {"System.Int32[]", &int32.MakeArrayType(1)},
      {"System.Int32[,]", &int32.MakeArrayType(2)},
      {"System.Int32[,,]", &int32.MakeArrayType(3)},
      {"Tests.Reflection.Dog", &System::TypeOf<Dog>()},
      {"Tests.Reflection.Dog[]", &System::TypeOf<Dog>().MakeArrayType(1)},
      {"System.Collections.Generic.List`1[System.Int32]",
       System::Type::GetType("System.Collections.Generic.List`1[[System.Int32]]")},
      {"System.Collections.Generic.List`1[[System.Int32]]",
       System::Type::GetType("System.Collections.Generic.List`1[[System.Int32]]")},
      {"System.Collections.Generic.List`1[No.Such.Type]", nullptr},
      {"No.Such.Type", nullptr},
      {"No.Such.Type[]", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(AssemblyHelper::GetType(c.name), c.expected) << c.name;
  // Row 6 is the single-bracket List form. If the library did not know the type, both sides would
  // be null and the rows would pass without testing anything.
  ASSERT_NE(cases[6].expected, nullptr);
}

TEST(AssemblyHelperTest, AnswersAgainFromTheCacheAndSkipsUnknownNames) {
  const System::Type* first = AssemblyHelper::GetType("Tests.Reflection.Animal[]");
  // Read after the first look-up, so that a repeated or unknown name must leave the count as it
  // is.
  const size_t cached = AssemblyHelper::CacheCount();
  EXPECT_EQ(AssemblyHelper::GetType("Tests.Reflection.Animal[]"), first);
  EXPECT_EQ(AssemblyHelper::CacheCount(), cached);
  AssemblyHelper::GetType("Not.Registered.Anywhere");
  EXPECT_EQ(AssemblyHelper::CacheCount(), cached);
}

TEST(AssemblyHelperTest, AssemblyFormSearchesOnlyThatModule) {
  AssemblyHelper::ClearCache();  // the first look-up below must not be answered from the cache
  // The miss is not stored, so the next look-up with the right module still succeeds.
  EXPECT_EQ(AssemblyHelper::GetType("Tests.Reflection.Cat", std::string("NoSuchModule")), nullptr);
  EXPECT_EQ(AssemblyHelper::GetType("Tests.Reflection.Cat", std::string("ReflectionTests")),
            &System::TypeOf<Cat>());
  // The cache is keyed by the name alone: a later look-up in another module gets the answer.
  EXPECT_EQ(AssemblyHelper::GetType("Tests.Reflection.Cat", std::string("NoSuchModule")),
            &System::TypeOf<Cat>());
  const auto types = AssemblyHelper::GetTypes(System::TypeOf<Dog>());
  // Dog's whole module is listed, itself included, so another class registered under
  // "ReflectionTests" would change this result.
  EXPECT_EQ(types, (std::vector<const System::Type*>{
                       &System::TypeOf<Animal>(), &System::TypeOf<Dog>(), &System::TypeOf<Cat>()}));
}

TEST(GlobalReflectionSystemTest, RealFieldsListOwnFieldsThenTheBasesPrivateOnesToo) {
  EXPECT_EQ(GlobalReflectionSystem::GetRealFields(nullptr), nullptr);
  std::vector<std::string> names;
  for (const auto& field : *GlobalReflectionSystem::GetRealFields(&System::TypeOf<Dog>()))
    names.push_back(field.Name());
  // Dog's own field comes first, then Animal's in the order they were registered, with the private
  // one included.
  EXPECT_EQ(names, (std::vector<std::string>{"name", "secret", "legs"}));

  const auto members = GlobalReflectionSystem::GetRuntimeMemberInfos(System::TypeOf<Dog>(), true);
  // Three fields and one method; the method comes last and is left out when the flag is not given,
  // as the last check shows.
  ASSERT_EQ(members.size(), 4u);
  EXPECT_FALSE(members.back().IsField());
  EXPECT_EQ(members.back().method->Name(), "Bark");
  EXPECT_EQ(GlobalReflectionSystem::GetRuntimeMemberInfos(System::TypeOf<Dog>()).size(), 3u);
}

TEST(GlobalReflectionSystemTest, FindsTheRegisteredTypeOfAnObject) {
  Dog dog;
  Animal& animal = dog;
  // typeid on a reference gives the real type, Dog, only because Animal has a virtual function.
  EXPECT_EQ(GlobalReflectionSystem::TypeOfObject(typeid(animal)), &System::TypeOf<Dog>());
  struct Unregistered {};
  EXPECT_EQ(GlobalReflectionSystem::TypeOfObject(typeid(Unregistered)), nullptr);
}
