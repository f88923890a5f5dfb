// GUIHelper: a design-resolution scale for immediate-mode debug panels and IGUIDepend, the
// fluent wrapper whose every operation draws one control or layout step of the engine's
// immediate-mode GUI and returns the wrapper; CustomStyles: the coloured node styles.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/graphics/GUIContent.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "framework/core/SimpleObjectPools.h"

namespace TansyFrameWork {

// Content arguments take text, an image or a GUIContent (only the text is shown where a
// control shows text). Options are passed to the layout unchanged. A missing callback or
// action is skipped. Main thread, inside the GUI pass.
class IGUIDepend {
 public:
  using Options = QuarnEngine::GUILayoutOptions;
  using Content = QuarnEngine::GUIContent;
  using Style = QuarnEngine::GUIStyle;

  virtual ~IGUIDepend() = default;

  virtual IGUIDepend& Space(float pixels) = 0;
  virtual IGUIDepend& Label(const Content& content, const Options& options = {}) = 0;
  virtual IGUIDepend& Label(const Content& content, const Style& style,
                            const Options& options = {}) = 0;
  // The toggle's resulting state goes to callBack on every call, changed or not.
  virtual IGUIDepend& Toggle(bool value, const Content& content, std::function<void(bool)> callBack,
                             const Options& options = {}) = 0;
  virtual IGUIDepend& Toggle(bool value, const Content& content, const Style& style,
                             std::function<void(bool)> callBack, const Options& options = {}) = 0;
  // Each character drawn as "*".
  virtual IGUIDepend& PasswordField(const std::string& value, const Options& options = {}) = 0;
  virtual IGUIDepend& PasswordField(const std::string& value, const Style& style,
                                    const Options& options = {}) = 0;
  // The resulting text goes to callBack on every call; maxLength -1: no limit.
  virtual IGUIDepend& TextField(const std::string& text, std::function<void(std::string)> callBack,
                                const Options& options = {}) = 0;
  virtual IGUIDepend& TextField(const std::string& text, int maxLength,
                                std::function<void(std::string)> callBack,
                                const Options& options = {}) = 0;
  virtual IGUIDepend& TextField(const std::string& text, int maxLength, const Style& style,
                                std::function<void(std::string)> callBack,
                                const Options& options = {}) = 0;
  virtual IGUIDepend& TextField(const std::string& text, const Style& style,
                                std::function<void(std::string)> callBack,
                                const Options& options = {}) = 0;
  virtual IGUIDepend& TextArea(const std::string& text, std::function<void(std::string)> callBack,
                               const Options& options = {}) = 0;
  virtual IGUIDepend& TextArea(const std::string& text, int maxLength,
                               std::function<void(std::string)> callBack,
                               const Options& options = {}) = 0;
  virtual IGUIDepend& TextArea(const std::string& text, int maxLength, const Style& style,
                               std::function<void(std::string)> callBack,
                               const Options& options = {}) = 0;
  virtual IGUIDepend& TextArea(const std::string& text, const Style& style,
                               std::function<void(std::string)> callBack,
                               const Options& options = {}) = 0;
  virtual IGUIDepend& Button(const std::string& name, std::function<void()> call,
                             const Options& options = {}) = 0;
  virtual IGUIDepend& GUIEnabled() = 0;
  virtual IGUIDepend& GUIDisabled() = 0;
  virtual IGUIDepend& GUIColor(const QuarnEngine::Color& color) = 0;
  // Back to opaque white.
  virtual IGUIDepend& GUIColorEnd() = 0;
  virtual IGUIDepend& Horizontal(std::function<void(IGUIDepend&)> action,
                                 const Options& options = {}) = 0;
  virtual IGUIDepend& Vertical(std::function<void(IGUIDepend&)> action,
                               const Options& options = {}) = 0;
  virtual IGUIDepend& BeginHorizontal(const Options& options = {}) = 0;
  virtual IGUIDepend& BeginHorizontal(const Content& content, const Style& style,
                                      const Options& options = {}) = 0;
  virtual IGUIDepend& BeginHorizontal(const Style& style, const Options& options = {}) = 0;
  virtual IGUIDepend& BeginVertical(const Options& options = {}) = 0;
  virtual IGUIDepend& BeginVertical(const Content& content, const Style& style,
                                    const Options& options = {}) = 0;
  virtual IGUIDepend& BeginVertical(const Style& style, const Options& options = {}) = 0;
  virtual IGUIDepend& EndHorizontal() = 0;
  virtual IGUIDepend& EndVertical() = 0;
  // A fixed area at rect (scaled coordinates); no content: empty text; no style: no background.
  virtual IGUIDepend& Area(const QuarnEngine::Rect& rect,
                           std::function<void(IGUIDepend&)> action) = 0;
  virtual IGUIDepend& Area(const QuarnEngine::Rect& rect, const Content& content,
                           std::function<void(IGUIDepend&)> action) = 0;
  virtual IGUIDepend& Area(const QuarnEngine::Rect& rect, const Content& content,
                           const Style& style, std::function<void(IGUIDepend&)> action) = 0;
  virtual IGUIDepend& Area(const QuarnEngine::Rect& rect, const Style& style,
                           std::function<void(IGUIDepend&)> action) = 0;
  virtual IGUIDepend& Box(const Content& content, const Options& options = {}) = 0;
  virtual IGUIDepend& Box(const Content& content, const Style& style,
                          const Options& options = {}) = 0;
};

class GUIHelper {
 public:
  GUIHelper() = delete;

  // The stateless wrapper; any wrapper serves for any other.
  class GUIDepend;

  // Scales the GUI drawing transform by the larger of screen width / width and screen height /
  // height around the top-left corner, on top of the transform in force.
  static void SetDesignResolution(float width, float height);
  // A wrapper from the pool (200 made at first use; none is handed back).
  static std::shared_ptr<IGUIDepend> GetContent();
  static Pools::SimpleObjectPools<std::shared_ptr<IGUIDepend>>& dependPools();
};

enum class Style : int32_t {
  Normal = 0,
  Blue = 1,
  Mint = 2,
  Green = 3,
  Yellow = 4,
  Orange = 5,
  Red = 6,
  NormalOn = 7,
  BlueOn = 8,
  MintOn = 9,
  GreenOn = 10,
  YellowOn = 11,
  OrangeOn = 12,
  RedOn = 13
};

// Copies of the skin's "flow node {k}" / "flow node {k} on" styles (k 0..6, under k and k + 7)
// and the hexagonal "flow node hex ..." ones. Main thread.
class CustomStyles {
 public:
  CustomStyles();
  // System::KeyNotFoundException for a value outside Style.
  QuarnEngine::GUIStyle& GetStyle(Style style, bool subing);
  // Clamps the factor to [0, 1]; plain styles get font size 5 + 25 x factor and content offset
  // (0, 10 x factor - 30).
  void ApplyZoomFactor(float zoomFactor);

  std::map<int32_t, QuarnEngine::GUIStyle> styleDict;
  std::map<int32_t, QuarnEngine::GUIStyle> subStyleDict;
};

}  // namespace TansyFrameWork
