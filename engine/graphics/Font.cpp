// Font: TrueType metrics through stb_truetype, with fallback metrics when no font file exists.
#include "engine/graphics/Font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Debug.h"
#include "engine/graphics/detail/Utf8.h"

namespace QuarnEngine {

// Wraps stb_truetype to answer text measurement queries at a given font size. A loader passes the
// raw bytes to MakeImpl, which parses them once and keeps the unscaled font-unit metrics; the
// query methods then multiply those by a scale linear in the size. When no font was parsed, the
// same queries return fixed fractions of the size. The parsed info points into the byte buffer, so
// both live in one object that is shared by pointer and must not have its bytes changed.
struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  bool valid = false;
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  float emScale = 0.0f;  // scale for a font size of 1

  float Scale(float fontSize) const { return emScale * fontSize; }
};

namespace {

bool IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Has three outcomes: empty input gives an Impl with valid false (the fallback state), unusable
// bytes give null, and a parsed font gives valid true. LoadFromMemory checks for the last one.
std::shared_ptr<Font::Impl> MakeImpl(std::vector<uint8_t> data) {
  auto impl = std::make_shared<Font::Impl>();
  // The bytes move in before parsing because stb_truetype keeps a pointer to them instead of a
  // copy.
  impl->data = std::move(data);
  if (impl->data.empty()) return impl;
  const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) return nullptr;
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  // With 2048 units per em this is 1/2048, so an advance of 1024 units at size 16 measures 8
  // pixels.
  impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
  impl->valid = true;
  return impl;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as a failed read, so LoadFromFile reports it as unreadable.
  return !out.empty();
}

}  // namespace

Font::Font() : impl_(MakeImpl({})) {
  SetName("Fallback");
}
Font::~Font() = default;

const Ref<Font>& Font::GetDefault() {
  // The lambda runs once, on the first call. The Ref is held through a pointer that is not
  // deleted, so the returned reference stays usable during exit.
  static const Ref<Font>* font = [] {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : kCandidates) {
      std::vector<uint8_t> data;
      if (!ReadFile(path, data)) continue;
      // A candidate that can be read but not parsed falls through to the next path.
      if (auto f = LoadFromMemory(std::move(data), "DejaVuSans")) return new Ref<Font>(f);
    }
    auto fallback = std::make_shared<Font>();
    return new Ref<Font>(fallback);
  }();
  return *font;
}

Ref<Font> Font::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!ReadFile(path, data)) {
    Debug::LogError("Font: could not read '" + path +
                    "'; check the path or use Font::GetDefault().");
    return Ref<Font>();
  }
  auto font = LoadFromMemory(std::move(data), std::filesystem::path(path).stem().string());
  if (!font) Debug::LogError("Font: '" + path + "' holds no TrueType font.");
  return font;
}

Ref<Font> Font::LoadFromMemory(std::vector<uint8_t> data, std::string name) {
  if (data.empty()) return Ref<Font>();
  auto impl = MakeImpl(std::move(data));
  if (!impl || !impl->valid) return Ref<Font>();
  // The constructor builds the fallback state first; the parsed Impl then replaces it.
  auto font = std::make_shared<Font>();
  font->impl_ = std::move(impl);
  font->SetName(std::move(name));
  return Ref<Font>(font);
}

bool Font::hasGlyphData() const noexcept {
  return impl_ && impl_->valid;
}

const std::vector<uint8_t>& Font::fontData() const noexcept {
  return impl_->data;
}

float Font::GetAdvance(char32_t codePoint, float fontSize) const {
  if (!hasGlyphData()) return fontSize * (IsWide(codePoint) ? 1.0f : 0.5f);
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codePoint), &advance, &bearing);
  return static_cast<float>(advance) * impl_->Scale(fontSize);
}

float Font::GetKerning(char32_t left, char32_t right, float fontSize) const {
  if (!hasGlyphData()) return 0.0f;
  const int k =
      stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(k) * impl_->Scale(fontSize);
}

float Font::ascent(float fontSize) const {
  if (!hasGlyphData()) return fontSize * 0.93f;
  return static_cast<float>(impl_->ascent) * impl_->Scale(fontSize);
}

float Font::descent(float fontSize) const {
  // Negative, as in font files, so the fallback fits together: at size 100 the ascent is 93, the
  // descent -24 and the line height 93 + 24 = 117, with no line gap.
  if (!hasGlyphData()) return -fontSize * 0.24f;
  return static_cast<float>(impl_->descent) * impl_->Scale(fontSize);
}

float Font::lineHeight(float fontSize) const {
  if (!hasGlyphData()) return fontSize * 1.17f;
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) *
         impl_->Scale(fontSize);
}

// Sums advances plus the kerning of each adjacent pair. Without glyph data, "AB" in bold at size
// 20 gives 2 * (10 + 1) = 22. Italic adds nothing.
float Font::MeasureWidth(std::string_view utf8, float fontSize, FontStyle style) const {
  float width = 0.0f;
  char32_t previous = 0;
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  for (size_t i = 0; i < utf8.size();) {
    // NextCodePoint moves i forward, which is why the loop header has no increment.
    const char32_t cp = TextDetail::NextCodePoint(utf8, i);
    if (previous) width += GetKerning(previous, cp, fontSize);
    width += GetAdvance(cp, fontSize);
    if (bold) width += fontSize * 0.05f;
    previous = cp;
  }
  return width;
}

bool Font::HasCharacter(char32_t codePoint) const {
  if (!hasGlyphData()) return true;
  // Glyph index 0 is TrueType's missing-glyph slot.
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint)) != 0;
}

}  // namespace QuarnEngine
