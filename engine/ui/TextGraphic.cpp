// TextGraphic: mark-up parsing, line breaking, auto-sizing, alignment and glyph placement.
#include "engine/ui/TextGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/detail/Utf8.h"
#include "engine/math/ColorUtility.h"

namespace QuarnEngine::UI {

std::string TextLine::PlainText() const {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

// An unchanged string returns early, so setting the same text again each frame triggers no redraw
// or layout pass. A change dirties both, because the preferred sizes are measured from the text.
void TextGraphic::SetText(std::string value) {
  if (text_ == value) return;
  text_ = std::move(value);
  SetVerticesDirty();
  SetLayoutDirty();
}

const Ref<Font>& TextGraphic::font() const {
  return font_ ? font_ : Font::GetDefault();
}

// The comparison is with the assigned font, not with the default that font() falls back to.
// Setting null goes back to that fallback.
void TextGraphic::SetFont(Ref<Font> value) {
  if (font_ == value) return;
  font_ = std::move(value);
  SetAllDirty();
}

// Each generated setter ignores an equal value and otherwise dirties vertices and layout together,
// since these properties feed line breaking or glyph placement. Floats are compared exactly.
#define QUARN_TEXT_SETTER(Name, member, Type) \
  void TextGraphic::Set##Name(Type value) {   \
    if (member == value) return;              \
    member = value;                           \
    SetVerticesDirty();                       \
    SetLayoutDirty();                         \
  }
QUARN_TEXT_SETTER(FontSize, fontSize_, float)
QUARN_TEXT_SETTER(FontStyle, fontStyle_, FontStyle)
QUARN_TEXT_SETTER(Alignment, alignment_, TextAnchor)
QUARN_TEXT_SETTER(RichTextEnabled, richText_, bool)
QUARN_TEXT_SETTER(WordWrap, wordWrap_, bool)
QUARN_TEXT_SETTER(LineSpacing, lineSpacing_, float)
QUARN_TEXT_SETTER(AutoSize, autoSize_, bool)
QUARN_TEXT_SETTER(AutoSizeMin, autoSizeMin_, float)
QUARN_TEXT_SETTER(AutoSizeMax, autoSizeMax_, float)
#undef QUARN_TEXT_SETTER

Ref<Texture> TextGraphic::mainTexture() const {
  return Texture2D::whiteTexture();
}

// The glyphs reach the renderer through GenerateGlyphs(), so any geometry left in the helper is
// dropped here and none is added.
void TextGraphic::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
}

// ---- Mark-up ----

