// Sliders, scrollbars, scroll views, input fields and dropdowns: values, notifications and
// pointer input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextWidget.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;
using namespace QuarnEngine::EventSystems;

// Fixture for the control tests. Each test starts with an event system and one canvas, builds its
// control by hand under that canvas, then drives it through setters and scripted pointer or key
// input. Scripted frames count from 0 for each new script, so stepping n frames plays frames 0 to
// n - 1.
class ControlsTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
  }
  Ref<Canvas> canvas;
};

TEST_F(ControlsTest, SliderClampsNotifiesAndFollowsThePointer) {
  auto rt = MakeRect("Slider", canvas->gameObject(), Vector2(400.0f, 40.0f));
  rt->gameObject()->AddComponent<Image>();
  // Zero size together with anchors on the parent's corners makes the area exactly as large as the
  // slider, so the fill's anchors can be read as fractions of the track.
  auto fillArea = MakeRect("Fill Area", rt->gameObject(), Vector2::zero());
  fillArea->SetAnchorMin(Vector2::zero());
  fillArea->SetAnchorMax(Vector2::one());
  auto fill = MakeRect("Fill", fillArea->gameObject(), Vector2::zero());
  auto slider = rt->gameObject()->AddComponent<Slider>();
  slider->SetFillRect(fill);
  slider->SetMinValue(10.0f);
  slider->SetMaxValue(20.0f);
  // The listener writes into this local by reference, so the event must not be raised after the
  // test body ends. It is added after the range is set, which keeps the range changes out of the
  // recorded values.
  std::vector<float> values;
  slider->onValueChanged().AddListener(
      System::Action<float>([&](float v) { values.push_back(v); }));
  // With a range of 10 to 20, 15 is taken as it is, 99 is clamped to 20 and 12 is set silently, so
  // two notifications are expected from three calls.
  slider->SetValue(15.0f);
  slider->SetValue(99.0f);
  slider->SetValueWithoutNotify(12.0f);
  EXPECT_EQ(values, (std::vector<float>{15.0f, 20.0f}));
  // (12 - 10) / (20 - 10) = 0.2. The silent setter skips the listeners but still has to move the
  // fill.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.2f);
  slider->SetWholeNumbers(true);
  // Whole numbers round to the nearest, so 13.6 becomes 14 rather than being cut to 13.
  slider->SetValue(13.6f);
  EXPECT_FLOAT_EQ(slider->value(), 14.0f);

  // A press at three quarters of the track sets the value there at once.
  slider->SetWholeNumbers(false);
  // Without this the values recorded earlier would satisfy the check for a pointer notification.
  values.clear();
  auto input = ScriptInput();
  // The track is 400 wide and centred, so 100 right of the centre is 300 / 400 = 0.75 of the way
  // along: 10 + 0.75 * 10 = 17.5. Three steps cover the press on frame 1 and the release on frame
  // 2.
  input->Press(1, Vector2(kCenterX + 100.0f, kCenterY)).Release(2);
  StepFrames(3);
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(slider->value(), 17.5f, 1e-3f);
}

