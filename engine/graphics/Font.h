// Font: a TrueType font's metrics (advances, kerning, ascent, descent) for text measurement and
// layout; the default is DejaVu Sans when installed, else fixed fallback metrics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Sizes are the font size of a text (the em height in pixels). A font without glyph data (the
// fallback) measures every character as half the size wide (a full size for wide East Asian
// characters). Immutable after loading; main thread.
class Font : public Object {
 public:
  Font();
  ~Font() override;

  // The engine's built-in font (DejaVu Sans from the system's fonts, else fallback metrics);
  // made on first use and shared.
  static const Ref<Font>& GetDefault();
  // A font from a TrueType file; null (after an error log) when the file is missing or no font.
  static Ref<Font> LoadFromFile(const std::string& path);
  // A font from TrueType bytes; null when they hold no font.
  static Ref<Font> LoadFromMemory(std::vector<uint8_t> data, std::string name);

  bool hasGlyphData() const noexcept;
  // The TrueType file's bytes (empty for the fallback font): render modules rasterise from them.
  const std::vector<uint8_t>& fontData() const noexcept;

  // Horizontal advance of one character.
  float GetAdvance(char32_t codePoint, float fontSize) const;
  // Kerning adjustment between two characters (usually negative or zero).
  float GetKerning(char32_t left, char32_t right, float fontSize) const;
  // Distance from the baseline up to the top of the tallest glyphs / down (negative) to the
  // bottom of the lowest; line height = ascent - descent + line gap.
  float ascent(float fontSize) const;
  float descent(float fontSize) const;
  float lineHeight(float fontSize) const;
  // Width of one line of UTF-8 text (no line breaks are interpreted). Bold adds a small
  // amount per character, as synthetic emboldening does.
  float MeasureWidth(std::string_view utf8, float fontSize,
                     FontStyle style = FontStyle::Normal) const;
  bool HasCharacter(char32_t codePoint) const;

  struct Impl;  // stb_truetype state; defined in Font.cpp

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace QuarnEngine
