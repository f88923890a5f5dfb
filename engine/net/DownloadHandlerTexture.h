// DownloadHandlerTexture: receives an image file (PNG, JPEG, ...) and makes a Texture2D of it when
// the download is whole; WebRequestTexture builds a GET request with such a handler, for image
// files read from the network or, through "file://" addresses, from local caches.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"

namespace QuarnEngine {

class DownloadHandlerTexture : public DownloadHandlerBuffer {
 public:
  // With `readable` false the texture keeps no pixels for reading (drawing only).
  explicit DownloadHandlerTexture(bool readable = true) : readable_(readable) {}

  // The texture, made on the main thread when the request succeeded; null before, after a
  // failure, or when the bytes were no image (the request then ends with a data processing
  // error naming the reason).
  const Ref<Texture2D>& texture() const noexcept { return texture_; }
  // The texture of the request's texture handler; null when it has none or no texture.
  static Ref<Texture2D> GetContent(const WebRequest& request);

 protected:
  void CompleteContent() override;

 private:
  bool readable_;
  Ref<Texture2D> texture_;
};

struct WebRequestTexture {
  // A GET request for an image file with a DownloadHandlerTexture.
  static std::shared_ptr<WebRequest> GetTexture(std::string url, bool nonReadable = false);
};

}  // namespace QuarnEngine
