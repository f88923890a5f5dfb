// LayerMask name look-ups, layer names, tags and the layer collision matrices.
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Layers.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

// Calls the static layer, tag and collision matrix functions directly, with no scene and no frame
// loop. Names, masks and matrices live in state shared by the whole process, so a renamed layer or
// an ignored pair set in one test would still be there in the next. TearDown therefore runs
// Layers::ResetToDefaults after each test; the last test shows that this clears the matrices as
// well as the names.
class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { Layers::ResetToDefaults(); }
};

TEST_F(LayerMaskTest, BuiltInLayersAndLookUps) {
  struct Row {
    const char* name;
    int layer;
  };
  // The last two rows pin the look-up rules: "default" misses because case counts, and an empty
  // name gives -1 even though unnamed layers read back as "".
  for (const Row& row :
       {Row{"Default", 0}, Row{"TransparentFX", 1}, Row{"Ignore Raycast", 2}, Row{"Water", 4},
        Row{"UI", 5}, Row{"Nope", -1}, Row{"", -1}, Row{"default", -1}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayerMask::NameToLayer(row.name), row.layer);
    if (row.layer >= 0) {
      EXPECT_EQ(LayerMask::LayerToName(row.layer), row.name);
    }
  }
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST_F(LayerMaskTest, GetMaskIgnoresUnknownNames) {
  Layers::SetLayerName(8, "Ball");
  EXPECT_EQ(LayerMask::GetMask("Default", "Water"), (1 << 0) | (1 << 4));
  EXPECT_EQ(LayerMask::GetMask("Ball", "Missing", "UI"), (1 << 8) | (1 << 5));
  EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Ball"}), 1 << 8);
  EXPECT_EQ(LayerMask::GetMask({}), 0);
  Layers::SetLayerName(31, "Top");
  // Layer 31 lands on the sign bit, so the shift is done on an unsigned value and then cast; the
  // resulting int is negative but holds just that one bit.
  EXPECT_EQ(LayerMask::GetMask("Top"), static_cast<int>(1u << 31));

  LayerMask mask = LayerMask::GetMask("Ball");
  const int asInt = mask;
  EXPECT_EQ(asInt, 256);
  EXPECT_TRUE(mask.Contains(8));
  EXPECT_FALSE(mask.Contains(9));
  // 40 lies beyond the 32 bits. A shift count wrapped to 32 would test bit 8 (40 - 32), which is
  // set here, so a false result shows that the range is checked.
  EXPECT_FALSE(mask.Contains(40));
}

TEST_F(LayerMaskTest, UserLayersCanBeNamedBuiltInOnesCannot) {
  Layers::SetLayerName(3, "Ground");
  EXPECT_EQ(Layers::NameToLayer("Ground"), 3);
  // An empty name frees a user layer again, after which the old name no longer resolves.
  Layers::SetLayerName(3, "");
  EXPECT_EQ(Layers::NameToLayer("Ground"), -1);
  EXPECT_THROW(Layers::SetLayerName(0, "Mine"), System::ArgumentException);
  EXPECT_THROW(Layers::SetLayerName(32, "Mine"), System::ArgumentOutOfRangeException);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
}

TEST_F(LayerMaskTest, TagsBuiltInAndAdded) {
  for (const char* tag :
       {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"}) {
    EXPECT_TRUE(Tags::Exists(tag)) << tag;
  }
  EXPECT_FALSE(Tags::Exists("Enemy"));
  Tags::AddTag("Enemy");
  Tags::AddTag("Enemy");
  // Seven built-in tags plus "Enemy" make 8: the second AddTag of the same name adds nothing.
  EXPECT_EQ(Tags::All().size(), 8u);
  EXPECT_TRUE(Tags::Exists("Enemy"));
  EXPECT_FALSE(Tags::RemoveTag("Player"));
  EXPECT_TRUE(Tags::RemoveTag("Enemy"));
  EXPECT_THROW(Tags::AddTag(""), System::ArgumentException);
}

TEST_F(LayerMaskTest, CollisionMatricesAreSymmetricAndSeparate) {
  auto& m3 = LayerCollisionMatrix::Get3D();
  auto& m2 = LayerCollisionMatrix::Get2D();
  EXPECT_FALSE(m3.GetIgnoreLayerCollision(8, 9));
  m3.IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(m3.GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(m2.GetIgnoreLayerCollision(8, 9));
  // The mask has a bit set for the layers that do collide, so ignoring the pair 8 and 9 clears bit
  // 9 in layer 8's mask.
  EXPECT_EQ(m3.GetCollisionMask(8) & (1u << 9), 0u);
  m3.IgnoreLayerCollision(9, 8, false);
  EXPECT_FALSE(m3.GetIgnoreLayerCollision(8, 9));
  m2.IgnoreLayerCollision(4, 4);
  EXPECT_TRUE(m2.GetIgnoreLayerCollision(4, 4));
  EXPECT_THROW(m3.IgnoreLayerCollision(-1, 0), System::ArgumentOutOfRangeException);
  EXPECT_THROW(m3.GetIgnoreLayerCollision(0, 32), System::ArgumentOutOfRangeException);
  Layers::ResetToDefaults();
  EXPECT_FALSE(m2.GetIgnoreLayerCollision(4, 4));
}

}  // namespace
}  // namespace QuarnEngine
