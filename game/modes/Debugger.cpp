/*
 * Draws a developer window in immediate mode and acts on each click in the same pass. Draw opens
 * the window and passes its body to DrawWindowContent, whose buttons go through Button so that
 * their positions can be looked up later. The rows change the archive directly, call the game
 * manager when there is one, or emit events that the game's flows answer. Without
 * QUARN_DEBUG_WINDOW, just the shared instance and the respawn error texts are built.
 */
#include "game/modes/Debugger.h"

#ifdef QUARN_DEBUG_WINDOW
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayout.h"
#include "engine/input/Key.h"
#include "framework/extras/Input/InputKit.h"
#include "framework/utilities/GUIHelper.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "kits/event/EventKit.h"
#endif

namespace Game {

// The one instance is created on the first call, so the window and the code reading its switches
// share the same state.
Debugger& Debugger::Instance() {
  static Debugger instance;
  return instance;
}

std::string Debugger::GetBornTipError(int32_t code) {
  if (code == -2) return "当前关卡已无法后退!没有上一个复活点";
  if (code == -1) return "当前关卡已无法再前进!没有新的复活点";
  return {};
}

#ifdef QUARN_DEBUG_WINDOW

namespace {

using Brace::Event::EventKit;
using QuarnEngine::GUI;
using QuarnEngine::GUILayout;

// The whole text as a decimal number, or nothing.
std::optional<int32_t> ParseWhole(const std::string& text) {
  // The number must fill the text exactly: "12" and "-3" pass, while "12a", " 12", "+12", an empty
  // field and values beyond 32 bits give nothing.
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void Debugger::Draw() {
  if (!showWindow) return;
  TansyFrameWork::GUIHelper::SetDesignResolution(1920, 1080);
  // The returned rectangle is stored and passed in again on the next pass, so a changed position
  // is kept.
  windowRect = GUI::Window(
      0, windowRect, [this](int id) { DrawWindowContent(id); }, "DEBUGGER");
  // The rows run past the initial 300 points: the window grows to hold them all, or the last
  // rows (the side modes among them) would lie outside it and take no clicks.
  const float needed = contentBottom_ + 8 - windowRect.y();
  // The height follows the last measured row and does not shrink. With the last row ending at 500
  // and the window at y = 20, it becomes 488.
  if (needed > windowRect.height()) windowRect.SetHeight(needed);
}

bool Debugger::Button(const std::string& label, const QuarnEngine::GUILayoutOptions& options) {
  const bool clicked = GUILayout::Button(label, options);
  // Must directly follow the button, because GetLastRect describes the latest control. The label
  // is the key, so two buttons with the same text would share one entry.
  buttonRects_[label] = QuarnEngine::GUILayoutUtility::GetLastRect();
  return clicked;
}

QuarnEngine::Rect Debugger::ButtonRect(std::string_view label) const {
  // The map's transparent comparator allows a search by string_view without building a string.
  auto it = buttonRects_.find(label);
  return it == buttonRects_.end() ? QuarnEngine::Rect() : it->second;
}

void Debugger::StepBornUp() {
  auto game = GameManager::Instance();
  if (!game) return;
  int32_t code = 0;
  // On failure the -1 here and the +1 at the end cancel out, so a refused step does not add to the
  // index. The logged index is the lowered one.
  if (!game->SetCurrentLevelBornPos(selectBornIndex, code)) {
    selectBornIndex -= 1;
    QuarnEngine::Debug::LogError(fmt::format("跳转失败!失败原因:{} CurrentIndex:{}",
                                             GetBornTipError(code), selectBornIndex));
  }
  selectBornIndex += 1;
}

void Debugger::StepBornDown() {
  auto game = GameManager::Instance();
  if (!game) return;
  int32_t code = 0;
  // Mirrors StepBornUp: after a refusal the +1 and the closing -1 cancel out.
  if (!game->SetCurrentLevelBornPos(selectBornIndex, code)) {
    selectBornIndex += 1;
    QuarnEngine::Debug::LogError(fmt::format("跳转失败!失败原因:{} CurrentIndex:{}",
                                             GetBornTipError(code), selectBornIndex));
  }
  selectBornIndex -= 1;
}

// Controls are laid out in call order, and each Begin needs its matching End. Conditions that draw
// a button put it first, so the row appears even when the other part is false.
void Debugger::DrawWindowContent(int windowID) {
  (void)windowID;
  using TansyFrameWork::InputKit;
  using Key = QuarnEngine::Key;
  auto& archive = Archive::Default();
  auto game = GameManager::Instance();
  GUILayout::Label(fmt::format("当前关卡:{}", archive.currentLevelIndex), {GUILayout::Height(45)});

  GUILayout::BeginHorizontal();
  if (Button("测试宝箱")) {
    GameViews::Close("GameView");
    GameViews::OpenCreate("OpenBoxView");
  }
  videoGetFlag = GUILayout::Toggle(videoGetFlag, "测试广告模拟");
  if (Button("胜利") || InputKit::GetKeyDown(Key::Space)) {
    // Marks the win as a test; ApplyLevel clears the mark once the ball has arrived.
    if (game) game->IsTestWinner = true;
    EventKit::Emit<E::GameWin>();
  }
  GUILayout::EndHorizontal();
  if (Button("关闭窗口")) showWindow = false;

  GUILayout::BeginHorizontal();
  GUILayout::Label("跳转:");
  levelTip = GUILayout::TextField(levelTip);
  GUILayout::Label("关");
  // Text that is not a whole number becomes 0, which GameWinAsync treats as an ordinary win and
  // not as a jump.
  const int32_t level = ParseWhole(levelTip).value_or(0);
  if (Button("Enter")) EventKit::Emit<E::GameWin>(E::GameWin{level});
  GUILayout::EndHorizontal();

  GUILayout::BeginHorizontal();
  GUILayout::Label("当前关卡复活点");
  if (Button("↑", {GUILayout::Width(20)}) || InputKit::GetKeyDown(Key::UpArrow)) StepBornUp();
  if (Button("↓", {GUILayout::Width(20)}) || InputKit::GetKeyDown(Key::DownArrow)) StepBornDown();
  GUILayout::EndHorizontal();

  if (game && game->GameMode == GameMode::Races)
    game->isGameRunning = GUILayout::Toggle(game->isGameRunning, "排位模式特殊启动游玩");
  racesAIFollow = GUILayout::Toggle(racesAIFollow, "排位模式特殊跟随");
  if (Button("测试所有的球")) {
    // The list of owned balls is optional and must exist before ids are appended.
    if (!archive.ballLockArr) archive.ballLockArr.emplace();
    for (const auto& row : TableManager::Instance().TbBall().DataList()) {
      auto& owned = *archive.ballLockArr;
      // Balls already owned are skipped, so repeated clicks add no duplicates.
      if (std::find(owned.begin(), owned.end(), row->Id) != owned.end()) continue;
      owned.push_back(row->Id);
      archive.Save();
    }
  }
  // Without a game manager the number of country sprites is passed as 0.
  if (Button("刷新排位"))
    archive.ResetRacesPlayerInfos(game ? static_cast<int32_t>(game->AllCountrySprites().size())
                                       : 0);
  if (Button("测试排位结算界面")) GameViews::Open("RacesEndView");
  GUILayout::BeginHorizontal();
  if (Button("测试主角加分")) {
    QuarnEngine::Debug::Log("已添加400积分!");
    archive.runtimeRacesPlayerInfo.integral += 400;
  }
  if (Button("测试主角加分40")) {
    QuarnEngine::Debug::Log("已添加40积分!");
    archive.runtimeRacesPlayerInfo.integral += 40;
  }
  if (Button("清空主角分数")) archive.runtimeRacesPlayerInfo.integral = 0;
  GUILayout::EndHorizontal();
  GUILayout::Space(10);
  if (Button("添加100000金币")) {
    archive.SetCoin(archive.coin() + 100000);
    archive.Save();
  }
  if (Button("添加10000排位券")) {
    archive.raceTicketCount += 10000;
    archive.Save();
  }
  if (Button("清空金币")) {
    archive.SetCoin(0);
    archive.Save();
  }
  if (Button("清空排位券")) {
    archive.raceTicketCount = 0;
    archive.Save();
  }
  testRacesLevelOn = GUILayout::Toggle(testRacesLevelOn, "测试排位关卡段数开启");
  if (testRacesLevelOn) {
    // The field is refilled from the stored number on each pass, so text that does not parse is
    // dropped and the last valid number returns.
    const std::string text = GUILayout::TextField(std::to_string(testRacesLevel));
    if (auto parsed = ParseWhole(text)) testRacesLevel = *parsed;
  }
  // The button is evaluated before `game`, so it is drawn even when there is no manager.
  if (Button("测试签到推进") && game) game->OpenSign();
  GUILayout::Space(10);
  if (Button("测试雪地场景")) EventKit::Emit<E::SnowGameEnter>();
  if (game && game->GameMode == GameMode::SnowGame)
    game->isGameRunning = GUILayout::Toggle(game->isGameRunning, "雪地模式特殊启动游玩");
  if (Button("打开小游戏选择玩法界面")) GameViews::Open("CardModeView");
  // Measures the last control drawn, which Draw uses for the height; a new row has to go above
  // this line.
  contentBottom_ = QuarnEngine::GUILayoutUtility::GetLastRect().yMax();
}

#endif

}  // namespace Game
