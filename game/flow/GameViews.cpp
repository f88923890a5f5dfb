// Screens by type name over a replaceable backend.
#include "game/flow/GameViews.h"

#include <utility>

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

// Function-local static, so the backend is built on first use, with its five functions empty until
// one is installed.
GameViews::Backend& GameViews::Current() {
  static Backend backend;
  return backend;
}

GameViews::ViewRef GameViews::Open(std::string_view name) {
  auto& b = Current();
  // An empty function gives a null screen, where calling it would throw std::bad_function_call, so
  // callers test the result.
  return b.open ? b.open(name) : ViewRef();
}

GameViews::ViewRef GameViews::OpenCreate(std::string_view name) {
  auto& b = Current();
  return b.openCreate ? b.openCreate(name) : ViewRef();
}

GameViews::ViewRef GameViews::Get(std::string_view name) {
  auto& b = Current();
  return b.get ? b.get(name) : ViewRef();
}

void GameViews::Close(std::string_view name) {
  if (auto& b = Current(); b.close) b.close(name);
}

void GameViews::CloseAll() {
  if (auto& b = Current(); b.closeAll) b.closeAll();
}

void GameViews::SetBackend(Backend backend) {
  // Replaces all five functions together: one left empty in `backend` does not fall back to the
  // former backend's.
  Current() = std::move(backend);
}

void GameViews::ResetBackend() {
  Current() = Backend();
}

}  // namespace Game
