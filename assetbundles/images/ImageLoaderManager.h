// The image cache: ImageModel (what to show: a network address, a local file or a bundle asset),
// ImageData (a loaded texture and sprite with the users that refer to it), ImageLoaderRequest
// (the load of one image; one per key at a time, at most 11 file and network loads at once) and
// ImageLoaderManager (the images by key, freed 300 s after their last user left; network images
// kept in a disk cache whose old files are deleted at start-up). Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Delegate.h"

namespace QuarnEngine {
class WebRequest;
}

namespace KilnABManager {

class DownloadFileRequest;

enum class ImageLoaderType { Network = 0, Local = 1, AssetBundle = 2 };
enum class ImageLoadType { Sync = 0, ASync = 1 };

const char* ToString(ImageLoaderType type);

// What to load. Set fields, then Initialize() to derive the sub-sprite names.
class ImageModel {
 public:
  // How the image is found ("图片加载方式").
  ImageLoaderType type = ImageLoaderType::Network;
  // Network address (http or https) or local file path.
  std::string path;
  std::string projectName;
  // Bundle asset; "Main/Sub" names a sub-sprite of a sprite asset.
  std::string assetName;
  // Synchronous or asynchronous bundle load ("加载类型").
  ImageLoadType load_type = ImageLoadType::ASync;

  bool IsSubAsset = false;
  std::string MainAssetName;
  std::string SubAssetName;

  // "{project}/{asset}" for bundle images, "Network/{path}" or "Local/{path}" otherwise.
  std::string Key() const;
  bool IsEmpty() const;
  bool Equals(const ImageModel& other) const;
  void Initialize();
};

// One loaded image.
class ImageData {
 public:
  // The held sprite; for file and network images one is made from the whole texture on first
  // read.
  const QuarnEngine::Ref<QuarnEngine::Sprite>& sprite();
  void SetSprite(QuarnEngine::Ref<QuarnEngine::Sprite> value) { _sprite = std::move(value); }

  void AddReference(int32_t id);
  void RemoveReference(int32_t id);

  std::string key;
  QuarnEngine::Ref<QuarnEngine::Texture2D> texture;
  std::vector<int32_t> references_hash_code;
  // Scaled game time of the load or of the last request that found the image loaded.
  float last_time = 0;
  // The file the image was read from; empty for bundle images.
  std::string native_path;
  ImageLoaderType type = ImageLoaderType::Network;

 private:
  QuarnEngine::Ref<QuarnEngine::Sprite> _sprite;
};

class ImageLoaderRequest : public CustomAsyncOperation<ImageLoaderRequest> {
 public:
  static constexpr int MAX_DOWNLOAD_COUNT = 10;

  explicit ImageLoaderRequest(ImageModel model) : model_(std::move(model)) {}

  std::shared_ptr<ImageData> NetworkImage;
  // Progress reports, 0 to 1.
  std::vector<System::Action<float>> onProgressChange;
  void AddProgressHandler(const System::Action<float>& handler);
  void RemoveProgressHandler(const System::Action<float>& handler);

  // File and network loads running now (each holds one slot).
  static int CurrentDownloadCount();

  // Users (image loader ids) waiting on this load; each gets a reference on the image when it
  // succeeds. A user that leaves before the end gets none.
  void AddWaiter(int32_t id);
  void RemoveWaiter(int32_t id);
  size_t WaiterCount() const noexcept { return waiters_.size(); }

 protected:
  void OnAbort() override;
  void OnCompleted() override;

 private:
  friend class ImageLoaderManager;
  static QuarnEngine::Routine RequestImage(std::shared_ptr<ImageLoaderRequest> self);
  static QuarnEngine::Routine LoadFromBundle(std::shared_ptr<ImageLoaderRequest> self);
  static QuarnEngine::Routine LoadFromFile(std::shared_ptr<ImageLoaderRequest> self);
  void ReportProgress(float value);
  void ReleaseSlot();

  ImageModel model_;
  std::shared_ptr<QuarnEngine::Coroutine> runing;
  std::shared_ptr<DownloadFileRequest> request_file;
  std::shared_ptr<QuarnEngine::WebRequest> request_local_file;
  std::vector<int32_t> waiters_;
  // Whether this request counts in CurrentDownloadCount (it gives back only what it took).
  bool holdsSlot_ = false;
};

class ImageLoaderManager {
 public:
  static constexpr float UNLOAD_TIME_OUT = 300;
  static constexpr const char* kCacheDaysKey = "ClearImageCacheOutOfTime";

  ImageLoaderManager() = delete;

  // Loads the image or joins the running load of its key; on success the user id refers to it.
  static std::shared_ptr<ImageLoaderRequest> LoadImage(const ImageModel& model, int32_t id);
  // Removes the user's reference from the loaded image of the model's key.
  static void UnloadImage(const ImageModel& model, int32_t id);
  static bool IsHaveImage(const std::string& key);
  static std::shared_ptr<ImageData> GetImage(const std::string& key);
  // Files the image under its key unless the key is taken.
  static void AddNetworkImage(const std::shared_ptr<ImageData>& image);
  // Frees the image: out of the table, bundle assets handed back, other textures destroyed.
  static void UnloadNetworkImage(const std::shared_ptr<ImageData>& image);
  // Bytes in the disk cache folder (0 when missing).
  static std::int64_t GetCacheImageSize();
  // Deletes the disk cache folder; errors are ignored.
  static void ClearCacheImage();
  // "<temporary cache>/Caches/CacheImages".
  static std::string CachePath();
  // Days after which cached files are deleted at start-up: 30 when unset; writes store
  // min(value, 365) for 2 or more, else 1, and save at once.
  static int ClearImageCacheOutOfTime();
  static void SetClearImageCacheOutOfTime(int days);
  static size_t ImageCount();

 private:
  struct State;
  static State& Instance();
  static QuarnEngine::Routine Recovery();
  static QuarnEngine::Routine ClearOldCacheFiles();
};

}  // namespace KilnABManager
