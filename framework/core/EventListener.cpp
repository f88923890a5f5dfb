// EventEditorInfo.
#include "framework/core/EventListener.h"

#include "engine/storage/PlayerPrefs.h"

namespace TansyFrameWork {

namespace {
// Each text is an English and Chinese pair, and Pick reads the stored setting through IsEN on
// every call, so SetIsEN changes the next text requested while strings already returned stay as
// they were. Both parameters are plain C strings, so swapping them would still compile but show
// the wrong language.
std::string Pick(const char* english, const char* chinese) {
  return EventEditorInfo::IsEN() ? english : chinese;
}
}  // namespace

bool EventEditorInfo::IsEN() {
  // A missing key reads as 0, so Chinese is the default; a stored value other than 1, such as 2,
  // also gives Chinese.
  return QuarnEngine::PlayerPrefs::GetInt("EditorIsEN", 0) == 1;
}
void EventEditorInfo::SetIsEN(bool value) {
  QuarnEngine::PlayerPrefs::SetInt("EditorIsEN", value ? 1 : 0);
}

std::string EventEditorInfo::Tip() {
  return Pick("Visual Event Registry (added only in edit mode)",
              "可视化事件注册器(仅在编辑模式下添加)");
}
std::string EventEditorInfo::RegisterTypeInfo() {
  return Pick("Please select identification type :", "请选择标识类型:");
}
std::string EventEditorInfo::StringDescriptionInfo() {
  return Pick("Enter the Name of each event registration in the NAME field",
              "在Name输入框中填写每一个事件注册的名称");
}
std::string EventEditorInfo::EnumDescriptionInfo() {
  // Adjacent literals join, so the comma after "changed." alone separates the two languages.
  return Pick(
      "Fill in the full enumeration type, including the namespace, in the Name field and click "
      "Update enumeration data. \nTip: An update is required every time an enumeration type is "
      "changed.",
      "在Name输入框中填写包括命名空间在内的完整枚举类型,然后点击更新枚举数据即可。\nTip:"
      "每次修改枚举类型后都需要进行一次更新");
}
std::string EventEditorInfo::Update_EnumBtnInfo() {
  return Pick("Update enumeration data", "更新枚举数据");
}
std::string EventEditorInfo::Update_SuccessInfo() {
  return Pick("Update enumeration data successfully! Currently registered enumeration type:",
              "更新枚举数据成功!当前注册的枚举类型:");
}
std::string EventEditorInfo::Update_ErrorInfo() {
  return Pick(
      "Failed to update enumeration data! A nonexistent or incorrect enumeration may have been "
      "registered:",
      "更新枚举数据失败!可能是注册了不存在或者错误的枚举:");
}

}  // namespace TansyFrameWork
