// Texture and Texture2D: image assets by size, filtering and wrapping; a Texture2D keeps its
// pixels in memory (bottom row first) and decodes PNG/JPEG/TGA/BMP bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace QuarnEngine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };

// Base of image assets. A plain data asset: made with std::make_shared (or the factories of the
// derived types), main thread.
class Texture : public Object {
 public:
  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  FilterMode filterMode() const noexcept { return filterMode_; }
  void SetFilterMode(FilterMode value) noexcept { filterMode_ = value; }
  TextureWrapMode wrapMode() const noexcept { return wrapMode_; }
  void SetWrapMode(TextureWrapMode value) noexcept { wrapMode_ = value; }
  // Texel size (1 / width, 1 / height); zero for an empty texture.
  float texelWidth() const noexcept {
    return width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f;
  }
  float texelHeight() const noexcept {
    return height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f;
  }
  // Increases whenever the texture's pixels or size change (render uploads follow it).
  uint32_t contentVersion() const noexcept { return contentVersion_; }

 protected:
  Texture() = default;
  Texture(const Texture& other) = default;
  void SetSize(int width, int height) noexcept {
    width_ = width;
    height_ = height;
  }
  void MarkContentChanged() noexcept { ++contentVersion_; }

 private:
  int width_ = 0;
  int height_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  uint32_t contentVersion_ = 1;
};

// A 2D texture with its pixels in memory (RGBA, row 0 at the bottom, as the engine's texture
// coordinates have it). Writes (SetPixel…) take effect for drawing after Apply().
class Texture2D : public Texture {
 public:
  // Use Create(); public for make_shared.
  Texture2D() = default;
  Texture2D(const Texture2D& other) = default;

  // A width x height texture filled with transparent black. Sizes below 1 become 1.
  static Ref<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  // Shared 4x4 textures of one colour (made on first use, main thread).
  static const Ref<Texture2D>& whiteTexture();
  static const Ref<Texture2D>& blackTexture();

  TextureFormat format() const noexcept { return format_; }
  // False after Apply(…, makeNoLongerReadable = true): pixel reads and writes then throw
  // System::InvalidOperationException ("Texture '<name>' is not readable.").
  bool isReadable() const noexcept { return readable_; }

  // Decodes an image file's bytes (PNG, JPEG, TGA, BMP, GIF); the texture takes the image's size
  // and pixels (flipped so that row 0 is the bottom). Returns false and leaves the texture as it
  // was when the bytes are no image.
  bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);

  // An image file's pixels decoded apart from any texture (any thread: asset loaders decode on
  // worker threads), row 0 at the bottom.
  struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = true;
    std::vector<Color32> pixels;
  };
  // False (and `out` untouched) when the bytes are no image; `error` then says why.
  static bool DecodeImage(std::span<const uint8_t> data, DecodedImage& out, std::string* error);
  // Takes a decoded image's size and pixels.
  void SetDecodedImage(DecodedImage image, bool markNonReadable = false);

  // Pixel at (x, y); coordinates outside the texture follow the wrap mode (Clamp: the edge).
  Color GetPixel(int x, int y) const;
  // Bilinear sample at normalised coordinates (u, v in 0..1).
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, const Color& color);
  std::vector<Color32> GetPixels32() const;
  // Needs width * height colours; another count throws System::ArgumentException.
  void SetPixels32(std::span<const Color32> colors);
  const std::vector<Color32>& rawPixels() const noexcept { return pixels_; }
  // Marks the pixels as changed for drawing; with makeNoLongerReadable the texture becomes
  // unreadable (its memory copy is kept only for drawing).
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // New size (pixels cleared). Sizes below 1 become 1.
  bool Reinitialize(int width, int height);

 protected:
  Ref<Object> CloneObject() const override;

 private:
  void CheckReadable() const;
  int WrapCoordinate(int value, int size) const;

  TextureFormat format_ = TextureFormat::RGBA32;
  bool readable_ = true;
  std::vector<Color32> pixels_;
};

}  // namespace QuarnEngine
