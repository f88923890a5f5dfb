// ViewController: the scene component that acts as a controller of an architecture, with the
// editor's serialized field bindings (SerializeFieldData, ISerializedFieldInfo) and its
// code-generation data (GenericDataBase, CustomData).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/YMonoBehaviour.h"
#include "framework/extras/architecture/ArchitectureInterfaces.h"

namespace TansyFrameWork {

// Editor binding record.
struct SerializeFieldData {
  std::vector<std::string> fieldLevel;
  int32_t fieldLevelIndex = 0;
  int32_t fieldTypeIndex = 0;
  std::vector<std::string> mComponents;
  QuarnEngine::Ref<QuarnEngine::Object> target;
  std::string fieldName;

  // Compares all six fields, so records that differ in one index count as different.
  // RemoveFieldData finds its record through this operator, so a new field has to be added here as
  // well.
  bool operator==(const SerializeFieldData& other) const {
    return fieldLevel == other.fieldLevel && fieldLevelIndex == other.fieldLevelIndex &&
           fieldTypeIndex == other.fieldTypeIndex && mComponents == other.mComponents &&
           target == other.target && fieldName == other.fieldName;
  }
};

class ISerializedFieldInfo {
 public:
  virtual ~ISerializedFieldInfo() = default;
  virtual void AddFieldData(const SerializeFieldData& data) = 0;
  virtual void RemoveFieldData(const SerializeFieldData& data) = 0;
  virtual void ClearFieldData() = 0;
  // Gives the live list and not a copy: changes made through the reference take effect directly.
  virtual std::vector<SerializeFieldData>& GetSerializeFields() = 0;
  // The first matching entry, or null.
  virtual SerializeFieldData* Find(
      const std::function<bool(const SerializeFieldData&)>& predicate) = 0;
};

// Editor code-generation data.
struct GenericDataBase {
  std::string scriptName;
  std::string scriptPath = "Assets/Scripts";
  std::string scriptNamespace;
  std::string createName = "Tansy";
  std::string createEmail = "tansy@example.invalid";
  std::string systemNowTime;
  std::string description = "这是一个框架工具创建的脚本";
  bool onLoading = false;
  bool isFolderCreateScripts = true;
};

// Adds the controller's own generation settings to the common ones. The fields are public and the
// accessors only read them, so changes are made on the fields.
struct CustomData : GenericDataBase {
  bool completedFile = false;
  int32_t autoArchitectureIndex = 0;
  std::string assetPath = "Assets";
  bool isCustomAssembly = false;
  int32_t selectIndex = 0;
  bool isPartialLoading = false;

  bool CompletedFile() const { return completedFile; }
  int32_t AutoArchitectureIndex() const { return autoArchitectureIndex; }
  std::vector<std::string> AutoInfos() const { return {}; }
  const std::string& AssetPath() const { return assetPath; }
  bool IsCustomAssembly() const { return isCustomAssembly; }
  std::vector<std::string> Parent() const { return {}; }
  int32_t SelectIndex() const { return selectIndex; }
  bool IsPartialLoading() const { return isPartialLoading; }
};

// A component controller. Its architecture is fetched once (under the instance's lock) from its
// class's RuntimeInitializeOnArchitecture, which the deriving class registers:
//   SYSTEM_TYPE(Panel, "Game.Panel", .Base<ViewController>()
//               .Attribute(RuntimeInitializeOnArchitecture(System::TypeOf<User>())))
// and kept until the component is destroyed. Main thread.
class ViewController : public YMonoBehaviour,
                       public virtual IController,
                       public ISerializedFieldInfo {
  SYSTEM_TYPE(ViewController, "TansyFrameWork.ViewController", .Interface<IController>())

 public:
  // Data is allocated here, so it is non-null from construction on unless someone reassigns the
  // public pointer.
  ViewController() : Data(std::make_shared<CustomData>()) {}

  std::shared_ptr<CustomData> Data;

  // Appends without looking for an equal record, so one added twice must be removed twice.
  void AddFieldData(const SerializeFieldData& data) override { _fields.push_back(data); }
  void RemoveFieldData(const SerializeFieldData& data) override;
  void ClearFieldData() override { _fields.clear(); }
  std::vector<SerializeFieldData>& GetSerializeFields() override { return _fields; }
  SerializeFieldData* Find(
      const std::function<bool(const SerializeFieldData&)>& predicate) override;

  // The temporary shared_ptr ends with this statement. The raw pointer stays usable because
  // mArchitecture holds a share until OnDestroy, so callers should not keep it beyond that.
  IArchitecture* GetArchitecture() const override { return RuntimeArchitecture().get(); }

  // Gives up this component's share of the architecture. A subclass that overrides it has to call
  // this version for the share to be released then.
  void OnDestroy() override;

 protected:
  // Subclasses may override this to supply another architecture. The override must keep its own
  // share, since GetArchitecture returns only a raw pointer.
  virtual std::shared_ptr<IArchitecture> RuntimeArchitecture() const;

 private:
  std::vector<SerializeFieldData> _fields;
  // Guards mArchitecture only; the _fields methods do not take it. It is mutable because the const
  // RuntimeArchitecture locks it, and recursive so that the thread holding it can lock it again.
  mutable std::recursive_mutex _object;
  // Null until the first RuntimeArchitecture call; mutable because that const method fills it.
  mutable std::shared_ptr<IArchitecture> mArchitecture;
};

}  // namespace TansyFrameWork
