// The layout system's roles: elements that report sizes, controllers that set sizes and
// positions (self controllers for their own rectangle, groups for their children), and
// elements that ask to be left out.
#pragma once

namespace QuarnEngine::UI {

// A component that reports minimum, preferred and flexible sizes. A negative value means "not
// set" (another element on the object, or the default, decides). Calculate* run bottom-up,
// horizontal first, before the values are read.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among several elements on one object the highest priority that sets a value wins.
  virtual int layoutPriority() const = 0;
};

// Sets rectangles; run top-down, horizontal first.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Controls its children's rectangles.
class ILayoutGroup : public ILayoutController {};

// Controls its own rectangle (run before the groups of the same object).
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace QuarnEngine::UI
