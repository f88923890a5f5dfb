// The image loader component, its target adapters and the loading-notes registry.
#include "assetbundles/images/ImageLoader.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace KilnABManager {

using QuarnEngine::Color;
using QuarnEngine::Component;
using QuarnEngine::Ref;

namespace {

// Loads the image named by a component's model and puts it into a display component on the same
// object. Refresh is the centre: OnEnable, Clear and the model setters lead to it, and it clears
// the target, leaves any running load and starts a new one through ImageLoaderManager. The outcome
// comes back through OnRequestCompleted, or through LeaveRequest for an abandoned load, and both
// end in ReportOutcome, which updates the target and raises the events. Access to the target goes
// through the adapter registered for the chosen kind. A separate table holds loading notes by
// type.
const Color kWhite(1, 1, 1, 1);

void LogMissingTarget(const ImageLoader& loader, KilnABManager::TargetComponentType kind) {
  std::string name = ToString(kind);
  // The kind "Other" alone does not say what was looked for, so the configured type and field
  // names are added.
  if (kind == TargetComponentType::Other)
    name += " target_component_full_name:" + loader.target_component_full_name +
            " fields_name:" + loader.target_component_fields_name;
  QuarnEngine::Debug::LogError(
      fmt::format("未在游戏物体:{0} 身上查到组件:{1} 请确认组件是否存在!", loader.name(), name));
}

}  // namespace

const char* ToString(TargetComponentType type) {
  switch (type) {
    case TargetComponentType::Image:
      return "Image";
    case TargetComponentType::RawImage:
      return "RawImage";
    case TargetComponentType::SpriteRenderer:
      return "SpriteRenderer";
    case TargetComponentType::Other:
      return "Other";
  }
  // Reached by a number cast to the enum that matches none of its names.
  return "";
}

// ---- Adapters ----

Ref<Component> TargetComponentAdapter::Target(ImageLoader* loader) {
  if (!loader) return nullptr;
  // The lookup runs only while the loader holds no target; once found, the component is reused by
  // later calls. A failed lookup is not remembered, so each call tries again and logs again.
  if (!loader->TargetComponent()) loader->SetTargetComponent(TargetComponent(*loader));
  if (!loader->TargetComponent()) {
    // Inside the class this name is the virtual method, not the enum, so the log names the kind of
    // the concrete adapter. The enum is therefore written with its namespace elsewhere.
    LogMissingTarget(*loader, TargetComponentType());
    return nullptr;
  }
  return loader->TargetComponent();
}

Ref<Component> ImageComponentAdapter::TargetComponent(const ImageLoader& loader) {
  return loader.GetComponent<QuarnEngine::UI::Image>();
}
void ImageComponentAdapter::SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& data) {
  auto image = QuarnEngine::RefCast<QuarnEngine::UI::Image>(Target(loader));
  if (!image) return;
  image->SetSprite(data ? data->sprite() : nullptr);
  // Comes after the sprite is set, because the native size is taken from it.
  if (loader->auto_set_native_size) image->SetNativeSize();
}
void ImageComponentAdapter::SetColor(ImageLoader* loader, const Color& color) {
  if (auto image = QuarnEngine::RefCast<QuarnEngine::UI::Image>(Target(loader)))
    image->SetColor(color);
}
Color ImageComponentAdapter::GetColor(ImageLoader* loader) {
  auto image = QuarnEngine::RefCast<QuarnEngine::UI::Image>(Target(loader));
  return image ? image->color() : kWhite;
}

Ref<Component> RawImageComponentAdapter::TargetComponent(const ImageLoader& loader) {
  return loader.GetComponent<QuarnEngine::UI::RawImage>();
}
void RawImageComponentAdapter::SetValue(ImageLoader* loader,
                                        const std::shared_ptr<ImageData>& data) {
  auto raw = QuarnEngine::RefCast<QuarnEngine::UI::RawImage>(Target(loader));
  if (!raw) return;
  raw->SetTexture(data ? Ref<QuarnEngine::Texture>(data->texture) : Ref<QuarnEngine::Texture>());
  if (loader->auto_set_native_size) raw->SetNativeSize();
}
void RawImageComponentAdapter::SetColor(ImageLoader* loader, const Color& color) {
  if (auto raw = QuarnEngine::RefCast<QuarnEngine::UI::RawImage>(Target(loader)))
    raw->SetColor(color);
}
Color RawImageComponentAdapter::GetColor(ImageLoader* loader) {
  auto raw = QuarnEngine::RefCast<QuarnEngine::UI::RawImage>(Target(loader));
  return raw ? raw->color() : kWhite;
}