namespace {

// Mark-up state at the current parse position. Bold and italic are nesting depths rather than
// flags, so in <b><b>x</b>y</b> the y is still bold.
struct Style {
  Color color;
  bool hasColor = false;
  int bold = 0;
  int italic = 0;
  float size = 0.0f;
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Scans the text once, keeping a current style and closing the current run whenever a recognised
// tag changes it. Empty runs are never stored, so text made only of tags gives an empty result.
// With rich text off, the whole string becomes one run in the base style.
std::vector<TextRun> TextGraphic::ParseRuns(float size) const {
  std::vector<TextRun> runs;
  const bool baseBold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  const bool baseItalic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<Style> colorStack;
  std::vector<float> sizeStack;
  Style style;
  style.size = size;
  TextRun current;
  const auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  // Flushing must come first: the characters collected so far belong to the old style. The
  // graphic's own bold or italic is combined here, so a closing tag cannot remove it.
  const auto apply = [&] {
    flush();
    current.color = style.color;
    current.hasColor = style.hasColor;
    current.bold = baseBold || style.bold > 0;
    current.italic = baseItalic || style.italic > 0;
    current.size = style.size;
  };
  apply();
  if (!richText_) {
    current.text = text_;
    flush();
    return runs;
  }
  const std::string_view text = text_;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        // Tag names are matched in lower case, while raw keeps the original case for the colour
        // value. Lowering changes no lengths, so offsets are the same in both.
        const std::string tag = ToLower(text.substr(i + 1, close - i - 1));
        const std::string_view raw = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
          ++style.bold;
        } else if (tag == "/b") {
          style.bold = std::max(0, style.bold - 1);
        } else if (tag == "i") {
          ++style.italic;
        } else if (tag == "/i") {
          style.italic = std::max(0, style.italic - 1);
        } else if (tag == "u" || tag == "/u" || tag == "s" || tag == "/s") {
          // Underline and strike-through change no metrics.
        } else if (StartsWith(tag, "color=")) {
          std::string value(raw.substr(6));
          if (!value.empty() && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1);
          if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
          Color c;
          // The style is pushed only after the colour parses. A bad value leaves the stack alone
          // and the tag stays visible as text.
          if (ColorUtility::TryParseHtmlString(value, c)) {
            colorStack.push_back(style);
            style.color = c;
            style.hasColor = true;
          } else {
            known = false;
          }
        } else if (tag == "/color") {
          // Colour and alpha tags share one stack, and either closing tag restores the colour
          // saved by the latest opening one. A closing tag with nothing to restore is still
          // removed from the text.
          if (!colorStack.empty()) {
            style.color = colorStack.back().color;
            style.hasColor = colorStack.back().hasColor;
            colorStack.pop_back();
          }
        } else if (StartsWith(tag, "alpha=#") && tag.size() == 9) {
          // The length check above leaves two characters after the '#', read as hexadecimal:
          // <alpha=#80> gives 128 / 255, about 0.5.
          const long a = std::strtol(tag.substr(7).c_str(), nullptr, 16);
          colorStack.push_back(style);
          // Without a mark-up colour the run would use the graphic's colour, so that colour is
          // copied first and only its alpha is replaced.
          if (!style.hasColor) style.color = color();
          style.color.a = static_cast<float>(a) / 255.0f;
          style.hasColor = true;
        } else if (tag == "/alpha") {
          if (!colorStack.empty()) {
            style.color = colorStack.back().color;
            style.hasColor = colorStack.back().hasColor;
            colorStack.pop_back();
          }
        } else if (StartsWith(tag, "size=")) {
          const std::string value = tag.substr(5);
          char* end = nullptr;
          const float v = std::strtof(value.c_str(), &end);
          if (end == value.c_str() || v <= 0.0f) {
            known = false;
          } else {
            sizeStack.push_back(style.size);
            // A percentage is relative to the size passed in, not to the enclosing tag: with size
            // 20, <size=150%> gives 30 even inside <size=40>. Percentages therefore scale during
            // auto-sizing, while plain pixel sizes stay fixed.
            style.size = (end && *end == '%') ? size * v / 100.0f : v;
          }
        } else if (tag == "/size") {
          if (!sizeStack.empty()) {
            style.size = sizeStack.back();
            sizeStack.pop_back();
          }
        } else {
          known = false;
        }
        if (known) {
          apply();
          i = close + 1;
          continue;
        }
      }
    }
    // A plain character (also an unknown or unclosed tag's '<').
    size_t next = i;
    // Moving by whole code points keeps a multi-byte character in one piece. An unrecognised tag
    // loses nothing: its '<' is added here and the rest follows as ordinary characters.
    TextDetail::NextCodePoint(text, next);
    current.text.append(text.substr(i, next - i));
    i = next;
  }
  flush();
  return runs;
}

std::string TextGraphic::GetParsedText() const {
  std::string out;
  for (const auto& r : ParseRuns(fontSize_)) out += r.text;
  return out;
}

// ---- Lines ----

