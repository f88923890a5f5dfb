// Tests of the grid's GL drawing: the vertices each GLKit operation records (headless), and one
// offscreen picture of a grid with a filled tile and value labels, written as grid-drawing.png
// into the test's working folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/GL.h"
#include "engine/imgui/GUI.h"
#include "framework/extras/Grid/GLKit.h"
#include "framework/extras/Grid/StGrid.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace TansyFrameWork;
using QuarnEngine::GL;
using QuarnEngine::Vector2;

namespace {

std::vector<GL::Batch> Record(const std::function<void()>& draw) {
  GL::ClearRecording();
  draw();
  return GL::TakeBatches();
}

TEST(GLKitRecording, RectanglesLinesAndGrids) {
  auto rect = Record([] { GLKit::DrawRectLeft(1, 2, 3, 4); });
  ASSERT_EQ(rect.size(), 1u);
  EXPECT_EQ(rect[0].mode, GL::LINE_STRIP);
  ASSERT_EQ(rect[0].positions.size(), 5u);
  EXPECT_EQ(rect[0].positions[2].x, 4);
  EXPECT_EQ(rect[0].positions[2].y, 6);
  auto filled = Record([] { GLKit::DrawRect(Vector2(0, 0), 2, 0.5f, false); });
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].mode, GL::QUADS);
  ASSERT_EQ(filled[0].positions.size(), 5u);  // the same five vertices in both modes
  EXPECT_EQ(filled[0].positions[0].x, -1);
  EXPECT_EQ(filled[0].positions[0].y, 1);
  EXPECT_EQ(filled[0].positions[0].z, 0.5f);
  auto corners = Record([] { GLKit::DrawRect(Vector2(1, 1), Vector2(3, 2)); });
  EXPECT_EQ(corners[0].positions[1].x, 1);
  EXPECT_EQ(corners[0].positions[1].y, 2);

  EXPECT_TRUE(Record([] { GLKit::DrawLine({Vector2(1, 1)}, true); }).empty());
  auto closed = Record([] {
    GLKit::DrawLine({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}, true);
  });
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].positions.size(), 4u);  // three segments
  EXPECT_EQ(closed[0].positions[3].x, 0);

  // 2 rows, 3 columns: 4 verticals and 3 horizontals, two vertices each.
  auto grid = Record([] { StGrid(1.0f, 2.0f, 0.5f, 2.0f, 3, 2).DrawGrid(); });
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0].mode, GL::LINES);
  ASSERT_EQ(grid[0].positions.size(), 14u);
  EXPECT_EQ(grid[0].positions[7].x, 2.5f);  // the last vertical ends at sx + 3 × cw
  EXPECT_EQ(grid[0].positions[7].y, 6.0f);  // and at sy + 2 × ch
  EXPECT_EQ(grid[0].positions[13].x, 2.5f);
  EXPECT_EQ(grid[0].positions[13].y, 6.0f);

  auto tile = Record([] { StGrid(0.0f, 0.0f, 2.0f, 2.0f, 3, 3).DrawTile(Vector2(3.5f, 1.0f)); });
  ASSERT_EQ(tile.size(), 1u);
  EXPECT_EQ(tile[0].positions[0].x, 2);
  EXPECT_EQ(tile[0].positions[0].y, 0);
  EXPECT_EQ(tile[0].positions[2].x, 4);
  EXPECT_EQ(tile[0].positions[2].y, 2);
  GL::ClearRecording();
}

// Draws a 4 × 3 grid in pixels over the camera's view of a world grid of the same cells, a
// filled tile, and the world grid's values as labels.
class GridPainter : public QuarnEngine::MonoBehaviour {
 public:
  // 12 pixels per world unit: world (0, 0) is pixel (80, 60).
  StGrid pixels{32.5f, 24.5f, 24.0f, 24.0f, 4, 3};
  StGrid world{Vector2(0, 0), 8.0f, 6.0f, 3, 4};
  std::vector<int> values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

  void Update() override {
    GLKit::Render(COOR_Mode::Screen, System::Action<>([this] {
                    GL::Color(QuarnEngine::Color(0, 0.6f, 0, 1));
                    pixels.DrawTile(Vector2(40, 30), false);  // bottom-left cell, filled
                    GL::Color(QuarnEngine::Color(1, 1, 1, 1));
                    pixels.DrawGrid();
                  }));
  }
  void OnGUI() override { world.DrawValuesByLeft_RowMajor(values); }
};

class GridPictureTest : public QuarnEngine::Testing::RenderTest {};

TEST_F(GridPictureTest, GridTileAndLabelsDrawOffscreen) {
  auto camera = MakeCamera(QuarnEngine::Vector3(0, 0, -10));
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  CreateWithComponent<GridPainter>("Painter");
  const QuarnEngine::FrameImage frame = RenderFrames(2);
  ASSERT_TRUE(frame.WritePng("grid-drawing.png"));
  // Lines at x = 32, 56, 80, 104, 128 and y = 24, 48, 72, 96 (rows bottom first).
  EXPECT_TRUE(Near(frame.At(56, 60), 255, 255, 255, 40)) << "a vertical line";
  EXPECT_TRUE(Near(frame.At(90, 72), 255, 255, 255, 40)) << "a horizontal line";
  EXPECT_TRUE(Near(frame.At(20, 60), 0, 0, 0)) << "outside the grid";
  EXPECT_TRUE(Near(frame.At(44, 28), 0, 153, 0, 20)) << "inside the filled tile";
  // The label of value 0 sits in the top-left cell (x 32..56, y 72..96): some lit text pixels
  // there, none in the empty cell area right of the grid.
  int lit = 0;
  for (int y = 73; y < 96; ++y)
    for (int x = 33; x < 56; ++x) lit += Luma(frame.At(x, y)) > 300 ? 1 : 0;
  EXPECT_GT(lit, 0);
}

}  // namespace