Ref<Component> SpriteRendererComponentAdapter::TargetComponent(const ImageLoader& loader) {
  return loader.GetComponent<QuarnEngine::SpriteRenderer>();
}
// There is no native-size step for this kind, so auto_set_native_size has no effect on it.
void SpriteRendererComponentAdapter::SetValue(ImageLoader* loader,
                                              const std::shared_ptr<ImageData>& data) {
  if (auto renderer = QuarnEngine::RefCast<QuarnEngine::SpriteRenderer>(Target(loader)))
    renderer->SetSprite(data ? data->sprite() : nullptr);
}
void SpriteRendererComponentAdapter::SetColor(ImageLoader* loader, const Color& color) {
  if (auto renderer = QuarnEngine::RefCast<QuarnEngine::SpriteRenderer>(Target(loader)))
    renderer->SetColor(color);
}
Color SpriteRendererComponentAdapter::GetColor(ImageLoader* loader) {
  auto renderer = QuarnEngine::RefCast<QuarnEngine::SpriteRenderer>(Target(loader));
  return renderer ? renderer->color() : kWhite;
}

std::map<std::string, const System::Type*>& OtherComponentAdapter::typeCaches() {
  static std::map<std::string, const System::Type*> caches;
  return caches;
}

namespace {

// Failed lookups are cached as null too. A name that was not found once therefore stays unknown
// until its entry is removed from typeCaches.
const System::Type* FindType(const std::string& fullName) {
  auto& caches = OtherComponentAdapter::typeCaches();
  auto it = caches.find(fullName);
  if (it != caches.end()) return it->second;
  const System::Type* type = System::Type::GetType(fullName);
  caches[fullName] = type;
  return type;
}

}  // namespace

Ref<Component> OtherComponentAdapter::TargetComponent(const ImageLoader& loader) {
  const System::Type* type = FindType(loader.target_component_full_name);
  if (!type || !type->CppType()) return nullptr;
  for (const auto& component : loader.GetComponents<Component>())
    if (component && typeid(*component.Get()) == *type->CppType()) return component;
  return nullptr;
}

void OtherComponentAdapter::SetValue(ImageLoader* loader, const std::shared_ptr<ImageData>& data) {
  if (!loader) return;
  const System::Type* type = FindType(loader->target_component_full_name);
  // Checked before Target, so a misspelt type name gets its own message instead of the one for a
  // missing component.
  if (!type) {
    QuarnEngine::Debug::LogError(fmt::format("查询类型失败:{0} 请检查名称是否填写正确!",
                                             loader->target_component_full_name));
    return;
  }
  auto target = Target(loader);
  // The kept target may come from SetTargetComponent or from an earlier type name. Since the field
  // is written through a plain object pointer, the exact type is checked again first.
  if (!target || !type->CppType() || typeid(*target.Get()) != *type->CppType()) return;
  const System::FieldInfo* field = type->GetField(loader->target_component_fields_name);
  if (!field || !field->CanSet()) return;
  // Without data an empty reference is written, which clears the field.
  if (field->FieldType() == System::TypeOf<QuarnEngine::Sprite>())
    field->SetValue(target.Get(), data ? data->sprite() : Ref<QuarnEngine::Sprite>());
  else
    field->SetValue(target.Get(), data ? data->texture : Ref<QuarnEngine::Texture2D>());
}

// ---- ImageLoader ----

std::map<TargetComponentType, std::shared_ptr<TargetComponentAdapter>>&
ImageLoader::allComponentAdapter() {
  // Built once, on first use. Each adapter supplies its own key, so a new built-in kind only has
  // to be added to this list.
  static std::map<KilnABManager::TargetComponentType, std::shared_ptr<TargetComponentAdapter>>
      table = [] {
        std::map<KilnABManager::TargetComponentType, std::shared_ptr<TargetComponentAdapter>> t;
        for (std::shared_ptr<TargetComponentAdapter> a :
             {std::shared_ptr<TargetComponentAdapter>(std::make_shared<ImageComponentAdapter>()),
              std::shared_ptr<TargetComponentAdapter>(std::make_shared<RawImageComponentAdapter>()),
              std::shared_ptr<TargetComponentAdapter>(
                  std::make_shared<SpriteRendererComponentAdapter>()),
              std::shared_ptr<TargetComponentAdapter>(std::make_shared<OtherComponentAdapter>())})
          t.emplace(a->TargetComponentType(), a);
        return t;
      }();
  return table;
}

void ImageLoader::RegisterAdapter(std::shared_ptr<TargetComponentAdapter> adapter) {
  // emplace keeps an existing entry, so a second adapter for a built-in kind is ignored. Reading
  // the key beside std::move is fine: the pointer is moved from only inside emplace, after both
  // arguments are evaluated.
  if (adapter) allComponentAdapter().emplace(adapter->TargetComponentType(), std::move(adapter));
}

