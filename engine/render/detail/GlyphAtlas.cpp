// GlyphAtlas: stb_truetype rasterisation and row packing.
#include "engine/render/detail/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <vector>

namespace QuarnEngine::RenderInternal {

// Rasterises font glyphs on demand and packs them into 512 by 512 coverage textures. Get finds the
// font's entry, then its pixel size, then the code point; on a miss it draws the glyph, asks
// PageWith for room, uploads the bitmap and moves the page's cursor along. Pages are never shared
// between fonts or sizes. The destructor makes no GL calls, so Clear is to be called while the
// context is current.
GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Clear() {
  for (auto& [font, per] : fonts_) {
    for (auto& [size, sized] : per.sizes) {
      for (auto& page : sized.pages) glDeleteTextures(1, &page.texture);
    }
  }
  fonts_.clear();
  pageCount_ = 0;
}

// Fills rows left to right and tries only the newest page. With w 20, a cursor at x 491 still fits
// (491 + 20 + 1 = 512), while 492 starts a new row below the tallest glyph of the last one. The
// reference is valid until the next page is added.
GlyphAtlas::Page& GlyphAtlas::PageWith(Sized& sized, int w, int h) {
  if (!sized.pages.empty()) {
    Page& p = sized.pages.back();
    if (p.x + w + 1 > kPageSize) {
      p.x = 1;
      p.y += p.rowHeight + 1;
      p.rowHeight = 0;
    }
    if (p.y + h + 1 <= kPageSize) return p;
  }
  Page page;
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  // Zeroed texels keep the one-pixel gaps free of coverage, so linear filtering at a glyph's edge
  // blends with nothing.
  std::vector<uint8_t> zero(kPageSize * kPageSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  sized.pages.push_back(page);
  ++pageCount_;
  return sized.pages.back();
}

const Glyph& GlyphAtlas::Get(const Font& font, int pixelSize, char32_t codePoint) {
  static const Glyph kEmpty;
  PerFont& per = fonts_[&font];
  auto owner = per.owner.lock();
  // Guards against a new font at a dead font's address, whose cached glyphs would be the wrong
  // ones.
  if (!owner || owner.get() != &font) {
    for (auto& [size, sized] : per.sizes) {
      for (auto& page : sized.pages) glDeleteTextures(1, &page.texture);
    }
    per = PerFont{};
    per.owner = font.weak_from_this();
    if (font.hasGlyphData()) {
      auto info = std::make_shared<stbtt_fontinfo>();
      const auto& data = font.fontData();
      if (stbtt_InitFont(info.get(), data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        per.info = info;
      }
    }
  }
  // The owner is already recorded, so a font without usable data is not parsed again on each call.
  if (!per.info) return kEmpty;
  Sized& sized = per.sizes[pixelSize];
  auto it = sized.glyphs.find(codePoint);
  if (it != sized.glyphs.end()) return it->second;

  auto* info = static_cast<stbtt_fontinfo*>(per.info.get());
  const float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
  Glyph g;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(info, static_cast<int>(codePoint), scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  // Blank glyphs such as a space, and those too large for a page, skip drawing but are still
  // cached as empty. The limit ensures that a fresh page always has room.
  if (w > 0 && h > 0 && w < kPageSize - 2 && h < kPageSize - 2) {
    std::vector<uint8_t> bitmap(static_cast<size_t>(w * h));
    stbtt_MakeCodepointBitmap(info, bitmap.data(), w, h, w, scale, scale,
                              static_cast<int>(codePoint));
    Page& page = PageWith(sized, w, h);
    // Rows go in top first; flip them so that texture v grows upwards like the quad's y.
    std::vector<uint8_t> flipped(bitmap.size());
    for (int row = 0; row < h; ++row) {
      std::copy_n(&bitmap[static_cast<size_t>(row * w)], w,
                  &flipped[static_cast<size_t>((h - 1 - row) * w)]);
    }
    // PageWith binds a texture only when it makes a new page, so the bind is needed here.
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Rows are w single bytes with no padding; the default alignment of 4 would read a 5-byte row
    // as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, page.x, page.y, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    flipped.data());
    g.x0 = static_cast<float>(x0);
    g.x1 = static_cast<float>(x1);
    // stb_truetype measures y downwards. A box from y0 -10 to y1 2 becomes a quad from -2 to 10
    // above the baseline.
    g.y0 = static_cast<float>(-y1);
    g.y1 = static_cast<float>(-y0);
    const float inv = 1.0f / kPageSize;
    g.u0 = page.x * inv;
    g.u1 = (page.x + w) * inv;
    g.v0 = page.y * inv;
    g.v1 = (page.y + h) * inv;
    g.texture = page.texture;
    g.empty = false;
    page.x += w + 1;
    page.rowHeight = std::max(page.rowHeight, h);
  }
  return sized.glyphs.emplace(codePoint, g).first->second;
}

}  // namespace QuarnEngine::RenderInternal
