// Comparers of a parameter's present value with a condition's target value, one per compare type.
#pragma once

#include "framework/extras/StateMachine/Runtime/Model/StateMachineData.h"

namespace TansyFrameWork::Machine {

class IParameterCompare {
 public:
  virtual ~IParameterCompare() = default;
  // False for no parameter; otherwise an exact float comparison of its value with v.
  virtual bool IsCondition(const StateParameterData* parameterData, float v) const = 0;
};

class GreaterCompare : public IParameterCompare {
 public:
  bool IsCondition(const StateParameterData* p, float v) const override {
    return p != nullptr && p->Parameter.Value() > v;
  }
};
class LessCompare : public IParameterCompare {
 public:
  bool IsCondition(const StateParameterData* p, float v) const override {
    return p != nullptr && p->Parameter.Value() < v;
  }
};
class EqualCompare : public IParameterCompare {
 public:
  bool IsCondition(const StateParameterData* p, float v) const override {
    return p != nullptr && p->Parameter.Value() == v;
  }
};
class NotEqualCompare : public IParameterCompare {
 public:
  bool IsCondition(const StateParameterData* p, float v) const override {
    return p != nullptr && p->Parameter.Value() != v;
  }
};

}  // namespace TansyFrameWork::Machine
