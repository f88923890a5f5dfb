// Ladder rows, podium places, season time and the award ball of the race screens.
#include "game/screens/RaceLadderRows.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"

namespace Game::RaceRows {

using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

namespace {

Ref<QuarnEngine::Sprite> BallSprite(int32_t ballId) {
  // An id without a table row gives null before any sprite is requested, and callers then keep the
  // picture they have.
  if (!TableManager::Instance().TbBall().GetOrDefault(ballId)) return nullptr;
  return ResourcesManager::Instance()->GetSpriteByBall(ballId);
}

Ref<QuarnEngine::Sprite> FlagSprite(int32_t country) {
  auto game = GameManager::Instance();
  if (!game || country < 0 || country >= static_cast<int32_t>(game->countrySprites.size())) {
    return nullptr;
  }
  return game->countrySprites[country];
}

// Inactive objects are searched too. A missing object gives null, so a template without that part
// is simply not filled there.
template <class T>
Ref<T> Part(const Ref<Transform>& root, std::string_view name) {
  auto t = PlayKit::FindDeep(root, name, true);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// RaceView looks up podium objects by these strings, so the spellings, plurals included, must
// match the object names in the template.
std::string GetTopName(int index) {
  switch (index) {
    case 0:
      return "First";
    case 1:
      return "Seconds";
    case 2:
      return "Thirds";
    default:
      return "";
  }
}

// Minutes are dropped: 2 days, 5 hours and 59 minutes reads "2d 5h", and the last hour reads "0d
// 0h".
std::string FormatTimeLeft(const System::TimeSpan& left) {
  return fmt::format("{0}d {1}h", left.Days(), left.Hours());
}

void FillRow(const Ref<Transform>& row, int rank, const RacesPlayerInfo& info, bool selected) {
  if (!row) return;
  // The background is found by position, not by name, so it must stay the first child.
  if (row->childCount() > 0) {
    if (auto bg = row->GetChild(0)->GetComponent<UI::Image>()) {
      bg->SetSprite(
          ResourcesManager::Instance()->GetSprite(selected ? PlayerRowSprite : RacerRowSprite));
    }
  }
  if (auto text = Part<UI::TextGraphic>(row, "RankCount")) text->SetText(std::to_string(rank));
  // For the player's row info.ballId is ignored, so a stale value in the record does not show.
  const int32_t ball = selected ? Archive::Default().selectedBallId : info.ballId;
  if (auto icon = Part<UI::Image>(row, "BallIcon")) {
    // A sprite that is not there leaves the template's picture.
    if (auto sprite = BallSprite(ball)) icon->SetSprite(sprite);
  }
  if (auto name = Part<UI::TextGraphic>(row, "PlayerName")) {
    // Names are shown as typed: no markup.
    name->SetRichTextEnabled(false);
    // A missing name clears the text, so the template's placeholder does not stay.
    name->SetText(info.name.value_or(""));
  }
  if (auto flag = Part<UI::Image>(row, "Flag")) {
    if (auto sprite = FlagSprite(info.selectCountryIndex)) flag->SetSprite(sprite);
  }
}

// Unlike FillRow, this takes the ball from info, so a caller drawing the player must store the
// selected ball there first.
void FillTop(const Ref<Transform>& place, const RacesPlayerInfo& info) {
  if (!place) return;
  if (auto icon = Part<UI::Image>(place, "BallIcon")) {
    if (auto sprite = BallSprite(info.ballId)) icon->SetSprite(sprite);
  }
  // The label's name is built from the place's own: "First" holds "FirstName".
  if (auto name = Part<UI::TextGraphic>(place, place->gameObject()->name() + "Name")) {
    name->SetRichTextEnabled(false);
    name->SetText(info.name.value_or(""));
  }
  if (auto flag = Part<UI::Image>(place, "Flag")) {
    if (auto sprite = FlagSprite(info.selectCountryIndex)) flag->SetSprite(sprite);
  }
}

void ClearChildren(const Ref<Transform>& holder) {
  if (!holder) return;
  // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
  // once.
  for (int i = holder->childCount() - 1; i >= 0; --i) {
    QuarnEngine::Object::Destroy(holder->GetChild(i)->gameObject());
  }
}

void CreateRacesBall(const Ref<Transform>& holder) {
  if (!holder) return;
  // Emptying comes before the table and prefab checks, so a failed look-up leaves no old ball
  // behind.
  ClearChildren(holder);
  auto row = TableManager::Instance().TbBall().GetOrDefault(Archive::Default().racesAwardBallId);
  if (!row) return;
  auto prefab = ResourcesManager::Instance()->GetBallPrefab(row->AssetName);
  if (!prefab) return;
  auto ball = QuarnEngine::Object::Instantiate(prefab, holder);
  PlayKit::SetLayerDeep(ball, "UI");
  ball->transform()->SetLocalScale(Vector3(85, 85, 85));
  ball->transform()->SetLocalPosition(Vector3::zero());
  ball->AddComponent<AwardBallSpin>();
}

void AwardBallSpin::Update() {
  // Scaling by the frame time keeps the speed independent of the frame rate: 3 degrees a frame at
  // 60 frames a second.
  transform()->Rotate(Vector3::up(), degreesPerSecond * QuarnEngine::Time::deltaTime());
}

// The comparison is strict, so the player stands ahead of racers with equal points. With 50, 40,
// 40, 10 and points 40 the result is 0, which makes the player second.
int LastRacerAbove(const std::vector<RacesPlayerInfo>& ladder, int32_t points) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(ladder.size()); ++i) {
    if (ladder[i].integral > points) last = i;
  }
  return last;
}

// For k = 10 the rows show ranks 10 to 13 and the player is on row 2 with rank 12. Near the top
// the window stays at ranks 1 to 4 and the player's row moves instead: row 0 for k = -1, row 1 for
// k = 0. The cap holds the bottom row at 999.
LobbyWindow ComputeLobbyWindow(int k) {
  LobbyWindow w;
  w.firstRank = std::max(std::min(k + 3, 999), 4);
  w.playerRow = k >= 1 ? 2 : k + 1;
  int r = w.firstRank;
  for (int row = 3; row >= 0; --row) w.ranks[row] = r--;
  return w;
}

}  // namespace Game::RaceRows
