// Upload handlers: the request body a web request sends. UploadHandlerRaw sends bytes as they
// are, with a content type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnEngine {

class UploadHandler {
 public:
  virtual ~UploadHandler() = default;
  // The body; it must not change while the request runs.
  virtual const std::vector<std::uint8_t>& data() const = 0;
  // Sent as "Content-Type" unless the request sets that header itself.
  const std::string& contentType() const noexcept { return contentType_; }
  void SetContentType(std::string value) { contentType_ = std::move(value); }

 private:
  std::string contentType_ = "application/octet-stream";
};

class UploadHandlerRaw : public UploadHandler {
 public:
  explicit UploadHandlerRaw(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  explicit UploadHandlerRaw(std::string_view text) : data_(text.begin(), text.end()) {}
  const std::vector<std::uint8_t>& data() const override { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace QuarnEngine
