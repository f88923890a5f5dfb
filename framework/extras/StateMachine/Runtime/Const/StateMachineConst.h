// The state machine kit's named constants: built-in node names, node layout size, the base
// machine's key and the designer labels of the state manager.
#pragma once

namespace TansyFrameWork::Machine {

struct StateMachineConst {
  static constexpr const char* anyState = "Any State";
  static constexpr const char* entryState = "Entry";
  static constexpr const char* up = "up";
  static constexpr int StateNodeWith = 200;
  static constexpr int StateNodeHeight = 40;
  static constexpr const char* BaseLayer = "Base Layer";
  static constexpr const char* initializeDisplay = "状态机初始化时机";
  static constexpr const char* initializeEventDisplay = "当状态机初始化完成后执行的回调";
  static constexpr const char* resetDisableDisplay = "(是否在对象失活(Disable)重置状态机)";
  static constexpr const char* onChangeStateEventDisplay =
      "当状态机切换某一个状态时触发的回调,会传递所属状态机集合与其实际执行切换的状态机与切换前后的"
      "状态名称参数";
  static constexpr const char* StateMachineKeyDisplay = "状态机指定标识";
  static constexpr const char* StateMachineValueDisplay = "状态机配置";
  static constexpr const char* RuntimeStateMachineDisplay = "运行时状态机配置添加";
  static constexpr const char* RuntimeStateMachineWarning =
      "为每个不同的状态机指定唯一的访问标识，当状态机只有一个配置时，可忽略标识设置,在运行时会自动"
      "赋值标识为Default Machine";
};

}  // namespace TansyFrameWork::Machine