// Null when no adapter is registered for the kind; callers must test for it.
TargetComponentAdapter* ImageLoader::Adapter() const {
  auto& table = allComponentAdapter();
  auto it = table.find(targetComponentType);
  return it == table.end() ? nullptr : it->second.get();
}

Color ImageLoader::color() {
  auto* adapter = Adapter();
  return adapter ? adapter->GetColor(this) : kWhite;
}

void ImageLoader::SetColor(const Color& value) {
  if (auto* adapter = Adapter()) adapter->SetColor(this, value);
}

void ImageLoader::Awake() {
  imageModel.Initialize();
}

void ImageLoader::OnEnable() {
  Refresh();
}

// Both steps are needed: the first gives back this component's use of the image, the second ends
// its part in a load that is still running.
void ImageLoader::OnDisable() {
  ImageLoaderManager::UnloadImage(imageModel, UserId());
  LeaveRequest();
}

void ImageLoader::LeaveRequest() {
  if (!request_ || request_->isDone()) return;
  // This copy keeps the request alive during Abort, whose completion handler resets request_.
  auto running = request_;
  running->RemoveWaiter(UserId());
  // This component was removed just above, so the count covers the others. With two loaders
  // waiting on one image, the first to leave sees 1 and the load goes on; the second sees 0 and
  // aborts it.
  if (running->WaiterCount() == 0) {
    running->Abort();  // its completion reports "request abort!" here
    return;
  }
  // Both handlers are removed before the abort is reported, so the shared load's later end does
  // not reach this component a second time.
  running->RemoveProgressHandler(System::Action<float>(this, &ImageLoader::OnRequestProgress));
  running->RemoveCompleteEvent(ImageLoaderRequest::Handler(this, &ImageLoader::OnRequestCompleted));
  isLoading_ = false;
  request_.reset();
  ReportOutcome(nullptr, AsyncRequest::ABORT_ERROR);
}

void ImageLoader::Refresh() {
  auto* adapter = Adapter();
  // Runs before the early return, so an emptied model or an inactive object also loses its old
  // picture. An inactive object loads when OnEnable calls here again.
  if (adapter) adapter->SetValue(this, nullptr);
  if (imageModel.IsEmpty() || !gameObject()->activeInHierarchy()) return;
  imageData_.reset();
  if (adapter) adapter->SetColor(this, loading_color);
  // Leaving the old load raises its completion and failure events, so listeners get those before
  // OnStartLoad announces the new one.
  LeaveRequest();
  OnStartLoad.Invoke();
  request_ = ImageLoaderManager::LoadImage(imageModel, UserId());
  if (!request_) return;
  System::Action<float> progress(this, &ImageLoader::OnRequestProgress);
  // Removing first keeps the handler from being registered twice when the manager hands back a
  // request this component already listens to.
  request_->RemoveProgressHandler(progress);
  request_->AddProgressHandler(progress);
  // Set before the completion handler is added: should that handler run at once, its reset to
  // false must not be overwritten.
  isLoading_ = true;
  request_->AddCompleteEvent(ImageLoaderRequest::Handler(this, &ImageLoader::OnRequestCompleted));
}

void ImageLoader::Clear() {
  // A load still running would fill the cleared target when it ends: it is left the way a new
  // refresh leaves it (reporting "request abort!").
  LeaveRequest();
  if (auto* adapter = Adapter()) {
    adapter->SetValue(this, nullptr);
    adapter->SetColor(this, kWhite);
  }
  // Both names go before the refresh: with only the asset name emptied, a network or local model
  // still names its image and would load it again in between.
  const std::string before = imageModel.IsEmpty() ? std::string() : imageModel.Key();
  // The key was taken above while the model still named its image; ModelChanged needs it to find
  // the reference to drop.
  imageModel.assetName.clear();
  imageModel.Initialize();
  imageModel.path.clear();
  ModelChanged(before);
}

// `keyBefore` is the model's key from before the edit, and an empty one means that no image was
// named. Callers must change the model first, because the refresh at the end loads whatever it
// names by then.
void ImageLoader::ModelChanged(const std::string& keyBefore) {
  // The reference held on the image shown before the change goes with it.
  if (!keyBefore.empty())
    if (auto image = ImageLoaderManager::GetImage(keyBefore)) image->RemoveReference(UserId());
  if (!imageModel.IsEmpty()) ImageLoaderManager::UnloadImage(imageModel, UserId());
  imageData_.reset();
  Refresh();
}

// The setters share one order: take the old key, change the model, then call ModelChanged. This
// one and SetAssetName also run Initialize in between, so that the refresh works on the
// initialised model.
void ImageLoader::SetType(KilnABManager::ImageLoaderType value) {
  const std::string before = imageModel.IsEmpty() ? std::string() : imageModel.Key();
  imageModel.type = value;
  imageModel.Initialize();
  ModelChanged(before);
}