namespace {

// One character with the index of its source run, so a line can be cut anywhere and its styles
// recovered afterwards.
struct StyledChar {
  char32_t cp;
  int run;
  float advance;
};

// Rebuilds styled runs for one line. A new run opens whenever the source index changes; starting
// from -1 makes the first character open one, so out.back() is valid below.
std::vector<TextRun> GroupRuns(const std::vector<StyledChar>& chars,
                               const std::vector<TextRun>& runs) {
  std::vector<TextRun> out;
  int currentRun = -1;
  for (const StyledChar& c : chars) {
    if (c.run != currentRun) {
      TextRun r = runs[static_cast<size_t>(c.run)];
      r.text.clear();
      out.push_back(std::move(r));
      currentRun = c.run;
    }
    TextDetail::AppendUtf8(out.back().text, c.cp);
  }
  return out;
}

}  // namespace

// Collects characters from all runs into one line buffer, so a word may span several styles and
// still wrap as a unit. When a character does not fit, the line is cut at its last space and the
// remainder starts the next line. With advances of 10 and a width of 50, "abc defg" overflows at
// 'e': "abc" is emitted, "d" is carried over, and the second line becomes "defg".
std::vector<TextLine> TextGraphic::BreakLines(float maxWidth, float size) const {
  const std::vector<TextRun> runs = ParseRuns(size);
  const Font& f = *font();
  std::vector<TextLine> lines;
  if (runs.empty()) return lines;
  const bool wrap = wordWrap_ && maxWidth > 0.0f;

  std::vector<StyledChar> line;
  float width = 0.0f;
  const auto emit = [&](const std::vector<StyledChar>& chars) {
    TextLine l;
    l.runs = GroupRuns(chars, runs);
    float w = 0.0f;
    float tallest = 0.0f;
    for (const StyledChar& c : chars) {
      w += c.advance;
      tallest = std::max(tallest, runs[static_cast<size_t>(c.run)].size);
    }
    // A line without characters has no run to measure, so the base size gives blank lines their
    // height.
    if (tallest <= 0.0f) tallest = size;
    l.width = w;
    l.height = f.lineHeight(tallest);
    lines.push_back(std::move(l));
  };
  const auto widthOf = [](const std::vector<StyledChar>& chars) {
    float w = 0.0f;
    for (const auto& c : chars) w += c.advance;
    return w;
  };

  for (size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    const std::string_view t = run.text;
    for (size_t i = 0; i < t.size();) {
      const char32_t cp = TextDetail::NextCodePoint(t, i);
      if (cp == U'\n') {
        emit(line);
        line.clear();
        width = 0.0f;
        continue;
      }
      if (cp == U'\r') continue;
      float advance = f.GetAdvance(cp, run.size);
      // Bold widens each advance by 5% of the run size, 1 unit at size 20. GenerateGlyphs() must
      // add the same amount, or the drawn text would not match the measured width.
      if (run.bold) advance += run.size * 0.05f;
      // The test for a non-empty line lets a character wider than the whole limit stand alone
      // instead of producing empty lines before it.
      if (wrap && width + advance > maxWidth && !line.empty()) {
        // A space that would overflow becomes the line break itself and is not carried to the next
        // line.
        if (cp == U' ') {
          emit(line);
          line.clear();
          width = 0.0f;
          continue;
        }
        size_t lastSpace = line.size();
        for (size_t k = line.size(); k-- > 0;) {
          if (line[k].cp == U' ') {
            lastSpace = k;
            break;
          }
        }
        if (lastSpace < line.size()) {
          std::vector<StyledChar> rest(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1,
                                       line.end());
          line.resize(lastSpace);
          emit(line);
          line = std::move(rest);
        } else {
          emit(line);
          line.clear();
        }
        width = widthOf(line);
      }
      line.push_back(StyledChar{cp, static_cast<int>(r), advance});
      width += advance;
    }
  }
  // The last line is emitted even when empty, so "a" followed by a line break gives two lines.
  emit(line);
  return lines;
}

// Spacing scales every line but the last, which counts at its plain height. Three lines of height
// 20 with spacing 1.5 give 30 + 30 + 20 = 80.
float TextGraphic::LinesHeight(const std::vector<TextLine>& lines, float size) const {
  (void)size;
  float total = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i)
    total += i + 1 < lines.size() ? lines[i].height * lineSpacing_ : lines[i].height;
  return total;
}

