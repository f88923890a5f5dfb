// TextAsset: a text or binary file loaded as an asset (Resources "<path>.txt|.json|.bytes").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace QuarnEngine {

// The file's contents kept whole. text() is the contents as UTF-8 text (a leading byte-order
// mark dropped); bytes() the file's bytes as they are. Immutable after creation. Main thread.
class TextAsset : public Object {
 public:
  TextAsset() = default;
  // `contents` are the file's bytes; `name` is the asset name (file name without extension).
  explicit TextAsset(std::string contents, std::string name = {});

  const std::string& text() const noexcept { return text_; }
  std::vector<std::uint8_t> bytes() const;
  // Size of bytes() without copying them.
  std::size_t dataSize() const noexcept { return text_.size() + (hadByteOrderMark_ ? 3 : 0); }

 protected:
  TextAsset(const TextAsset& other) = default;
  Ref<Object> CloneObject() const override;

 private:
  std::string text_;
  bool hadByteOrderMark_ = false;
};

}  // namespace QuarnEngine
