// ScopedEnvironment: environment variables set or cleared for a scope (a test's length) and put
// back as they were when it ends, so a test meets the same environment whatever its caller's.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuarnEngine::Testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() { Restore(); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const char* name, const std::string& value) {
    Keep(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Clear(const char* name) {
    Keep(name);
    ::unsetenv(name);
  }
  // Puts every variable touched back, the last touched first.
  void Restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    saved_.clear();
  }

 private:
  void Keep(const char* name) {
    for (const auto& [kept, value] : saved_)
      if (kept == name) return;
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace QuarnEngine::Testing