TEST_F(ControlsTest, ScrollbarValueStepsAndHandle) {
  auto track = MakeRect("Track", canvas->gameObject(), Vector2(40.0f, 400.0f));
  auto area = MakeRect("Area", track->gameObject(), Vector2::zero());
  area->SetAnchorMin(Vector2::zero());
  area->SetAnchorMax(Vector2::one());
  auto handle = MakeRect("Handle", area->gameObject(), Vector2::zero());
  auto bar = track->gameObject()->AddComponent<Scrollbar>();
  bar->SetDirection(Scrollbar::Direction::BottomToTop);
  bar->SetHandleRect(handle);
  // A handle of size 0.25 leaves 0.75 of the track to travel. At value 1 its lower anchor is
  // therefore 0.75 and its upper one 1; the vertical direction puts both on the y axis.
  bar->SetSize(0.25f);
  bar->SetValue(1.0f);
  EXPECT_FLOAT_EQ(handle->anchorMin().y, 0.75f);
  EXPECT_FLOAT_EQ(handle->anchorMax().y, 1.0f);
  // Three steps allow the values 0, 0.5 and 1. 0.3 lies closer to 0.5 than to 0, so it snaps
  // upwards.
  bar->SetNumberOfSteps(3);
  bar->SetValue(0.3f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

// Adds a 400 high scroll view with content 1200 high, which leaves 800 to scroll. The expected
// positions in the derived tests come from that difference.
class ScrollViewTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    auto viewRect = MakeRect("Scroll View", canvas->gameObject(), Vector2(400.0f, 400.0f));
    viewRect->gameObject()->AddComponent<Image>();
    view = viewRect->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", viewRect->gameObject(), Vector2(400.0f, 1200.0f));
    // Top-aligned content, as a list usually is.
    content->SetAnchorMin(Vector2(0.5f, 1.0f));
    content->SetAnchorMax(Vector2(0.5f, 1.0f));
    content->SetPivot(Vector2(0.5f, 1.0f));
    // With anchors and pivot at the top edge, a y of 0 means the content's top meets the view's
    // top. Scrolling towards the end moves the content up, so y grows to 800.
    content->SetAnchoredPosition(Vector2::zero());
    view->SetContent(content);
    // Only the vertical axis scrolls, so the tests can look at y alone.
    view->SetHorizontal(false);
  }
  Ref<ScrollRect> view;
  Ref<RectTransform> content;
};

TEST_F(ScrollViewTest, NormalizedPositionMapsTheContentEnds) {
  EXPECT_NEAR(view->verticalNormalizedPosition(), 1.0f, 1e-4f);
  // Normalized 1 is the top and 0 the bottom, so y = (1 - n) * 800: 0 gives 800 and 0.5 gives 400.
  view->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
  view->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
  // The listener is added after the position was set, so what it receives comes from the frame
  // step and not from the setter.
  std::vector<Vector2> reported;
  view->onValueChanged().AddListener(
      System::Action<Vector2>([&](Vector2 v) { reported.push_back(v); }));
  StepFrame();
  ASSERT_FALSE(reported.empty());
  EXPECT_NEAR(reported.back().y, 0.5f, 1e-4f);
}

