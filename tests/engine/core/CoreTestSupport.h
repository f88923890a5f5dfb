// Test helpers for the core tests: a behaviour that records its lifecycle calls into a journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace CoreTests {

using namespace QuarnEngine;

// Shared, ordered record of "<object>.<event>" entries.
struct Journal {
  std::vector<std::string> entries;
  void Add(const std::string& e) { entries.push_back(e); }
  void Clear() { entries.clear(); }
};

Journal& TheJournal();

// Records every lifecycle call as "<object name>.<Event>" (or "<label>.<Event>" when a label is
// set). Optional actions run inside Update.
class Recorder : public MonoBehaviour {
 public:
  std::string label;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onAwake;
  int updates = 0;

  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& event) {
    auto* go = gameObjectPtr();
    TheJournal().Add((label.empty() ? (go ? go->name() : std::string("?")) : label) + "." + event);
  }
};

// Entries of the journal without Update/LateUpdate noise.
std::vector<std::string> LifecycleOnly();

}  // namespace CoreTests
