// ImageLoader: a component that shows the image of its ImageModel on a display component of its
// own object (UI image, raw image, sprite renderer, or a named field of another component),
// tinting it while loading and reporting start, progress and outcome through events. Putting
// the image into the target goes through one TargetComponentAdapter per target kind. Also
// LoaderTips, a registry of per-type loading notes. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/images/ImageLoaderManager.h"
#include "engine/core/Component.h"
#include "engine/core/QuarnEvent.h"
#include "engine/math/Color.h"
#include "engine/system/Type.h"

namespace KilnABManager {

enum class TargetComponentType { Image = 0, RawImage = 1, SpriteRenderer = 2, Other = 3 };

const char* ToString(TargetComponentType type);

using OnImageLoaderLoading = QuarnEngine::QuarnEvent<float>;
using OnImageLoaderLoadCompleted = QuarnEngine::QuarnEvent<bool, std::string>;
using OnImageLoaderLoadFailure = QuarnEngine::QuarnEvent<std::string>;

class ImageLoader;

// Shows images on one kind of target component.
class TargetComponentAdapter {
 public:
  virtual ~TargetComponentAdapter() = default;
  virtual KilnABManager::TargetComponentType TargetComponentType() const = 0;
  // The target on the loader's object, or null.
  virtual QuarnEngine::Ref<QuarnEngine::Component> TargetComponent(const ImageLoader& loader) = 0;
  // Shows the image; null clears the target.
  virtual void SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& imageData) = 0;
  virtual void SetColor(ImageLoader* loader, const QuarnEngine::Color& color) = 0;
  virtual QuarnEngine::Color GetColor(ImageLoader* loader) = 0;

 protected:
  // The loader's kept target, looked up (and kept) when absent; logs the missing-target text
  // and gives null when there is none.
  QuarnEngine::Ref<QuarnEngine::Component> Target(ImageLoader* loader);
};

class ImageComponentAdapter final : public TargetComponentAdapter {
 public:
  KilnABManager::TargetComponentType TargetComponentType() const override {
    return TargetComponentType::Image;
  }
  QuarnEngine::Ref<QuarnEngine::Component> TargetComponent(const ImageLoader& loader) override;
  void SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& imageData) override;
  void SetColor(ImageLoader* loader, const QuarnEngine::Color& color) override;
  QuarnEngine::Color GetColor(ImageLoader* loader) override;
};

class RawImageComponentAdapter final : public TargetComponentAdapter {
 public:
  KilnABManager::TargetComponentType TargetComponentType() const override {
    return TargetComponentType::RawImage;
  }
  QuarnEngine::Ref<QuarnEngine::Component> TargetComponent(const ImageLoader& loader) override;
  void SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& imageData) override;
  void SetColor(ImageLoader* loader, const QuarnEngine::Color& color) override;
  QuarnEngine::Color GetColor(ImageLoader* loader) override;
};

class SpriteRendererComponentAdapter final : public TargetComponentAdapter {
 public:
  KilnABManager::TargetComponentType TargetComponentType() const override {
    return TargetComponentType::SpriteRenderer;
  }
  QuarnEngine::Ref<QuarnEngine::Component> TargetComponent(const ImageLoader& loader) override;
  void SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& imageData) override;
  void SetColor(ImageLoader* loader, const QuarnEngine::Color& color) override;
  QuarnEngine::Color GetColor(ImageLoader* loader) override;
};

// Sets a registered field (System::Type) of the component named by the loader's
// target_component_full_name: the sprite for a sprite field, else the texture.
class OtherComponentAdapter final : public TargetComponentAdapter {
 public:
  KilnABManager::TargetComponentType TargetComponentType() const override {
    return TargetComponentType::Other;
  }
  QuarnEngine::Ref<QuarnEngine::Component> TargetComponent(const ImageLoader& loader) override;
  void SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& imageData) override;
  void SetColor(ImageLoader*, const QuarnEngine::Color&) override {}
  QuarnEngine::Color GetColor(ImageLoader*) override { return QuarnEngine::Color(1, 1, 1, 1); }

  // Full type name to type (null when no module has it); filled by lookups.
  static std::map<std::string, const System::Type*>& typeCaches();
};

