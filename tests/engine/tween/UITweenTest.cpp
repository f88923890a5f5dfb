// Tweens of UI graphics, canvas groups, sprite renderers and materials: end values frame by
// frame, kill by target, destroyed targets, and a sequence mixing a move and fades.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextWidget.h"

namespace QuarnEngine {
namespace {

using UI::Image;
using UI::RawImage;
using UI::Text;
using UI::TextWidget;

// Quarter-second frames: a 1 s linear tween is at 1/4, 2/4, 3/4 and its end after frames 1 to 4.
constexpr float kStep = 0.25f;

// Compares each component on its own, so a failure shows which channel is off. The text passed in
// names the table case and frame, which a line number inside a loop would not.
void ExpectNear(const Vector4& actual, const Vector4& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

// Puts a single float into x so that alphas, fill amounts and material floats share one table with
// colours. The other three components are 0 on both sides of a comparison.
Vector4 Scalar(float v) {
  return Vector4(v, 0.0f, 0.0f, 0.0f);
}

// Supplies a canvas and a way to hang widgets under it. Sprite renderers and materials need no
// canvas and are made directly by the tests.
class UITweenTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }

  template <class T>
  Ref<T> MakeWidget(const std::string& name) {
    // The widget is a child of the canvas, and its RectTransform is added before the component T.
    // The component is returned; its object can be reached through gameObject().
    auto go = CreateObject(name, canvas);
    go->AddComponent<RectTransform>();
    return go->AddComponent<T>();
  }