TEST_F(ScrollViewTest, DragMovesTheContentAndElasticityPullsItBack) {
  auto input = ScriptInput();
  // The pointer starts in the middle of the view, which leaves room for the whole drag on the
  // screen.
  const Vector2 start(kCenterX, kCenterY);
  // Drag up 300 px in 100 px steps. The drag begins at the first step, and the content follows
  // the pointer from there (the way to the drag threshold is not applied).
  input->Press(1, start).Drag(2, start, start + Vector2(0.0f, 300.0f), 3).Release(5);
  // Frames 0 to 4 hold the press and the three drag steps, but not the release on frame 5. The
  // first step only begins the drag and the other two move the content 100 each, hence 200.
  StepFrames(5);
  EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 1.0f);
  // This plays the release and then gives the inertia time to run out.
  StepFrames(120);
  // Inertia carried it further, within the content's range.
  EXPECT_GT(content->anchoredPosition().y, 200.0f);
  // The half pixel allows for a small remainder if the content is still settling at its end.
  EXPECT_LE(content->anchoredPosition().y, 800.0f + 0.5f);

  // Dragging past the top stretches with resistance and springs back.
  view->SetInertia(false);
  // Puts the content back at y = 0, the top end, so that a downward drag leaves the range at once.
  // With inertia off, the later return can only come from the elasticity.
  view->SetVerticalNormalizedPosition(1.0f);
  auto again = ScriptInput();
  // Two steps of 100 px downwards, with no release yet, so that the stretch can be measured while
  // the pointer is still held.
  again->Press(1, start).Drag(2, start, start - Vector2(0.0f, 200.0f), 2);
  StepFrames(4);
  // Below zero shows that the content was pulled past its end, and above -200 that it moved less
  // than the pointer did.
  const float stretched = content->anchoredPosition().y;
  EXPECT_LT(stretched, 0.0f);
  EXPECT_GT(stretched, -200.0f);
  // Four frames of this script have been played, so frame 5 is still ahead and the release can be
  // added now.
  again->Release(5);
  StepFrames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollViewTest, ClampedContentStaysInsideAndScrollWheelMovesIt) {
  view->SetMovementType(ScrollRect::MovementType::Clamped);
  view->SetScrollSensitivity(50.0f);
  auto input = ScriptInput();
  // The wheel belongs to a mouse, so the scripted mouse must not be turned into a touch here.
  input->SetMouseActsAsTouch(false);
  // The pointer is placed over the view on frame 0, before the first wheel event. With a
  // sensitivity of 50, the -2 moves the content up by 100; the +100 would move it 5000 the other
  // way and has to stop at the top, y = 0.
  input->MoveTo(0, Vector2(kCenterX, kCenterY))
      .Scroll(1, Vector2(0.0f, -2.0f))
      .Scroll(2, Vector2(0.0f, 100.0f));
  // Two single steps play frames 0 and 1, so the first check sees the first wheel event without
  // the second.
  StepFrames(1);
  StepFrame();
  EXPECT_NEAR(content->anchoredPosition().y, 100.0f, 1e-3f);
  StepFrames(2);
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ControlsTest, InputFieldLimitsValidatesAndEndsEditing) {
  auto rt = MakeRect("Name", canvas->gameObject(), Vector2(400.0f, 60.0f));
  rt->gameObject()->AddComponent<Image>();
  auto label = MakeRect("Text", rt->gameObject(), Vector2(380.0f, 50.0f))
                   ->gameObject()
                   ->AddComponent<TextWidget>();
  auto hint = MakeRect("Placeholder", rt->gameObject(), Vector2(380.0f, 50.0f))
                  ->gameObject()
                  ->AddComponent<Text>();
  auto field = rt->gameObject()->AddComponent<InputField>();
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  // The limit counts characters, not bytes, which matters for the multi-byte text further down.
  field->SetCharacterLimit(5);
  std::vector<std::string> changes;
  std::vector<std::string> ends;
  field->onValueChanged().AddListener(
      System::Action<std::string>([&](std::string s) { changes.push_back(s); }));
  field->onEndEdit().AddListener(
      System::Action<std::string>([&](std::string s) { ends.push_back(s); }));
  // An empty field shows its placeholder; the first text hides it.
  EXPECT_TRUE(hint->enabled());

  // Cut to the first five characters. The listener, the field and the label all have to see the
  // shortened text.
  field->SetText("Player One");
  EXPECT_EQ(field->text(), "Playe");
  EXPECT_EQ(label->text(), "Playe");
  EXPECT_FALSE(hint->enabled());
  // Empties the field for the typing below. It is silent, so the change list keeps its single
  // entry.
  field->SetTextWithoutNotify("");
  EXPECT_EQ(changes, (std::vector<std::string>{"Playe"}));

  // Tap to focus, type, Return ends the edit.
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY)).Release(2).Tap(5, KeyCode::Return);
  // Frames 0 to 2 contain the tap only. Return waits on frame 5, so the field is still being
  // edited when the text is appended.
  StepFrames(3);
  EXPECT_TRUE(field->isFocused());
  // Returns how many characters were accepted: five of the seven offered. The three escaped bytes
  // are one UTF-8 character. The literal is split because a hex escape runs on through following
  // hex digits, and c, d, e and f are such digits.
  EXPECT_EQ(field->AppendText("Ab\xE4\xB8\xAD"
                              "cdef"),
            5);
  EXPECT_EQ(field->text(),
            "Ab\xE4\xB8\xAD"
            "cd");
  field->DeleteBackward();
  EXPECT_EQ(field->text(),
            "Ab\xE4\xB8\xAD"
            "c");
  // Plays frames 3 to 6, which include Return on frame 5. The edit ends once, and the listener
  // gets the final text.
  StepFrames(4);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Ab\xE4\xB8\xAD"
                                            "c"}));

  // A new content type is applied to the text already there. None of it can be part of an integer,
  // so nothing remains.
  field->SetContentType(InputField::ContentType::IntegerNumber);
  EXPECT_EQ(field->text(), "");
  // The leading minus stays, while the letter and the second minus are dropped. Rejected
  // characters don't count towards the limit of five: cutting first would have left -123.
  field->SetText("-12a3-4");
  EXPECT_EQ(field->text(), "-1234");
  // The label shows one star for each of the five characters of -1234.
  field->SetContentType(InputField::ContentType::Password);
  EXPECT_EQ(label->text(), "*****");
}

