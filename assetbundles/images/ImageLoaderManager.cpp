// The image cache, its recovery and disk-cache clean-up, and the load routine of one image.
#include "assetbundles/images/ImageLoaderManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/AssetRequests.h"
#include "assetbundles/File.h"
#include "assetbundles/RequestTools.h"
#include "assetbundles/download/DownloadFileRequest.h"
#include "engine/codec/Digest.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/WaitInstructions.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Type.h"
#include "framework/core/MonoHelper.h"

namespace KilnABManager {

using QuarnEngine::Ref;
using QuarnEngine::Sprite;
using QuarnEngine::Texture2D;
using QuarnEngine::Time;

namespace {

// The placeholders are filled by position with fmt::format: {0} takes the project name, path or
// address and {1} the asset name.
constexpr const char* kBundleFailed = "资源加载失败!projectName:{0} assetName:{1}";
constexpr const char* kFileMissing = "未发现到文件:{0}";
constexpr const char* kPathEmpty = "path is empty!";
constexpr const char* kBadAddress = "图片地址只能是 http(s) 地址或本地文件:{0}";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Network images come only from http(s) addresses; local images only from plain file paths.
bool IsAllowedAddress(const ImageModel& model) {
  if (model.type == ImageLoaderType::Network)
    return StartsWithNoCase(model.path, "http://") || StartsWithNoCase(model.path, "https://");
  return model.path.find("://") == std::string::npos;
}

// The image file's bytes from the file facade, decoded into a texture that starts as 2 x 2;
// none, with the reason in `failure`, when the bytes are no image.
Ref<Texture2D> ReadThroughFacade(const std::string& file, std::string& failure) {
  const std::vector<std::uint8_t> bytes = File::ReadAllBytes(file);
  Texture2D::DecodedImage decoded;
  // Decoding comes before the texture is created, so bytes that are no image leave no texture
  // behind to destroy.
  if (!Texture2D::DecodeImage(bytes, decoded, &failure)) return nullptr;
  auto texture = Texture2D::Create(2, 2);
  texture->SetDecodedImage(std::move(decoded));
  texture->Apply();
  return texture;
}

// One count shared by all requests and handed out by reference: LoadFromFile raises it,
// ReleaseSlot lowers it and the engine reset hook sets it to 0.
int& DownloadCount() {
  static int count = 0;
  return count;
}

}  // namespace

// These names become the first part of the cache keys of network and local images, so a changed
// name changes the keys.
const char* ToString(ImageLoaderType type) {
  switch (type) {
    case ImageLoaderType::Network:
      return "Network";
    case ImageLoaderType::Local:
      return "Local";
    case ImageLoaderType::AssetBundle:
      return "AssetBundle";
  }
  return "";
}

// ---- ImageModel ----

std::string ImageModel::Key() const {
  // load_type is not part of the key, so a synchronous and an asynchronous request for the same
  // asset share one cache entry.
  if (type == ImageLoaderType::AssetBundle) return fmt::format("{0}/{1}", projectName, assetName);
  return fmt::format("{0}/{1}", ToString(type), path);
}

// Looks only at the fields that the type uses: a bundle model with a path but no assetName is
// still empty.
bool ImageModel::IsEmpty() const {
  switch (type) {
    case ImageLoaderType::Network:
    case ImageLoaderType::Local:
      return path.empty();
    case ImageLoaderType::AssetBundle:
      return assetName.empty() || projectName.empty();
  }
  return true;
}

// Compares the type and the fields that Key() is built from; load_type and the derived sub-asset
// names play no part.
bool ImageModel::Equals(const ImageModel& other) const {
  if (type != other.type) return false;
  switch (type) {
    case ImageLoaderType::Network:
    case ImageLoaderType::Local:
      return path == other.path;
    case ImageLoaderType::AssetBundle:
      return projectName == other.projectName && assetName == other.assetName;
  }
  return false;
}

// The derived fields are cleared first, so a model initialized again after a change of type or
// name keeps nothing from before.
void ImageModel::Initialize() {
  IsSubAsset = false;
  MainAssetName.clear();
  SubAssetName.clear();
  if (type != ImageLoaderType::AssetBundle) return;
  IsSubAsset = assetName.find('/') != std::string::npos;
  if (!IsSubAsset) return;
  auto slash = assetName.find('/');
  MainAssetName = assetName.substr(0, slash);
  auto rest = assetName.substr(slash + 1);
  // Only the second part is kept: "atlas/gold/x" gives "atlas" and "gold", and "x" is dropped.
  // Without a second slash, find returns npos and substr takes the whole rest.
  SubAssetName = rest.substr(0, rest.find('/'));
}

// ---- ImageData ----

const Ref<Sprite>& ImageData::sprite() {
  // A bundle image gets no sprite made here, even when it holds a texture; its sprite comes from
  // SetSprite alone. Once made, a sprite is kept, so later reads return the same one.
  if (_sprite || type == ImageLoaderType::AssetBundle || !texture) return _sprite;
  // The rectangle covers the whole texture, and the pivot (0.5, 0.5) is its centre.
  _sprite = Sprite::Create(texture,
                           QuarnEngine::Rect(0, 0, static_cast<float>(texture->width()),
                                             static_cast<float>(texture->height())),
                           QuarnEngine::Vector2(0.5f, 0.5f));
  if (_sprite) _sprite->SetName(texture->name());
  return _sprite;
}

// An id is held at most once, so a user that loads the same image twice needs a single
// RemoveReference to let go.
void ImageData::AddReference(int32_t id) {
  if (std::find(references_hash_code.begin(), references_hash_code.end(), id) ==
      references_hash_code.end())
    references_hash_code.push_back(id);
}

// An id that is not in the list is ignored, so a repeated removal does no harm to the references
// of other users.
void ImageData::RemoveReference(int32_t id) {
  auto it = std::find(references_hash_code.begin(), references_hash_code.end(), id);
  if (it != references_hash_code.end()) references_hash_code.erase(it);
}

// ---- ImageLoaderManager ----

struct ImageLoaderManager::State {
  // Keyed by ImageModel::Key(). Others may hold the shared pointer after an image leaves the
  // table; they then find its texture cleared by UnloadNetworkImage.
  std::map<std::string, std::shared_ptr<ImageData>> images;
};

ImageLoaderManager::State& ImageLoaderManager::Instance() {
  // A fresh engine (a test starting over) starts the cache over at its next use.
  static std::unique_ptr<State> state;
  // The static initializer runs once per process, so the hook is registered a single time however
  // often the state is rebuilt. The slot count lives outside State and has to be reset along with
  // it.
  static const bool hooked = [] {
    QuarnEngine::Engine::AddResetHook([] {
      state.reset();
      DownloadCount() = 0;
    });
    return true;
  }();
  (void)hooked;
  if (!state) {
    // The state must be set before the coroutines start: Recovery calls Instance() itself and
    // would otherwise find no state and start everything again.
    state = std::make_unique<State>();
    CoroutineStarter::Start(Recovery());
    CoroutineStarter::Start(ClearOldCacheFiles());
  }
  return *state;
}

std::shared_ptr<ImageLoaderRequest> ImageLoaderManager::LoadImage(const ImageModel& model,
                                                                  int32_t id) {
  // Makes sure the cache and its background routines exist before the load starts.
  Instance();
  auto request = AssetBundleManager::ExecuteOnlyOnceAtATime<ImageLoaderRequest>(
      model.Key(), [&model]() -> std::shared_ptr<AsyncRequest> {
        auto made = std::make_shared<ImageLoaderRequest>(model);
        // Works on the request's own copy and must come before the routine runs, because
        // LoadFromBundle reads IsSubAsset and the split names.
        made->model_.Initialize();
        // The coroutine is kept so that OnAbort can stop it.
        made->runing = RunRequest(made, ImageLoaderRequest::RequestImage(made));
        return made;
      });
  if (!request) return nullptr;
  // A finished request has no completion step ahead that would turn waiters into references, so
  // the reference is added directly; after a failure NetworkImage is null and nothing is added. A
  // request still running notes the id, and OnCompleted adds the reference later.
  if (request->isDone()) {
    if (request->NetworkImage) request->NetworkImage->AddReference(id);
  } else {
    request->AddWaiter(id);
  }
  return request;
}

// The user may hold a reference on the loaded image or still wait on a running load, so both
// places are cleared. If the waiter stayed, OnCompleted would give a reference to a user that has
// left, and Recovery would not free the image while it is held.
void ImageLoaderManager::UnloadImage(const ImageModel& model, int32_t id) {
  auto& images = Instance().images;
  auto it = images.find(model.Key());
  if (it != images.end()) it->second->RemoveReference(id);
  if (auto running = std::dynamic_pointer_cast<ImageLoaderRequest>(
          AssetBundleManager::RunningRequest(model.Key())))
    running->RemoveWaiter(id);
}

bool ImageLoaderManager::IsHaveImage(const std::string& key) {
  return Instance().images.count(key) != 0;
}

// Returns null for an unknown key. The lookup changes neither references nor last_time;
// RequestImage updates last_time itself on a hit.
std::shared_ptr<ImageData> ImageLoaderManager::GetImage(const std::string& key) {
  auto& images = Instance().images;
  auto it = images.find(key);
  return it == images.end() ? nullptr : it->second;
}

size_t ImageLoaderManager::ImageCount() {
  return Instance().images.size();
}

void ImageLoaderManager::AddNetworkImage(const std::shared_ptr<ImageData>& image) {
  if (!image) return;
  // emplace leaves an existing entry alone, which is why the load routines read the image back
  // with GetImage instead of handing out the one they made.
  Instance().images.emplace(image->key, image);
}

void ImageLoaderManager::UnloadNetworkImage(const std::shared_ptr<ImageData>& image) {
  if (!image) return;
  auto& images = Instance().images;
  auto it = images.find(image->key);
  // Compares the pointer as well as the key, so a different image stored under the same key stays
  // in the table.
  if (it != images.end() && it->second == image) images.erase(it);
  if (image->type == ImageLoaderType::AssetBundle) {
    // Bundle textures and sprites go back through AssetBundleManager, which loaded them, and are
    // not destroyed here.
    AssetBundleManager::UnloadAsset(image->texture);
    AssetBundleManager::UnloadAsset(image->sprite());
  } else {
    try {
      if (auto sprite = image->sprite()) QuarnEngine::Object::Destroy(sprite);
      if (image->texture) QuarnEngine::Object::Destroy(image->texture);
    } catch (...) {
    }
  }
  // Cleared for those who still hold this ImageData: with no texture, sprite() returns null
  // instead of building a sprite from a destroyed texture.
  image->texture = nullptr;
  image->SetSprite(nullptr);
}

std::int64_t ImageLoaderManager::GetCacheImageSize() {
  std::error_code ec;
  std::int64_t total = 0;
  if (!std::filesystem::is_directory(CachePath(), ec)) return 0;
  // The error_code overloads keep file system errors from throwing; an error while stepping ends
  // the walk with the total reached so far. Files in subfolders are counted too.
  for (auto it = std::filesystem::recursive_directory_iterator(CachePath(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) total += static_cast<std::int64_t>(it->file_size(ec));
  }
  return total;
}

// Removes the folder itself along with its files. Images already loaded stay in the table, while a
// later load of an address that is not in the table downloads it again.
void ImageLoaderManager::ClearCacheImage() {
  std::error_code ec;
  std::filesystem::remove_all(CachePath(), ec);
}

std::string ImageLoaderManager::CachePath() {
  return fmt::format("{0}/Caches/CacheImages", QuarnEngine::Application::temporaryCachePath());
}

int ImageLoaderManager::ClearImageCacheOutOfTime() {
  return QuarnEngine::PlayerPrefs::GetInt(kCacheDaysKey, 30);
}

// The lower bound of 1 matters because ClearOldCacheFiles deletes at age >= limit, and a limit of
// 0 would take files just written. So 0 becomes 1, 30 stays 30 and 1000 becomes 365. The routine
// reads the value once, when the cache starts.
void ImageLoaderManager::SetClearImageCacheOutOfTime(int days) {
  QuarnEngine::PlayerPrefs::SetInt(kCacheDaysKey, days >= 2 ? std::min(days, 365) : 1);
  QuarnEngine::PlayerPrefs::Save();
}

QuarnEngine::Routine ImageLoaderManager::Recovery() {
  for (;;) {
    // Collected first, because UnloadNetworkImage erases from the map, which must not happen while
    // the map is being walked, and because each yield lets other code change it.
    std::vector<std::shared_ptr<ImageData>> expired;
    for (const auto& [key, image] : Instance().images)
      if (image->references_hash_code.empty() && Time::time() - image->last_time >= UNLOAD_TIME_OUT)
        expired.push_back(image);
    for (const auto& image : expired) {
      // A request may have found the image again meanwhile.
      if (!image->references_hash_code.empty()) continue;
      UnloadNetworkImage(image);
      // Gives control back after each freed image, so a large batch is not destroyed in one go.
      co_yield nullptr;
    }
    // An image is freed at the first pass that finds it expired, not at the exact second: with
    // last_time 1000, a pass at 1290 sees 290 and keeps it, and the next one, at about 1350, frees
    // it.
    const float interval = 60;
    co_yield QuarnEngine::WaitForSeconds(interval);
  }
}

QuarnEngine::Routine ImageLoaderManager::ClearOldCacheFiles() {
  std::error_code ec;
  // The paths are gathered before any deletion, so the directory is not changed while it is being
  // iterated. Subfolders are not entered.
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(CachePath(), ec)) {
    for (auto it = std::filesystem::directory_iterator(CachePath(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  const double limit = ClearImageCacheOutOfTime();
  for (const auto& file : files) {
    // Each file has its own error code, so a file whose time can't be read is skipped and the rest
    // are still handled.
    std::error_code fileError;
    auto written = std::filesystem::last_write_time(file, fileError);
    if (!fileError) {
      const auto age = std::filesystem::file_time_type::clock::now() - written;
      // 86400 is the number of seconds in a day. With a limit of 30, a file written 2,592,000 s
      // ago comes to exactly 30.0 days and is deleted.
      const double days = std::chrono::duration<double>(age).count() / 86400.0;
      if (days >= limit) std::filesystem::remove(file, fileError);
    }
    co_yield nullptr;
  }
}

// ---- ImageLoaderRequest ----

int ImageLoaderRequest::CurrentDownloadCount() {
  return DownloadCount();
}

void ImageLoaderRequest::AddProgressHandler(const System::Action<float>& handler) {
  onProgressChange.push_back(handler);
}

// Removes the first equal handler only, so one that was added twice has to be removed twice.
void ImageLoaderRequest::RemoveProgressHandler(const System::Action<float>& handler) {
  auto it = std::find(onProgressChange.begin(), onProgressChange.end(), handler);
  if (it != onProgressChange.end()) onProgressChange.erase(it);
}

void ImageLoaderRequest::ReportProgress(float value) {
  // Iterates over a copy, because a handler may add or remove handlers while it is being called.
  auto handlers = onProgressChange;
  for (const auto& handler : handlers)
    if (handler) handler(value);
}

// Reached from both OnCompleted and OnAbort; the flag turns a second call into a no-op, so one
// request can't give back two slots.
void ImageLoaderRequest::ReleaseSlot() {
  if (!holdsSlot_) return;
  holdsSlot_ = false;
  // The engine reset sets the count to 0 while a request may still have its flag set; the test
  // keeps the count from going negative.
  if (DownloadCount() > 0) --DownloadCount();
}

void ImageLoaderRequest::AddWaiter(int32_t id) {
  if (std::find(waiters_.begin(), waiters_.end(), id) == waiters_.end()) waiters_.push_back(id);
}

void ImageLoaderRequest::RemoveWaiter(int32_t id) {
  auto it = std::find(waiters_.begin(), waiters_.end(), id);
  if (it != waiters_.end()) waiters_.erase(it);
}

// After a failed load NetworkImage is null, so the waiters are dropped without getting a
// reference.
void ImageLoaderRequest::OnCompleted() {
  ReleaseSlot();
  // References first, so that completion handlers see them.
  if (NetworkImage)
    for (int32_t id : waiters_) NetworkImage->AddReference(id);
  waiters_.clear();
}

// The routine is stopped first, so it does not resume and act on the transfers that are aborted
// next. Either transfer may be null, depending on how far the load had come.
void ImageLoaderRequest::OnAbort() {
  if (runing) {
    TansyFrameWork::MonoHelper::Stop(runing);
    runing.reset();
  }
  if (request_file) request_file->Abort();
  if (request_local_file) request_local_file->Abort();
  ReleaseSlot();
}

// `self` is taken by value: the coroutine frame then keeps the request alive across its
// suspensions.
QuarnEngine::Routine ImageLoaderRequest::RequestImage(std::shared_ptr<ImageLoaderRequest> self) {
  // A cached image completes at once without taking a download slot. Refreshing last_time restarts
  // its idle period.
  if (auto found = ImageLoaderManager::GetImage(self->model_.Key())) {
    self->NetworkImage = found;
    found->last_time = Time::time();
    self->ReportProgress(1);
    self->Completed("");
    co_return;
  }
  self->ReportProgress(0);
  if (self->model_.type == ImageLoaderType::AssetBundle) {
    co_yield LoadFromBundle(self);
  } else {
    co_yield LoadFromFile(self);
  }
}

QuarnEngine::Routine ImageLoaderRequest::LoadFromBundle(std::shared_ptr<ImageLoaderRequest> self) {
  const ImageModel& model = self->model_;
  const System::Type& textureType = System::TypeOf<Texture2D>();
  const System::Type& spriteType = System::TypeOf<Sprite>();
  Ref<Texture2D> texture;
  Ref<Sprite> sprite;
  if (model.load_type == ImageLoadType::ASync) {
    // A sub-asset is loaded as a sprite only, so its image has no texture.
    if (model.IsSubAsset) {
      auto sub = AssetBundleManager::LoadSubAssetAsync(model.projectName, model.MainAssetName,
                                                       model.SubAssetName, spriteType);
      if (sub) {
        co_yield sub;
        sprite = QuarnEngine::RefCast<Sprite>(sub->asset);
      }
    } else {
      auto load = AssetBundleManager::LoadAssetAsyncWithoutTips(model.projectName, model.assetName,
                                                                textureType);
      if (load) {
        // Polls instead of yielding the request itself, so that progress can be reported on each
        // turn.
        while (!load->isDone()) {
          co_yield nullptr;
          self->ReportProgress(load->progress());
        }
        texture = QuarnEngine::RefCast<Texture2D>(load->asset);
      }
      // The same asset name is asked for a second time as a sprite. Either result may be null; one
      // of the two is enough.
      auto spriteLoad = AssetBundleManager::LoadAssetAsyncWithoutTips(model.projectName,
                                                                      model.assetName, spriteType);
      if (spriteLoad) {
        co_yield spriteLoad;
        sprite = QuarnEngine::RefCast<Sprite>(spriteLoad->asset);
      }
    }
  } else if (model.IsSubAsset) {
    sprite = QuarnEngine::RefCast<Sprite>(AssetBundleManager::LoadSubAsset(
        model.projectName, model.MainAssetName, model.SubAssetName, spriteType));
  } else {
    texture = QuarnEngine::RefCast<Texture2D>(
        AssetBundleManager::LoadAsset(model.projectName, model.assetName, textureType));
    sprite = QuarnEngine::RefCast<Sprite>(
        AssetBundleManager::LoadAsset(model.projectName, model.assetName, spriteType));
  }
  // Fails only when neither came back, which also covers load calls that returned null.
  if (!texture && !sprite) {
    self->Completed(fmt::format(kBundleFailed, model.projectName, model.assetName));
    co_return;
  }
  auto image = std::make_shared<ImageData>();
  image->key = model.Key();
  image->texture = texture;
  image->SetSprite(sprite);
  image->last_time = Time::time();
  image->type = model.type;
  ImageLoaderManager::AddNetworkImage(image);
  // Read back from the table, so that when the key was already taken, the waiters' references go
  // to the image that Recovery watches.
  self->NetworkImage = ImageLoaderManager::GetImage(image->key);
  self->Completed("");
}

QuarnEngine::Routine ImageLoaderRequest::LoadFromFile(std::shared_ptr<ImageLoaderRequest> self) {
  const ImageModel& model = self->model_;
  while (DownloadCount() > MAX_DOWNLOAD_COUNT) co_yield nullptr;
  // There is no suspension between leaving the wait loop and this line, so on the main thread no
  // other request can take the same slot. At a count of 10 the loop lets a request through and the
  // count becomes 11; the next one waits.
  ++DownloadCount();
  // Set before the first early exit below, so that OnCompleted returns the slot on failures too.
  self->holdsSlot_ = true;

  // An empty path is not judged here; for a network image it leaves `file` empty and ends with
  // kPathEmpty below.
  if (!model.path.empty() && !IsAllowedAddress(model)) {
    self->Completed(fmt::format(kBadAddress, model.path));
    co_return;
  }
  // The MD5 hex text gives each address a fixed-length file name without slashes or other
  // characters a file system may refuse, and the same address finds the same file again.
  const std::string cacheName = QuarnEngine::Codec::Md5::HexOf(std::string_view(model.path));
  std::string file;
  if (model.type == ImageLoaderType::Local) {
    file = model.path;
    if (!File::Exists(file)) {
      self->Completed(fmt::format(kFileMissing, model.path));
      co_return;
    }
  } else if (!model.path.empty()) {
    file = fmt::format("{0}/{1}", ImageLoaderManager::CachePath(), cacheName);
    // A file already on disk is used as it is, with no request to the server.
    if (!File::Exists(file)) {
      self->request_file = DownloadFileRequest::Download(model.path, file);
      if (self->request_file) {
        while (!self->request_file->isDone()) {
          // The download fills the first half of the progress and reading the file the second: a
          // download at 0.8 reports 0.4, and a read at 0.4 reports 0.7.
          self->ReportProgress(self->request_file->progress() * 0.5f);
          co_yield nullptr;
        }
        if (!self->request_file->error().empty()) {
          self->Completed(self->request_file->error());
          co_return;
        }
      }
    }
  }
  if (file.empty()) {
    self->Completed(kPathEmpty);
    co_return;
  }

  Ref<Texture2D> texture;
  if (File::UsesMemory()) {
    // Web builds keep the files in the facade's memory, where no file address reaches.
    std::string failure;
    texture = ReadThroughFacade(file, failure);
    self->ReportProgress(1);
    if (!texture) {
      self->Completed("请求url=" + model.path + "失败，错误" + failure);
      co_return;
    }
  } else {
    self->request_local_file = QuarnEngine::WebRequestTexture::GetTexture("file://" + file, true);
    self->request_local_file->SetTimeout(5);
    self->request_local_file->SendWebRequest();
    while (!self->request_local_file->isDone()) {
      self->ReportProgress(0.5f + self->request_local_file->downloadProgress() * 0.5f);
      co_yield nullptr;
    }
    self->ReportProgress(1);
    // The local pointer keeps the request alive after the member is reset, because its error text
    // is still needed for the failure message. Resetting the member means a later OnAbort has no
    // finished request to abort.
    auto web = self->request_local_file;
    if (web->result() == QuarnEngine::WebRequest::Result::Success && web->error().empty())
      texture = QuarnEngine::DownloadHandlerTexture::GetContent(*web);
    web->Dispose();
    self->request_local_file.reset();
    if (!texture) {
      self->Completed("请求url=" + model.path + "失败，错误" + web->error());
      co_return;
    }
  }
  // A sprite made later by ImageData::sprite() takes over this name.
  texture->SetName(cacheName);
  auto image = std::make_shared<ImageData>();
  image->key = model.Key();
  image->texture = texture;
  image->last_time = Time::time();
  image->native_path = file;
  image->type = model.type;
  ImageLoaderManager::AddNetworkImage(image);
  self->NetworkImage = ImageLoaderManager::GetImage(image->key);
  self->Completed("");
}

}  // namespace KilnABManager
