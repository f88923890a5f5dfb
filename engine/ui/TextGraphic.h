// TextGraphic: the shared core of the UI's two text kinds: text, font, size, style, alignment,
// rich-text mark-up, wrapping, auto-sizing, measurement for layout and glyph placement.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/graphics/Font.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace QuarnEngine::UI {

// One styled piece of text after mark-up parsing.
struct TextRun {
  std::string text;
  Color color;
  bool hasColor = false;  // false: the graphic's colour
  bool bold = false;
  bool italic = false;
  float size = 0.0f;  // font size of the run
};

// A laid-out line: its runs, width, and the local position of its baseline start.
struct TextLine {
  std::vector<TextRun> runs;
  float width = 0.0f;
  float height = 0.0f;
  Vector2 baselineStart;
  // The line's characters without mark-up.
  std::string PlainText() const;
};

// A character placed in the graphic's local space (baseline origin).
struct GlyphPlacement {
  char32_t codePoint = 0;
  Vector2 position;
  float fontSize = 0.0f;
  Color color;
  bool bold = false;
  bool italic = false;
};

// Rich-text mark-up (when enabled): <b>…</b>, <i>…</i>, <u>, <s> (kept as no-ops),
// <color=#RRGGBB[AA]> or a colour name, <alpha=#AA>, <size=N> (pixels) or <size=N%>, and their
// closing tags. Unknown tags stay in the text as written. Line breaks: '\n'. Wrapping breaks at
// spaces (a word longer than the line breaks inside). The drawn geometry is glyphs: the render
// module rasterises GenerateGlyphs() with the font's data; the mesh itself stays empty.
class TextGraphic : public Graphic, public ILayoutElement {
 public:
  const std::string& text() const noexcept { return text_; }
  virtual void SetText(std::string value);

  // Never null: without an assigned font the engine's default font.
  const Ref<Font>& font() const;
  void SetFont(Ref<Font> value);
  float fontSize() const noexcept { return fontSize_; }
  void SetFontSize(float value);
  FontStyle fontStyle() const noexcept { return fontStyle_; }
  void SetFontStyle(FontStyle value);
  TextAnchor alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAnchor value);
  bool richTextEnabled() const noexcept { return richText_; }
  void SetRichTextEnabled(bool value);
  bool wordWrap() const noexcept { return wordWrap_; }
  void SetWordWrap(bool value);
  // Multiplier of the line height. Default 1.
  float lineSpacing() const noexcept { return lineSpacing_; }
  void SetLineSpacing(float value);
  // Auto-sizing picks the largest whole size in [autoSizeMin, autoSizeMax] whose text fits the
  // rectangle.
  bool autoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool value);
  float autoSizeMin() const noexcept { return autoSizeMin_; }
  void SetAutoSizeMin(float value);
  float autoSizeMax() const noexcept { return autoSizeMax_; }
  void SetAutoSizeMax(float value);

  // The font size drawn (fontSize, or the auto-size result for the current rectangle).
  float resolvedFontSize() const;
  // The text without mark-up.
  std::string GetParsedText() const;
  // The text's runs after mark-up parsing at `size`.
  std::vector<TextRun> ParseRuns(float size) const;
  // Lines wrapped to `maxWidth` (<= 0 or wrapping off: only explicit breaks), at `size`.
  std::vector<TextLine> BreakLines(float maxWidth, float size) const;
  // The lines as drawn in the rectangle (alignment applied, baselines placed).
  std::vector<TextLine> GetLines() const;
  std::vector<GlyphPlacement> GenerateGlyphs() const;

  // ---- ILayoutElement: the unwrapped width and the height wrapped to the current width ----
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

  Ref<Texture> mainTexture() const override;

 protected:
  TextGraphic() = default;
  TextGraphic(const TextGraphic& other) = default;
  void PopulateMesh(VertexHelper& vh) override;
  void SetDefaults(float fontSize, bool richText, TextAnchor alignment) {
    fontSize_ = fontSize;
    richText_ = richText;
    alignment_ = alignment;
  }

 private:
  float LinesHeight(const std::vector<TextLine>& lines, float size) const;

  std::string text_;
  Ref<Font> font_;
  float fontSize_ = 14.0f;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = false;
  bool wordWrap_ = true;
  float lineSpacing_ = 1.0f;
  bool autoSize_ = false;
  float autoSizeMin_ = 10.0f;
  float autoSizeMax_ = 40.0f;
};

}  // namespace QuarnEngine::UI
