/*
 * Runs an endless pulse on the badge image and shows or hides it each frame by the ad ticket
 * count. Without an image from Builder, neither happens.
 */
#include "game/screens/ImgADTick.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/data/Archive.h"

namespace Game {

using QuarnEngine::Tweens;
using QuarnEngine::Vector3;

void ImgADTick::Builder(QuarnEngine::Ref<QuarnEngine::UI::Image> image) {
  imgADTick = std::move(image);
}

void ImgADTick::OnEnable() {
  transform()->SetLocalRotation(QuarnEngine::Quaternion::identity());
  if (!imgADTick) return;
  // Every enable builds a new sequence, so the previous one must stop first or both would drive
  // the same scale.
  tween.Kill();
  auto target = imgADTick->transform();
  tween =
      QuarnEngine::Sequence::Create()
          .Append(
              Tweens::Scale(target, maxScale, scaleDuration).SetEase(QuarnEngine::Ease::InCubic))
          .Append(Tweens::Scale(target, 1.0f, scaleDuration).SetEase(QuarnEngine::Ease::OutCubic))
          .Append(Tweens::ShakeRotation(target, pingDuration, Vector3(0, 0, pingPang), 0, 90, true))
          .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
}

void ImgADTick::Update() {
  // Only the image is switched, not its object.
  if (imgADTick) imgADTick->SetEnabled(Archive::Default().adTicket > 0);
}

}  // namespace Game
