// Tests of the texture handler: an image file read over HTTP and through "file://" becomes a
// texture (readable or not); bytes that are no image fail the request.
#include "engine/net/DownloadHandlerTexture.h"

#include <gtest/gtest.h>

#include "engine/system/Exceptions.h"
#include "tests/engine/net/NetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

// A 2x1 PNG: a red pixel, then a blue one.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\x00\x42\xff\x01\x0f\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
    "\x60\x82",
    71);

class DownloadHandlerTextureTest : public NetTest {};

TEST_F(DownloadHandlerTextureTest, ImageFilesBecomeTextures) {
  const std::string url = Serve("/pic.png", kPng);
  auto overHttp = WebRequestTexture::GetTexture(url);
  Run(overHttp);
  ASSERT_EQ(overHttp->result(), WebRequest::Result::Success) << overHttp->error();
  Ref<Texture2D> texture = DownloadHandlerTexture::GetContent(*overHttp);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 1);
  EXPECT_EQ(texture->GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(texture->GetPixel(1, 0), Color(0, 0, 1, 1));

  auto local = WebRequestTexture::GetTexture("file://" + www_ + "/pic.png", true);
  Run(local);
  ASSERT_EQ(local->result(), WebRequest::Result::Success) << local->error();
  texture = DownloadHandlerTexture::GetContent(*local);
  ASSERT_TRUE(texture);
  EXPECT_FALSE(texture->isReadable());
  EXPECT_THROW(texture->GetPixel(0, 0), System::InvalidOperationException);

  const std::string junk = Serve("/junk.png", "not an image");
  auto broken = WebRequestTexture::GetTexture(junk);
  Run(broken);
  EXPECT_EQ(broken->result(), WebRequest::Result::DataProcessingError);
  EXPECT_NE(broken->error().find("no image"), std::string::npos) << broken->error();
  EXPECT_FALSE(DownloadHandlerTexture::GetContent(*broken));
}

}  // namespace
}  // namespace QuarnEngine::Testing
