// The editor tooling's passive data: code generation (ExpertCodeConfig, ParentType), field
// binding (TansyBind), sprite animation conversion, documentation attributes, and the editor
// JSON inspector's file objects and mouse state. Nothing at run time reads them; they load with
// their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ScriptableObject.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Attribute.h"
#include "framework/collections/YDictionary.h"
#include "framework/extras/architecture/ArchitectureConstructor.h"
#include "framework/extras/architecture/ViewController.h"

namespace TansyFrameWork {

enum class ParentType {
  None = 0,
  Architecture = 1,
  Model = 2,
  System = 3,
  Utility = 4,
  Controller = 5,
  MonoBehaviour = 6,
  YMonoBehaviour = 7
};

class ExpertCodeConfig : public QuarnEngine::ScriptableObject {
 public:
  static constexpr const char* Tip = "代码生成的配置,请在编辑器中修改";

  std::string NameSpace = "TansyFrameWork.Example";
  std::string FoldPath = "Assets/Scripts";
  std::string Name;
  ParentType parentType = ParentType::None;
  std::vector<std::string> levelInterface;
  std::vector<std::string> customInterface;
  bool IsScruct = false;
  std::string architecture;
  std::string FoldExport;
  bool IsReturnValueCommand = false;
  std::string ReturnValue;
  bool IsCommandInterface = false;
  std::string soFileName;
  std::string soMenuName;

  QuarnEngine::Ref<FrameworkConfigInfo> configInfo() const {
    return FrameworkConfigInfo::GetFrameworkConfig();
  }
};

class AnimationConvertInfo : public QuarnEngine::ScriptableObject {
 public:
  struct FrameInfo {
    std::string guid;
    float frame = 0;
  };
  struct Info {
    bool loop = false;
    float cycleOffset = 0;
    std::vector<FrameInfo> frameInfos;
  };
  std::string folderPath;
  std::string showViewPath;
  YDictionary<std::string, Info> info_Values;
};

class MultipleAnimationConvertInfo : public QuarnEngine::ScriptableObject {
 public:
  struct FrameInfo {
    QuarnEngine::Ref<QuarnEngine::Sprite> sprite;
    float frame = 0;
  };
  struct Info {
    bool IsSceleted = false;
    bool loop = false;
    float cycleOffset = 0;
    std::string animName;
    std::vector<FrameInfo> frameInfos;
  };
  QuarnEngine::Ref<QuarnEngine::Texture2D> texture;
  std::vector<QuarnEngine::Ref<QuarnEngine::Sprite>> sprites;
  std::vector<Info> infos;
};

class TansyBind : public QuarnEngine::MonoBehaviour {
 public:
  SerializeFieldData _fields;
  bool isInited = false;
  std::string description;
};

class ClassAPIAttribute : public System::Attribute {
 public:
  explicit ClassAPIAttribute(std::string classDescription)
      : classDescription(std::move(classDescription)) {}
  std::string classDescription;
};
class GUIDancePathAttribute : public System::Attribute {
 public:
  explicit GUIDancePathAttribute(std::string classDescription)
      : classDescription(std::move(classDescription)) {}
  std::string classDescription;
};

namespace JsonInspector {

// A file the inspector edits.
struct FileInformation {
  std::string path;
};

class DataFile : public QuarnEngine::ScriptableObject {
 public:
  virtual ~DataFile() = default;
  virtual DataFile* Load(const FileInformation& info) {
    (void)info;
    return nullptr;
  }
  // Null info: the stored one.
  virtual DataFile* Save(const FileInformation* info) {
    (void)info;
    return nullptr;
  }
  virtual void Render() {}
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}
  bool isChanged() const { return false; }

  std::optional<FileInformation> info;
};

class JsonFile : public DataFile {
 public:
  static constexpr const char* MissingInfoMessage = "Missing file information. Save failed.";

  nlohmann::json& data() {
    if (!data_.is_object()) data_ = nlohmann::json::object();
    return data_;
  }
  // Stores the information; parses the file's text as a JSON object when it exists.
  DataFile* Load(const FileInformation& fileInfo) override;
  // Writes the object as indented JSON to the given (else the stored) file; without either
  // logs MissingInfoMessage as an error and writes nothing.
  DataFile* Save(const FileInformation* fileInfo) override;

 private:
  nlohmann::json data_;
};

// The current immediate-mode GUI event as mouse state.
class IHasMouseInput {
 public:
  virtual ~IHasMouseInput() = default;
};

class EditorMouseInput : public IHasMouseInput {
 public:
  QuarnEngine::Vector2 position() const;
  QuarnEngine::Vector2 delta() const;
  bool isLeftDown() const;
  bool isLeftUp() const;
  bool isRightDown() const;
  bool isRightUp() const;
  bool isMoving() const;
  bool isDragging() const;
  bool isLeft() const { return (button & 1) != 0; }
  bool isRight() const { return (button & 2) != 0; }
  // Bit 0 set on a left mouse-down, cleared on a left mouse-up.
  void Update();

  int32_t button = 0;
};

}  // namespace JsonInspector

namespace Utility {
template <class T>
void Swap(std::vector<T>& list, int32_t indexA, int32_t indexB) {
  std::swap(list.at(static_cast<size_t>(indexA)), list.at(static_cast<size_t>(indexB)));
}
}  // namespace Utility

}  // namespace TansyFrameWork