class ImageLoader : public QuarnEngine::MonoBehaviour {
 public:
  // ---- Set up in the scene editor ----
  KilnABManager::ImageModel imageModel;
  // Target kind ("加载到的图片赋值给目标组件的类型").
  KilnABManager::TargetComponentType targetComponentType = TargetComponentType::Image;
  std::string target_component_full_name;
  std::string target_component_fields_name;
  QuarnEngine::Color loading_color{1, 1, 1, 1};
  QuarnEngine::Color load_complete_color{1, 1, 1, 1};
  bool auto_set_native_size = false;
  QuarnEngine::QuarnEvent<> OnStartLoad;
  OnImageLoaderLoading OnLoading;
  OnImageLoaderLoadCompleted OnLoadCompleted;
  QuarnEngine::QuarnEvent<> OnLoadSuccess;
  OnImageLoaderLoadFailure OnLoadFailure;

  // ---- Model (each set is a model change: the old key's reference goes, then a refresh) ----
  KilnABManager::ImageLoaderType Type() const { return imageModel.type; }
  void SetType(KilnABManager::ImageLoaderType value);
  const std::string& Path() const { return imageModel.path; }
  void SetPath(std::string value);
  const std::string& ProjectName() const { return imageModel.projectName; }
  void SetProjectName(std::string value);
  const std::string& AssetName() const { return imageModel.assetName; }
  void SetAssetName(std::string value);
  const KilnABManager::ImageModel& ImageModel() const { return imageModel; }

  KilnABManager::TargetComponentType TargetComponentType() const { return targetComponentType; }
  const std::shared_ptr<KilnABManager::ImageData>& ImageData() const { return imageData_; }
  void SetImageData(std::shared_ptr<KilnABManager::ImageData> data) {
    imageData_ = std::move(data);
  }
  const QuarnEngine::Ref<QuarnEngine::Component>& TargetComponent() const { return target_; }
  void SetTargetComponent(QuarnEngine::Ref<QuarnEngine::Component> target) {
    target_ = std::move(target);
  }
  bool isLoading() const noexcept { return isLoading_; }
  const std::shared_ptr<ImageLoaderRequest>& request_image() const { return request_; }

  // The target's colour (white without adapter or target).
  QuarnEngine::Color color();
  void SetColor(const QuarnEngine::Color& value);

  // Starts loading the model.
  void Refresh();
  // Empties the target (tinted white) and the model's asset name and path; nothing loads, and a
  // load still running is left (it reports "request abort!").
  void Clear();

  // The adapters by target kind: the built-in four, then any registered (first wins).
  static std::map<KilnABManager::TargetComponentType, std::shared_ptr<TargetComponentAdapter>>&
  allComponentAdapter();
  static void RegisterAdapter(std::shared_ptr<TargetComponentAdapter> adapter);
  // Registers the component under "ImageLoader" for prefab and scene files (idempotent).
  static void Register();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  TargetComponentAdapter* Adapter() const;
  void ModelChanged(const std::string& keyBefore);
  void OnRequestCompleted(const std::shared_ptr<ImageLoaderRequest>& request);
  void OnRequestProgress(float progress);
  // Leaves the running load: aborts it when no other component waits on it, else stops
  // listening and reports the abort for this component alone.
  void LeaveRequest();
  void ReportOutcome(const std::shared_ptr<KilnABManager::ImageData>& image,
                     const std::string& error);
  int32_t UserId() const { return GetInstanceID(); }

  std::shared_ptr<ImageLoaderRequest> request_;
  std::shared_ptr<KilnABManager::ImageData> imageData_;
  QuarnEngine::Ref<QuarnEngine::Component> target_;
  bool isLoading_ = false;
};

// Per-type loading notes. Derive, fill `types` and `tips`, and register the class.
class LoaderTips {
 public:
  virtual ~LoaderTips() = default;
  std::vector<const System::Type*> types;
  std::string tips;
  bool IsThrowException = false;

  // Every registered kind, by each of its types (the first registered wins).
  static const std::map<const System::Type*, std::shared_ptr<LoaderTips>>& AllLoaderTips();
  template <class T>
  static void Register() {
    RegisterInstance(std::make_shared<T>());
  }

 private:
  static void RegisterInstance(std::shared_ptr<LoaderTips> tips);
};

}  // namespace KilnABManager