void ImageLoader::SetPath(std::string value) {
  const std::string before = imageModel.IsEmpty() ? std::string() : imageModel.Key();
  imageModel.path = std::move(value);
  ModelChanged(before);
}

void ImageLoader::SetProjectName(std::string value) {
  const std::string before = imageModel.IsEmpty() ? std::string() : imageModel.Key();
  imageModel.projectName = std::move(value);
  ModelChanged(before);
}

void ImageLoader::SetAssetName(std::string value) {
  const std::string before = imageModel.IsEmpty() ? std::string() : imageModel.Key();
  imageModel.assetName = std::move(value);
  imageModel.Initialize();
  ModelChanged(before);
}

void ImageLoader::OnRequestProgress(float progress) {
  OnLoading.Invoke(progress);
}

void ImageLoader::OnRequestCompleted(const std::shared_ptr<ImageLoaderRequest>& request) {
  // Cleared before any event is raised, so listeners already see the load as ended.
  isLoading_ = false;
  request->RemoveCompleteEvent(ImageLoaderRequest::Handler(this, &ImageLoader::OnRequestCompleted));
  request->RemoveProgressHandler(System::Action<float>(this, &ImageLoader::OnRequestProgress));
  ReportOutcome(request->NetworkImage, request->error());
  // A listener called from ReportOutcome may have started another load. The comparison keeps that
  // newer request from being dropped.
  if (request_ == request) request_.reset();
}

void ImageLoader::ReportOutcome(const std::shared_ptr<KilnABManager::ImageData>& image,
                                const std::string& error) {
  // Stored before the events, so a listener can read the image from ImageData().
  imageData_ = image;
  if (auto* adapter = Adapter()) {
    if (imageData_) {
      // Only a loaded image brings the completed tint; after a failure the target is emptied and
      // keeps the colour it had.
      adapter->SetColor(this, load_complete_color);
      adapter->SetValue(this, imageData_);
    } else {
      adapter->SetValue(this, nullptr);
    }
  }
  // Listeners get (true, "success") or (false, error) first, then exactly one of the two specific
  // events. The error text alone decides which, whether or not there is an image.
  OnLoadCompleted.Invoke(error.empty(), error.empty() ? std::string("success") : error);
  if (error.empty())
    OnLoadSuccess.Invoke();
  else
    OnLoadFailure.Invoke(error);
}

void ImageLoader::Register() {
  // The initialiser of a local static runs once, which makes repeated calls harmless.
  static const bool registered = [] {
    using QuarnEngine::Field;
    QuarnEngine::ComponentRegistry::Register<ImageLoader>(
        "ImageLoader", Field("targetComponentType", &ImageLoader::targetComponentType),
        Field("target_component_full_name", &ImageLoader::target_component_full_name),
        Field("target_component_fields_name", &ImageLoader::target_component_fields_name),
        Field("loading_color", &ImageLoader::loading_color),
        Field("load_complete_color", &ImageLoader::load_complete_color),
        Field("auto_set_native_size", &ImageLoader::auto_set_native_size),
        QuarnEngine::CustomField<ImageLoader>(
            "imageModel", [](ImageLoader& loader, const nlohmann::json& value) {
              auto& m = loader.imageModel;
              // Missing keys fall back to the given defaults: type 0, load_type 1 and empty names.
              // Initialize must follow the last assignment, so that it sees the complete model.
              m.type = static_cast<ImageLoaderType>(value.value("type", 0));
              m.path = value.value("path", std::string());
              m.projectName = value.value("projectName", std::string());
              m.assetName = value.value("assetName", std::string());
              m.load_type = static_cast<ImageLoadType>(value.value("load_type", 1));
              m.Initialize();
            }));
    return true;
  }();
  (void)registered;
}

namespace {
// Registers the component while the program's static objects are initialised, without a call from
// elsewhere.
const bool kRegistered = (ImageLoader::Register(), true);
}  // namespace

// ---- LoaderTips ----

namespace {
// A local static is built on first use, so registrations made from static initialisers in other
// source files find a ready table.
std::map<const System::Type*, std::shared_ptr<LoaderTips>>& TipsTable() {
  static std::map<const System::Type*, std::shared_ptr<LoaderTips>> table;
  return table;
}
}  // namespace

const std::map<const System::Type*, std::shared_ptr<LoaderTips>>& LoaderTips::AllLoaderTips() {
  return TipsTable();
}

void LoaderTips::RegisterInstance(std::shared_ptr<LoaderTips> tips) {
  if (!tips) return;
  // One notes object is shared by all its types: three types make three entries pointing at it,
  // and an empty list makes none.
  for (const System::Type* type : tips->types) TipsTable().emplace(type, tips);
}

}  // namespace KilnABManager
