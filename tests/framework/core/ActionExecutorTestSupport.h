// A probe action node for the executor tests: records OnInit / OnExecute / OnFinish calls into a
// shared log and finishes after a set number of passes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/ActionNode.h"
#include "framework/core/IActionNode.h"

namespace TansyFrameWork::Testing {

class ProbeNode final : public ActionNode, public IActionUpdateNode {
 public:
  // Done at the `passes`-th OnExecute (0: never).
  ProbeNode(std::string name, std::vector<std::string>* log, int passes = 0,
            TansyFrameWork::UpdateStatus status = TansyFrameWork::UpdateStatus::OnUpdate)
      : name_(std::move(name)), log_(log), passes_(passes), status_(status) {}

  static std::shared_ptr<ProbeNode> Make(
      std::string name, std::vector<std::string>* log, int passes = 0,
      TansyFrameWork::UpdateStatus status = TansyFrameWork::UpdateStatus::OnUpdate) {
    auto node = std::make_shared<ProbeNode>(std::move(name), log, passes, status);
    node->AddNode(node);  // listed in its own queue, as the kit's kinds are
    return node;
  }

  bool OnExecute(float delta) override {
    lastDelta = delta;
    log_->push_back(name_ + ".exec");
    if (onExecute) onExecute();
    ++executed;
    return passes_ > 0 && executed >= passes_;
  }
  void OnInit() override {
    log_->push_back(name_ + ".init");
    SetIsInit(true);
    SetIsCompleted(false);
  }
  void OnFinish() override {
    log_->push_back(name_ + ".finish");
    if (onFinish) onFinish();
    SetIsInit(false);
    SetIsCompleted(true);
    ++finished;
  }
  QuarnEngine::Routine ToCoroutine() override { return QuarnEngine::Routine(); }

  TansyFrameWork::UpdateStatus UpdateStatus() const override { return status_; }
  ActionUpdateNodePtr Register(System::Action<float>) override {
    return ActionUpdateNodePtr(shared_from_this(), static_cast<IActionUpdateNode*>(this));
  }

  std::function<void()> onExecute;
  std::function<void()> onFinish;
  int executed = 0;
  int finished = 0;
  float lastDelta = -1;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  int passes_;
  TansyFrameWork::UpdateStatus status_;
};

}  // namespace TansyFrameWork::Testing
