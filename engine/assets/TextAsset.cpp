// TextAsset: contents split into text and byte-order mark; copies for Instantiate.
#include "engine/assets/TextAsset.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace QuarnEngine {

// Splits a file's bytes so that text() is clean UTF-8 while bytes() can rebuild the original. The
// constructor strips a leading EF BB BF and records it in a flag; bytes() and dataSize() add those
// three bytes back. EF BB BF 68 69 gives the text "hi" and a dataSize() of 5.
TextAsset::TextAsset(std::string contents, std::string name) : Object(std::move(name)) {
  if (contents.size() >= 3 && contents.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    hadByteOrderMark_ = true;
    contents.erase(0, 3);
  }
  text_ = std::move(contents);
}

std::vector<std::uint8_t> TextAsset::bytes() const {
  static constexpr std::uint8_t kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
  std::vector<std::uint8_t> out(dataSize());
  std::size_t offset = 0;
  if (hadByteOrderMark_) {
    std::copy(std::begin(kByteOrderMark), std::end(kByteOrderMark), out.begin());
    offset = 3;
  }
  std::copy(text_.begin(), text_.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
  return out;
}

Ref<Object> TextAsset::CloneObject() const {
  // The copy constructor is protected, so std::make_shared could not call it.
  return Ref<Object>(std::shared_ptr<TextAsset>(new TextAsset(*this)));
}

}  // namespace QuarnEngine
