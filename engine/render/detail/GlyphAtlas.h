// GlyphAtlas: glyphs rasterised with stb_truetype into one coverage texture per font and pixel
// size, packed in rows and cached for the life of the font (internal).
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Font.h"

namespace QuarnEngine::RenderInternal {

struct Glyph {
  // Quad relative to the pen position on the baseline, in pixels, y up.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Texture coordinates.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  GLuint texture = 0;
  bool empty = true;
};

class GlyphAtlas {
 public:
  ~GlyphAtlas();
  // The glyph of `codePoint` in `font` at `pixelSize` (rasterised on first use). Fonts without
  // glyph data give empty glyphs.
  const Glyph& Get(const Font& font, int pixelSize, char32_t codePoint);
  void Clear();
  // Number of (font, size) atlases made (one texture page each, more when full).
  int pageCount() const noexcept { return pageCount_; }

 private:
  struct Page {
    GLuint texture = 0;
    int x = 1, y = 1, rowHeight = 0;
  };
  struct Sized {
    std::vector<Page> pages;
    std::unordered_map<char32_t, Glyph> glyphs;
  };
  struct PerFont {
    std::weak_ptr<const Object> owner;
    std::shared_ptr<void> info;  // stbtt_fontinfo
    std::map<int, Sized> sizes;
  };
  Page& PageWith(Sized& sized, int w, int h);

  std::unordered_map<const Font*, PerFont> fonts_;
  int pageCount_ = 0;
  static constexpr int kPageSize = 512;
};

}  // namespace QuarnEngine::RenderInternal