  Ref<GameObject> canvas;
};

// Runs the table one case after another: make a tween, check that nothing has changed yet, then
// compare the value after each of four frames. One loop thus covers every kind of target with the
// same timing rules.
TEST_F(UITweenTest, EachTweenReachesItsEndValueOnTheLastFrameOfItsDuration) {
  auto image = MakeWidget<Image>("Image");
  image->SetColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
  auto fadedImage = MakeWidget<Image>("Faded");
  fadedImage->SetColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
  auto fillImage = MakeWidget<Image>("Fill");
  fillImage->SetType(Image::Type::Filled);
  auto text = MakeWidget<Text>("Text");
  text->SetColor(Color(0.5f, 0.5f, 0.5f, 0.0f));
  auto widget = MakeWidget<TextWidget>("Widget");
  auto raw = MakeWidget<RawImage>("Raw");
  auto group = MakeWidget<CanvasGroup>("Group");
  auto sprite = CreateWithComponent<SpriteRenderer>("Sprite");
  auto fadedSprite = CreateWithComponent<SpriteRenderer>("FadedSprite");
  fadedSprite->SetColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
  auto ring = Material::Create("UI/Ring");
  // Gives the float a value to start from. The dissolve material is left without its float on
  // purpose, for the case that starts at 0.
  ring->SetFloat("_FillAmount", 1.0f);
  auto dissolve = Material::Create("Dissolve");
  auto tinted = Material::Create("Tinted");

  // One row: how to make the tween, how to read the tweened value back, and the values expected
  // before and after.
  struct Case {
    std::string name;
    // A function and not a finished tween, because a tween made while the table is built would
    // advance during the frames of the earlier cases.
    std::function<Tween()> make;
    std::function<Vector4()> read;
    Vector4 start;
    Vector4 end;
  };
  // Start values not set above are the defaults, such as white for the sprite and a fill amount of
  // 1. The fade rows repeat r, g and b in both ends, so a fade that touched them would fail.
  const std::vector<Case> cases = {
      {"image colour", [&] { return Tweens::ColorTo(image, Color(1.0f, 0.5f, 0.25f, 0.5f), 1.0f); },
       [&] { return Vector4(image->color()); }, Vector4(0.25f, 0.5f, 0.75f, 1.0f),
       Vector4(1.0f, 0.5f, 0.25f, 0.5f)},
      {"image alpha keeps r, g, b", [&] { return Tweens::Fade(fadedImage, 0.0f, 1.0f); },
       [&] { return Vector4(fadedImage->color()); }, Vector4(0.25f, 0.5f, 0.75f, 1.0f),
       Vector4(0.25f, 0.5f, 0.75f, 0.0f)},
      {"image fill amount", [&] { return Tweens::FillAmount(fillImage, 0.0f, 1.0f); },
       [&] { return Scalar(fillImage->fillAmount()); }, Scalar(1.0f), Scalar(0.0f)},
      {"plain text alpha", [&] { return Tweens::Fade(text, 1.0f, 1.0f); },
       [&] { return Vector4(text->color()); }, Vector4(0.5f, 0.5f, 0.5f, 0.0f),
       Vector4(0.5f, 0.5f, 0.5f, 1.0f)},
      {"styled text colour", [&] { return Tweens::ColorTo(widget, Color::black(), 1.0f); },
       [&] { return Vector4(widget->color()); }, Vector4(1.0f, 1.0f, 1.0f, 1.0f),
       Vector4(0.0f, 0.0f, 0.0f, 1.0f)},
      {"any graphic's colour", [&] { return Tweens::ColorTo(raw, Color::clear(), 1.0f); },
       [&] { return Vector4(raw->color()); }, Vector4(1.0f, 1.0f, 1.0f, 1.0f),
       Vector4(0.0f, 0.0f, 0.0f, 0.0f)},
      {"canvas group alpha", [&] { return Tweens::Fade(group, 0.0f, 1.0f); },
       [&] { return Scalar(group->alpha()); }, Scalar(1.0f), Scalar(0.0f)},
      {"sprite colour",
       [&] { return Tweens::ColorTo(sprite, Color(0.0f, 1.0f, 0.0f, 0.0f), 1.0f); },
       [&] { return Vector4(sprite->color()); }, Vector4(1.0f, 1.0f, 1.0f, 1.0f),
       Vector4(0.0f, 1.0f, 0.0f, 0.0f)},
      {"sprite alpha", [&] { return Tweens::Fade(fadedSprite, 1.0f, 1.0f); },
       [&] { return Vector4(fadedSprite->color()); }, Vector4(1.0f, 0.0f, 0.0f, 0.5f),
       Vector4(1.0f, 0.0f, 0.0f, 1.0f)},
      {"material float", [&] { return Tweens::Float(ring, "_FillAmount", 0.0f, 1.0f); },
       [&] { return Scalar(ring->GetFloat("_FillAmount")); }, Scalar(1.0f), Scalar(0.0f)},
      {"missing material float starts at 0",
       [&] { return Tweens::Float(dissolve, "_DissolveAmount", 1.0f, 1.0f); },
       [&] { return Scalar(dissolve->GetFloat("_DissolveAmount")); }, Scalar(0.0f), Scalar(1.0f)},
      {"material named colour",
       [&] { return Tweens::ColorTo(tinted, "_RimColor", Color::red(), 1.0f); },
       [&] { return Vector4(tinted->GetColor("_RimColor")); }, Vector4(0.0f, 0.0f, 0.0f, 0.0f),
       Vector4(1.0f, 0.0f, 0.0f, 1.0f)},
      {"material main colour", [&] { return Tweens::ColorTo(tinted, Color::blue(), 1.0f); },
       [&] { return Vector4(tinted->color()); }, Vector4(1.0f, 1.0f, 1.0f, 1.0f),
       Vector4(0.0f, 0.0f, 1.0f, 1.0f)},
  };

  for (const auto& c : cases) {
    int completed = 0;
    // Linear easing replaces the default so that the expected values are plain fractions. The
    // counter lives for one pass of the loop, which the tween's four frames fit into.
    Tween t = c.make().SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    ASSERT_TRUE(t) << c.name;
    // Making a tween must not write to the target; the first change comes with the first frame.
    ExpectNear(c.read(), c.start, c.name + ", before the first frame");
    for (int frame = 1; frame <= 4; ++frame) {
      StepFrame(kStep);
      const float f = static_cast<float>(frame) / 4.0f;
      // For the first row's red at frame 2 this is 0.25 + (1 - 0.25) * 0.5 = 0.625.
      ExpectNear(c.read(), c.start + (c.end - c.start) * f,
                 c.name + ", frame " + std::to_string(frame));
      // The frame that writes the end value is also the one that ends the tween, so it is active
      // after frames 1 to 3 and gone after frame 4.
      EXPECT_EQ(t.IsActive(), frame < 4) << c.name << ", frame " << frame;
    }
    EXPECT_EQ(completed, 1) << c.name;
  }
  // The float did not exist before; writing the tweened value created it on the material.
  EXPECT_TRUE(dissolve->HasFloat("_DissolveAmount"));
  ExpectNoErrors();
}

// Covers a colour changed by other code in the middle of a fade, as when a button is recoloured
// while it disappears.
TEST_F(UITweenTest, FadeReadsTheColourBackAtEveryStep) {
  auto image = MakeWidget<Image>("Image");
  Tween t = Tweens::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
  StepFrame(kStep);
  // A colour set while the fade runs keeps its r, g, b; the fade still owns the alpha.
  image->SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
  StepFrame(kStep);
  // Alpha is 0.5, worked out from the fade's own start and elapsed time, not from the 1 just
  // written. A fade that stored the whole starting colour would bring the old r, g and b back.
  ExpectNear(Vector4(image->color()), Vector4(0.0f, 1.0f, 0.0f, 0.5f), "after the recolour");
  EXPECT_TRUE(t.IsActive());
}

// Three tweens run on one image: two target the image itself and one targets its material. Each
// kind of kill must stop only its own share of them.
TEST_F(UITweenTest, KillByTheObjectItsGameObjectOrTheMaterial) {
  auto image = MakeWidget<Image>("Image");
  auto material = Material::Create("UI/Ring");
  image->SetMaterial(material);
  Tween fade = Tweens::Fade(image, 0.0f, 1.0f);
  Tween fill = Tweens::FillAmount(image, 0.0f, 1.0f);
  // The tween is made through the image's material getter and killed below through the local
  // handle. This works only because both refer to the same material.
  Tween ring = Tweens::Float(image->material(), "_FillAmount", 0.0f, 1.0f);
  StepFrame(kStep);
  EXPECT_TRUE(Tweens::IsTweening(image));
  // The target is exposed as the address of the component, not of its GameObject.
  EXPECT_EQ(fade.Target(), static_cast<const void*>(image.Get()));

  // The image uses this material, but its own tweens have the image as target and keep running.
  EXPECT_EQ(Tweens::Kill(material), 1);
  EXPECT_FALSE(ring.IsActive());
  EXPECT_TRUE(fade.IsActive());
  // The graphic's GameObject stands for the tweens of its components.
  EXPECT_EQ(Tweens::Kill(image->gameObject()), 2);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(fill.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(image));
}

// Each factory is given a handle that leads to no live object. It must return an empty tween and
// log a message that names the kind of target expected.
TEST_F(UITweenTest, NullOrDestroyedTargetsMakeNoTween) {
  auto destroyed = MakeWidget<Image>("Gone");
  // The handle is kept, but the object behind it is destroyed, which must count the same as null.
  Object::DestroyImmediate(destroyed);
  EXPECT_FALSE(Tweens::Fade(destroyed, 0.0f, 1.0f));
  ExpectLog("Tweens: the graphic is null or destroyed; no tween was made.");
  EXPECT_FALSE(Tweens::ColorTo(Ref<UI::Graphic>(), Color::red(), 1.0f));
  // An image gets a different message here than for a fade, because fill amount belongs to images
  // while fading is handled for graphics in general.
  EXPECT_FALSE(Tweens::FillAmount(Ref<Image>(), 0.0f, 1.0f));
  ExpectLog("Tweens: the image is null or destroyed; no tween was made.");
  EXPECT_FALSE(Tweens::Fade(Ref<CanvasGroup>(), 0.0f, 1.0f));
  ExpectLog("Tweens: the canvas group is null or destroyed; no tween was made.");
  EXPECT_FALSE(Tweens::Fade(Ref<SpriteRenderer>(), 0.0f, 1.0f));
  EXPECT_FALSE(Tweens::ColorTo(Ref<SpriteRenderer>(), Color::red(), 1.0f));
  ExpectLog("Tweens: the sprite renderer is null or destroyed; no tween was made.");
  EXPECT_FALSE(Tweens::Float(Ref<Material>(), "_FillAmount", 0.0f, 1.0f));
  EXPECT_FALSE(Tweens::ColorTo(Ref<Material>(), Color::red(), 1.0f));
  ExpectLog("Tweens: the material is null or destroyed; no tween was made.");
  // No refused call may leave a tween behind in the running list.
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

// Each target is destroyed while its tween runs, and every handle to it is dropped, so the
// object's memory is gone: the tween must end (without completing) and never touch it again.
TEST_F(UITweenTest, ADestroyedTargetKillsItsTweenWithoutACrash) {
  // Returns the tween together with the object to destroy. The typed handle is local to the
  // function and gone once it returns, so the second value is the last handle the test holds.
  struct Case {
    std::string name;
    std::function<std::pair<Tween, Ref<Object>>()> make;
  };
  // Two rows destroy the GameObject instead of the component, so the component goes with its owner
  // and the tween is never told directly.
  const std::vector<Case> cases = {
      {"image",
       [&] {
         auto image = MakeWidget<Image>("Image");
         return std::make_pair(Tweens::Fade(image, 0.0f, 1.0f), Ref<Object>(image));
       }},
      {"image's game object",
       [&] {
         auto image = MakeWidget<Image>("Image");
         return std::make_pair(Tweens::FillAmount(image, 0.0f, 1.0f),
                               Ref<Object>(image->gameObject()));
       }},
      {"text",
       [&] {
         auto text = MakeWidget<TextWidget>("Text");
         return std::make_pair(Tweens::ColorTo(text, Color::red(), 1.0f), Ref<Object>(text));
       }},
      {"canvas group",
       [&] {
         auto group = MakeWidget<CanvasGroup>("Group");
         return std::make_pair(Tweens::Fade(group, 0.0f, 1.0f), Ref<Object>(group));
       }},
      {"sprite renderer",
       [&] {
         auto sprite = CreateWithComponent<SpriteRenderer>("Sprite");
         return std::make_pair(Tweens::ColorTo(sprite, Color::red(), 1.0f),
                               Ref<Object>(sprite->gameObject()));
       }},
      {"material",
       [&] {
         auto material = Material::Create("Dissolve");
         return std::make_pair(Tweens::Float(material, "_DissolveAmount", 1.0f, 1.0f),
                               Ref<Object>(material));
       }},
  };
  // How the tween learns of the destruction: the next frame, a completion asked for by hand, or
  // a kill that completes first.
  enum class Then { NextFrame, Complete, KillAllCompleting };
  // Each way of finding out is tried on each target, 3 * 6 = 18 runs, with a fresh object and
  // tween every time.
  for (Then then : {Then::NextFrame, Then::Complete, Then::KillAllCompleting}) {
    for (const auto& c : cases) {
      const std::string what = c.name + " (" + std::to_string(static_cast<int>(then)) + ")";
      auto [tween, target] = c.make();
      int completed = 0;
      int killed = 0;
      tween.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
      // One frame lets the tween start and write to its target, so the destruction hits a running
      // tween and not one that has yet to begin.
      StepFrame(kStep);
      ASSERT_TRUE(tween.IsActive()) << what;
      Object::DestroyImmediate(target);
      // Drops the last handle, so the memory can be released while the tween is still listed.
      target.Reset();
      switch (then) {
        case Then::NextFrame:
          StepFrame(kStep);
          break;
        case Then::Complete:
          // Completing would normally write the end value and call OnComplete. With the target
          // gone it has to end as a kill: no completion and one OnKill.
          tween.Complete();
          break;
        case Then::KillAllCompleting:
          Tweens::KillAll(true);
          break;
      }
      EXPECT_FALSE(tween.IsActive()) << what;
      EXPECT_EQ(completed, 0) << what;
      EXPECT_EQ(killed, 1) << what;
      // One more frame, because a dead tween left in the list would be updated here.
      StepFrame(kStep);
    }
  }
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  ExpectNoErrors();
}

// Puts the image, its RectTransform and a canvas group on one panel object. Each is a separate
// tween target, so a kill by the image does not reach the move or the group's fade.
class UITweenSequenceTest : public UITweenTest {
 protected:
  void SetUp() override {
    // Makes the canvas first, which MakeWidget needs as the parent.
    UITweenTest::SetUp();
    image = MakeWidget<Image>("Panel");
    // The cast holds because MakeWidget gave the object a RectTransform, which serves as its
    // transform.
    rect = RefCast<RectTransform>(image->transform());
    group = rect->gameObject()->AddComponent<CanvasGroup>();
  }

  // The panel slides in (local x 0 -> 100, 1 s) while its image fades in (alpha 0 -> 1), then
  // its group fades out (1 -> 0, 0.5 s); all linear.
  Sequence MakeSlideAndFade() {
    // Makes the image transparent before the frames run, so the fade has the whole way from 0 to 1
    // to go.
    image->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    return Sequence::Create()
        .Append(Tweens::LocalMoveX(rect, 100.0f, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::Fade(image, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::Fade(group, 0.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([this] { ++completed; });
  }

  Ref<RectTransform> rect;
  Ref<Image> image;
  Ref<CanvasGroup> group;
  int completed = 0;
};

TEST_F(UITweenSequenceTest, MoveJoinedWithAFadeThenAnotherFade) {
  Sequence seq = MakeSlideAndFade();
  // The joined fade runs beside the move and adds nothing: 1 s plus the group's 0.5 s.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  struct Expect {
    int frame;
    float x;
    float imageAlpha;
    float groupAlpha;
  };
  // Frame 4 is 1 s, where the slide has ended and the group's fade stands at its start, still 1.
  // Frame 5 is 0.25 s into that 0.5 s fade, so the group is at 0.5.
  const Expect table[] = {
      {1, 25.0f, 0.25f, 1.0f}, {2, 50.0f, 0.5f, 1.0f},  {3, 75.0f, 0.75f, 1.0f},
      {4, 100.0f, 1.0f, 1.0f}, {5, 100.0f, 1.0f, 0.5f}, {6, 100.0f, 1.0f, 0.0f},
  };
  for (const auto& e : table) {
    StepFrame(kStep);
    EXPECT_FLOAT_EQ(rect->localPosition().x, e.x) << "frame " << e.frame;
    EXPECT_FLOAT_EQ(image->color().a, e.imageAlpha) << "frame " << e.frame;
    EXPECT_FLOAT_EQ(group->alpha(), e.groupAlpha) << "frame " << e.frame;
    // The sequence ends in frame 6, at 1.5 s, together with its last fade.
    EXPECT_EQ(seq.IsActive(), e.frame < 6) << "frame " << e.frame;
  }
  EXPECT_EQ(completed, 1);
}

// Loses one nested tween by a kill and another by destruction. The sequence must keep its timeline
// and still complete.
TEST_F(UITweenSequenceTest, KillingOrDestroyingTheFadedGraphicLeavesTheMoveRunning) {
  Sequence seq = MakeSlideAndFade();
  StepFrame(kStep);
  // Killing by the image stops only the nested fade.
  EXPECT_EQ(Tweens::Kill(image), 1);
  StepFrame(kStep);
  EXPECT_FLOAT_EQ(rect->localPosition().x, 50.0f);
  // Alpha stays at the 0.25 written in frame 1, while x has moved on to 50.
  EXPECT_FLOAT_EQ(image->color().a, 0.25f);

  // The group is destroyed (and its memory released) before its fade begins.
  Object::DestroyImmediate(group);
  group.Reset();
  // With the two frames before, these make six, 1.5 s in all. The dead fade still takes up its 0.5
  // s of the timeline, and the sequence completes once after it.
  StepFrames(4, kStep);
  EXPECT_FLOAT_EQ(rect->localPosition().x, 100.0f);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(completed, 1);
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine
