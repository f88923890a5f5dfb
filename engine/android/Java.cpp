#include "engine/android/Java.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "engine/android/StandInDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace QuarnEngine::Android {

namespace {
// A function-local static is built on first use, so code running during static initialization can
// already reach it.
std::shared_ptr<JavaRuntime>& Installed() {
  static std::shared_ptr<JavaRuntime> runtime;
  return runtime;
}
}  // namespace

std::string JavaValueText(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(std::int32_t number) const { return std::to_string(number); }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(float number) const {
      // The stream drops trailing zeros: 0.5f gives "0.5", where std::to_string would give
      // "0.500000".
      std::ostringstream out;
      out << number;
      return out.str();
    }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    std::string operator()(const JavaObjectId& object) const {
      return object.className + "@" + std::to_string(object.id);
    }
  };
  return std::visit(Visitor{}, value);
}

JavaRuntime& Runtime() {
  auto& runtime = Installed();
  if (!runtime) {
    // Desktop runs answer through the stand-in device, configured from
    // "<persistent data>/standin_device.json" when that file exists.
    auto device = std::make_shared<StandInDevice>();
    const std::string file = Application::persistentDataPath() + "/standin_device.json";
    std::error_code ec;
    std::string error;
    // A missing file is skipped silently; the warning is for a file that exists but fails to load.
    if (std::filesystem::exists(file, ec) && !device->LoadConfigFile(file, &error))
      Debug::LogWarning(file + ": " + error + "; the stand-in device keeps its defaults");
    runtime = device;
  }
  return *runtime;
}

void SetRuntime(std::shared_ptr<JavaRuntime> runtime) {
  Installed() = std::move(runtime);
}

namespace Detail {
JavaValue ToJava(const std::string& value) {
  return value;
}

template <>
std::string ConvertResult<std::string>(const JavaValue& value, const std::string&) {
  // Text never fails to convert: null becomes empty and an int 5 becomes "5".
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (std::holds_alternative<std::monostate>(value)) return {};
  return JavaValueText(value);
}

template <>
bool ConvertResult<bool>(const JavaValue& value, const std::string& method) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  throw JavaException(method + " did not return a boolean");
}

template <>
std::int32_t ConvertResult<std::int32_t>(const JavaValue& value, const std::string& method) {
  // The match is on the exact alternative, so a 64-bit result throws instead of being narrowed.
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  throw JavaException(method + " did not return an int");
}

template <>
JavaObject ConvertResult<JavaObject>(const JavaValue& value, const std::string& method) {
  if (const auto* object = std::get_if<JavaObjectId>(&value)) return JavaObject(*object);
  // Null is a valid answer here; the exception comes later, if something is called on the empty
  // object.
  if (std::holds_alternative<std::monostate>(value)) return JavaObject();
  throw JavaException(method + " did not return an object");
}
}  // namespace Detail

JavaClass::JavaClass(std::string className) : name_(std::move(className)) {
  Runtime().RequireClass(name_);
}

JavaObject JavaClass::GetStaticObject(const std::string& field) const {
  return Detail::ConvertResult<JavaObject>(Runtime().GetStaticField(name_, field), field);
}

std::vector<std::string> ListAssets(const std::string& dir) {
  return Runtime().ListAssets(dir);
}

}  // namespace QuarnEngine::Android
