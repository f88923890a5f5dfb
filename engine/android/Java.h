// Java interop: handles on Java classes and objects of the device's Java side, static object
// fields, instance and static calls by name with texts, integers, floats and booleans, and the
// listing of packed assets. Calls go to the installed JavaRuntime (by default the stand-in
// device, see StandInDevice.h). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace QuarnEngine::Android {

// A failure on the Java side (missing class or method, a thrown Java exception).
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of the Java side: an opaque id and its class name. Id 0 is null.
struct JavaObjectId {
  std::int64_t id = 0;
  std::string className;
};

// One argument or result. monostate is Java's null (and "no result").
using JavaValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, bool,
                               JavaObjectId>;
using JavaArgs = std::vector<JavaValue>;

// Text form of a value for logs and call records ("null" for none).
std::string JavaValueText(const JavaValue& value);

// The device's Java side.
class JavaRuntime {
 public:
  virtual ~JavaRuntime() = default;
  // Throws JavaException when the class is unknown.
  virtual void RequireClass(const std::string& className) = 0;
  virtual JavaValue GetStaticField(const std::string& className, const std::string& field) = 0;
  virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                               const JavaArgs& args) = 0;
  virtual JavaValue Call(const JavaObjectId& object, const std::string& method,
                         const JavaArgs& args) = 0;
  // File names directly inside `dir` of the packed assets ("" for the root).
  virtual std::vector<std::string> ListAssets(const std::string& dir) = 0;
};

// The installed runtime; creates the stand-in device when none was installed (configured from
// "<persistent data>/standin_device.json" when present).
JavaRuntime& Runtime();
void SetRuntime(std::shared_ptr<JavaRuntime> runtime);

namespace Detail {
template <class R>
R ConvertResult(const JavaValue& value, const std::string& method);
JavaValue ToJava(const std::string& value);
inline JavaValue ToJava(const char* value) {
  return std::string(value);
}
inline JavaValue ToJava(std::int32_t value) {
  return value;
}
inline JavaValue ToJava(std::int64_t value) {
  return value;
}
inline JavaValue ToJava(float value) {
  return value;
}
inline JavaValue ToJava(bool value) {
  return value;
}
}  // namespace Detail

class JavaObject;

class JavaClass {
 public:
  // Throws JavaException when the class does not exist.
  explicit JavaClass(std::string className);
  const std::string& Name() const { return name_; }

  JavaObject GetStaticObject(const std::string& field) const;
  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args) const {
    JavaValue result = Runtime().CallStatic(name_, method, JavaArgs{Detail::ToJava(args)...});
    if constexpr (!std::is_void_v<R>) return Detail::ConvertResult<R>(result, method);
  }

 private:
  std::string name_;
};

class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(JavaObjectId id) : id_(std::move(id)) {}
  bool IsNull() const { return id_.id == 0; }
  const JavaObjectId& Id() const { return id_; }

  // Calls an instance method; throws JavaException on a null object or a Java failure.
  template <class R = void, class... A>
  R Call(const std::string& method, const A&... args) const {
    return CallWith<R>(method, JavaArgs{Detail::ToJava(args)...});
  }
  template <class R = void>
  R CallWith(const std::string& method, const JavaArgs& args) const {
    if (IsNull()) throw JavaException("null object: " + method);
    JavaValue result = Runtime().Call(id_, method, args);
    if constexpr (!std::is_void_v<R>) return Detail::ConvertResult<R>(result, method);
  }
  // Calls a static method of the object's class.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args) const {
    if (IsNull()) throw JavaException("null object: " + method);
    JavaValue result =
        Runtime().CallStatic(id_.className, method, JavaArgs{Detail::ToJava(args)...});
    if constexpr (!std::is_void_v<R>) return Detail::ConvertResult<R>(result, method);
  }

 private:
  JavaObjectId id_;
};

// The engine's Java player class, whose static field "currentActivity" is the activity.
inline constexpr const char* kPlayerClass = "com.quarn.player.QuarnPlayer";

// Packed asset file names directly inside `dir`.
std::vector<std::string> ListAssets(const std::string& dir);

}  // namespace QuarnEngine::Android
