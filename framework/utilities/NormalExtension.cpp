// NormalExtension: the text helpers.
#include "framework/utilities/NormalExtension.h"

#include <cstdio>

#include "engine/math/Mathf.h"
#include "engine/system/Text.h"

namespace TansyFrameWork::NormalExtension {

std::string ToByteString(int64_t length) {
  // Sizes are divided as single-precision numbers, as the display has always done.
  const float value = static_cast<float>(length);
  // Each limit is tested on the exact integer, not on the rounded quotient, so 1536 gives "1.50kb"
  // while 1048575 still counts as kb and shows as "1,024.00kb".
  if (length <= kb - 1) return std::to_string(length) + "b";
  if (length <= mb - 1) return System::Text::Format(value / 1024.0f, "N2") + "kb";
  if (length <= gb - 1) return System::Text::Format(value / 1024.0f / 1024.0f, "N2") + "mb";
  if (length < tb) return System::Text::Format(value / 1024.0f / 1024.0f / 1024.0f, "N2") + "gb";
  return std::string();
}

std::string Color(std::string_view content, const QuarnEngine::Color& color) {
  const QuarnEngine::Color32 bytes(color);
  // Six hex digits and the terminator need seven characters; the two-digit padding keeps a channel
  // of 5 as "05".
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", bytes.r, bytes.g, bytes.b);
  return "<color=#" + std::string(hex) + ">" + std::string(content) + "</color>";
}

std::string ToProgressString(float progress) {
  // Clamping comes before scaling, so 1.7 shows as "100%" and -0.2 as "0%".
  return System::Text::ToString(QuarnEngine::Mathf::Clamp01(progress) * 100.0f) + "%";
}

}  // namespace TansyFrameWork::NormalExtension