TEST_F(ControlsTest, EscapeRestoresTheTextTheEditStartedWith) {
  auto rt = MakeRect("Field", canvas->gameObject(), Vector2(400.0f, 60.0f));
  rt->gameObject()->AddComponent<Image>();
  auto field = rt->gameObject()->AddComponent<InputField>();
  // Set before the field is focused, so this is the text that Escape must bring back. The field
  // has no text component or placeholder here and has to work without them.
  field->SetText("keep");
  // Selecting from code focuses the field at once, with no frame step in between.
  field->Select();
  EXPECT_TRUE(field->isFocused());
  field->AppendText("!!");
  auto input = ScriptInput();
  input->Tap(1, KeyCode::Escape);
  StepFrames(3);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "keep");
}

TEST_F(ControlsTest, DropdownValueOptionsAndItsList) {
  auto rt = MakeRect("Dropdown", canvas->gameObject(), Vector2(300.0f, 60.0f));
  rt->gameObject()->AddComponent<Image>();
  auto caption = MakeRect("Label", rt->gameObject(), Vector2(280.0f, 50.0f))
                     ->gameObject()
                     ->AddComponent<Text>();
  // Template: an inactive list below the dropdown with one toggle item and its label.
  auto templ =
      MakeRect("Template", rt->gameObject(), Vector2(300.0f, 300.0f), Vector2(0.0f, -200.0f));
  templ->gameObject()->AddComponent<Image>();
  auto item = MakeRect("Item", templ->gameObject(), Vector2(300.0f, 60.0f));
  item->gameObject()->AddComponent<Image>();
  item->gameObject()->AddComponent<Toggle>();
  auto itemLabel = MakeRect("Item Label", item->gameObject(), Vector2(280.0f, 50.0f))
                       ->gameObject()
                       ->AddComponent<Text>();
  // The template stays hidden; the list that Show opens is a separate object, found below under
  // another name.
  templ->gameObject()->SetActive(false);

  auto dropdown = rt->gameObject()->AddComponent<Dropdown>();
  dropdown->SetTemplate(templ);
  dropdown->SetCaptionText(caption);
  dropdown->SetItemText(itemLabel);
  std::vector<int> values;
  dropdown->onValueChanged().AddListener(System::Action<int>([&](int v) { values.push_back(v); }));
  dropdown->SetValue(1);  // no options yet: nothing
  // Adding options refreshes the caption for the current index 0 but tells the listener nothing.
  dropdown->AddOptions(std::vector<std::string>{"1", "3", "5"});
  EXPECT_EQ(caption->text(), "1");
  // Values are indices into the options, so 2 selects the third one, "5".
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(caption->text(), "5");
  // 7 is clamped to the last index, 2. That is already the value, so there is no notification, and
  // the later list holds just the change to 0.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValue(0);
  EXPECT_EQ(values, (std::vector<int>{0}));

  dropdown->Show();
  ASSERT_TRUE(dropdown->IsExpanded());
  auto list = rt->transform()->Find("Dropdown List");
  ASSERT_TRUE(list);
  // One item per option: the template's own item must not show up as a fourth.
  auto items = list->GetComponentsInChildren<Toggle>();
  ASSERT_EQ(items.size(), 3u);
  // The item of the current value, index 0, starts switched on.
  EXPECT_TRUE(items[0]->isOn());
  EXPECT_EQ(items[2]->GetComponentInChildren<Text>()->text(), "5");
  // Switching an item on is what choosing it does: the value changes, the listener is told and the
  // list closes.
  items[2]->SetIsOn(true);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(values, (std::vector<int>{0, 2}));
  EXPECT_FALSE(dropdown->IsExpanded());
  // The dropdown counts as closed at once. The frame step gives the list object time to be removed
  // before it is looked up again.
  StepFrame();
  EXPECT_FALSE(rt->transform()->Find("Dropdown List"));
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine::Testing
