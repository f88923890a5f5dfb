/*
 * Shows a banner item's sprite and its index number, leaving out whichever of the two components
 * is absent.
 */
#include <string>

#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/EasyBanner/ItemBase.h"

namespace EasyBanner {

void BannerItem::OnInit() {
  _img = GetComponent<QuarnEngine::UI::Image>();
  if (auto child = transform()->Find("Text")) _text = child->GetComponent<QuarnEngine::UI::Text>();
}

void BannerItem::UpdateView(const QuarnEngine::Ref<QuarnEngine::Sprite>& data, bool result) {
  // A false result clears the old sprite. Index has to be set before this call.
  if (_img) _img->SetSprite(result ? data : QuarnEngine::Ref<QuarnEngine::Sprite>());
  if (_text) _text->SetText(std::to_string(Index));
}

}  // namespace EasyBanner
