#include "framework/extras/StateMachine/Runtime/StateMachineSystem/StateManager.h"

#include <unordered_map>

#include "engine/animation/Animator.h"

namespace TansyFrameWork::Machine {

namespace {
std::unordered_map<std::string, int>& StringHashs() {
  static std::unordered_map<std::string, int> table;
  return table;
}
std::unordered_map<int, std::string>& HashStrings() {
  static std::unordered_map<int, std::string> table;
  return table;
}
}  // namespace

int StateManager::StringToHash(const std::string& name) {
  auto found = StringHashs().find(name);
  if (found != StringHashs().end()) return found->second;
  const int hash = QuarnEngine::Animator::StringToHash(name);
  StringHashs().emplace(name, hash);
  HashStrings().emplace(hash, name);  // keeps the first name seen with the hash
  return hash;
}

std::string StateManager::HashToString(int hash) {
  auto found = HashStrings().find(hash);
  return found == HashStrings().end() ? std::string() : found->second;
}

}  // namespace TansyFrameWork::Machine
