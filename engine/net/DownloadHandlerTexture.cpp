// DownloadHandlerTexture: image bytes kept in memory, decoded into a texture at the end.
#include "engine/net/DownloadHandlerTexture.h"

namespace QuarnEngine {

// Decodes the gathered bytes once the transfer has succeeded; GetTexture attaches this handler to
// a GET request, and GetContent takes the finished texture from it.
void DownloadHandlerTexture::CompleteContent() {
  Texture2D::DecodedImage image;
  std::string why;
  auto bytes = data();
  if (!Texture2D::DecodeImage(bytes, image, &why)) {
    // WebRequest::Finish reads this error after the call and turns the success into a data
    // processing error.
    SetError("The downloaded bytes are no image: " + why);
    return;
  }
  texture_ = Texture2D::Create(image.width, image.height);
  texture_->SetDecodedImage(std::move(image), !readable_);
}

Ref<Texture2D> DownloadHandlerTexture::GetContent(const WebRequest& request) {
  // The cast gives null for no handler as well as for one of another type.
  auto* handler = dynamic_cast<DownloadHandlerTexture*>(request.downloadHandler().get());
  return handler ? handler->texture() : Ref<Texture2D>();
}

std::shared_ptr<WebRequest> WebRequestTexture::GetTexture(std::string url, bool nonReadable) {
  auto request = std::make_shared<WebRequest>(std::move(url), WebRequest::kGet);
  request->SetDownloadHandler(std::make_shared<DownloadHandlerTexture>(!nonReadable));
  return request;
}

}  // namespace QuarnEngine