// Tries whole sizes from the largest down and returns the first that fits in both directions.
// Limits of 10.5 and 40 test 40 down to 11; swapped limits work too. If nothing fits, the smallest
// size is returned and the text overflows. Each attempt parses and breaks the text again, so a
// wide range costs more.
float TextGraphic::resolvedFontSize() const {
  if (!autoSize_) return fontSize_;
  const Rect r = GetPixelAdjustedRect();
  const float lo = std::max(1.0f, std::ceil(std::min(autoSizeMin_, autoSizeMax_)));
  for (float s = std::floor(std::max(autoSizeMin_, autoSizeMax_)); s >= lo; s -= 1.0f) {
    const auto lines = BreakLines(wordWrap_ ? r.width() : 0.0f, s);
    float widest = 0.0f;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    // The small tolerance keeps rounding errors from rejecting a size that fits exactly.
    if (LinesHeight(lines, s) <= r.height() + 0.001f && widest <= r.width() + 0.001f) return s;
  }
  return lo;
}

float TextGraphic::preferredWidth() const {
  float widest = 0.0f;
  for (const auto& l : BreakLines(0.0f, fontSize_)) widest = std::max(widest, l.width);
  return widest;
}

// Measures at fontSize_, not at the auto-sized result. Empty text asks for no height.
float TextGraphic::preferredHeight() const {
  const Rect r = GetPixelAdjustedRect();
  if (text_.empty()) return 0.0f;
  return LinesHeight(BreakLines(wordWrap_ ? r.width() : 0.0f, fontSize_), fontSize_);
}

std::vector<TextLine> TextGraphic::GetLines() const {
  const float size = resolvedFontSize();
  const Rect r = GetPixelAdjustedRect();
  std::vector<TextLine> lines =
      text_.empty() ? std::vector<TextLine>() : BreakLines(wordWrap_ ? r.width() : 0.0f, size);
  const float total = LinesHeight(lines, size);
  const float h = HorizontalFraction(alignment_);
  const float v = VerticalFractionFromTop(alignment_);
  // The spare height is shared out by the alignment: 100 high with 40 of text, middle aligned,
  // starts 30 below the top edge. Text taller than the rectangle makes the share negative, so
  // middle alignment overflows equally at both ends.
  float top = r.yMax() - (r.height() - total) * v;
  const Font& f = *font();
  for (auto& line : lines) {
    float tallest = size;
    for (const auto& run : line.runs) tallest = std::max(tallest, run.size);
    line.baselineStart = Vector2(r.xMin() + (r.width() - line.width) * h, top - f.ascent(tallest));
    top -= line.height * lineSpacing_;
  }
  return lines;
}

// Walks the aligned lines with a pen position that starts at each baseline and moves by the same
// advances used in BreakLines(). Runs without a mark-up colour take the graphic's colour here.
std::vector<GlyphPlacement> TextGraphic::GenerateGlyphs() const {
  std::vector<GlyphPlacement> glyphs;
  const Font& f = *font();
  for (const auto& line : GetLines()) {
    float x = line.baselineStart.x;
    for (const auto& run : line.runs) {
      const std::string_view t = run.text;
      for (size_t i = 0; i < t.size();) {
        const char32_t cp = TextDetail::NextCodePoint(t, i);
        GlyphPlacement g;
        g.codePoint = cp;
        g.position = Vector2(x, line.baselineStart.y);
        g.fontSize = run.size;
        g.color = run.hasColor ? run.color : color();
        g.bold = run.bold;
        g.italic = run.italic;
        glyphs.push_back(g);
        x += f.GetAdvance(cp, run.size) + (run.bold ? run.size * 0.05f : 0.0f);
      }
    }
  }
  return glyphs;
}

}  // namespace QuarnEngine::UI
