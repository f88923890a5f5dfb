// Texture2D: pixel storage, wrap-mode reads, bilinear sampling and image decoding (stb_image).
#include "engine/graphics/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Stores texture pixels on the CPU as one row-major array with the bottom row first, and fills it
// from code or from decoded image bytes. Pixel reads and writes first check the readable flag;
// reads then map coordinates through the wrap mode, while SetPixel drops those outside. SetPixel
// and SetPixels32 change only the array, and Apply afterwards marks the content as changed.
Ref<Texture2D> Texture2D::Create(int width, int height, TextureFormat format) {
  auto texture = std::make_shared<Texture2D>();
  texture->format_ = format;
  texture->Reinitialize(width, height);
  return Ref<Texture2D>(texture);
}

namespace {
Ref<Texture2D> MakeSolid(const char* name, const Color32& color) {
  auto texture = Texture2D::Create(4, 4);
  texture->SetName(name);
  // Sixteen entries match the 4 by 4 size; SetPixels32 throws on any other count.
  std::vector<Color32> pixels(16, color);
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}
}  // namespace

const Ref<Texture2D>& Texture2D::whiteTexture() {
  // Created on first use and never freed. All callers share this one texture, so painting on it
  // changes it for everyone.
  static const Ref<Texture2D>* texture =
      new Ref<Texture2D>(MakeSolid("White", Color32(255, 255, 255, 255)));
  return *texture;
}

const Ref<Texture2D>& Texture2D::blackTexture() {
  static const Ref<Texture2D>* texture =
      new Ref<Texture2D>(MakeSolid("Black", Color32(0, 0, 0, 255)));
  return *texture;
}

bool Texture2D::Reinitialize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  SetSize(width, height);
  // Old pixels are discarded, and the new ones start as transparent black. Widening before the
  // multiplication keeps the product from overflowing int.
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(0, 0, 0, 0));
  MarkContentChanged();
  return true;
}

// Touches only out and error, not a texture's pixels or size; out is left unchanged on failure,
// and error may be null.
bool Texture2D::DecodeImage(std::span<const uint8_t> data, DecodedImage& out, std::string* error) {
  if (data.empty()) {
    if (error) *error = "no bytes";
    return false;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* decoded =
      stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels, 4);
  if (!decoded) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
  }
  out.width = w;
  out.height = h;
  // One channel is grey and three are RGB, both without alpha; two (grey with alpha) and four
  // (RGBA) count as having it.
  out.hasAlpha = channels != 3 && channels != 1;
  out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Image files store the top row first; our row 0 is the bottom one.
  for (int y = 0; y < h; ++y) {
    // Rows are flipped while copying: in an image 4 rows high, destination row 0 reads source row
    // 3.
    const stbi_uc* src = decoded + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    Color32* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
      dst[x] = Color32(src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]);
  }
  stbi_image_free(decoded);
  return true;
}

// The pixel vector must hold width times height entries, since later reads index it by those
// sizes. Marking the texture non-readable blocks access but keeps the pixels in memory.
void Texture2D::SetDecodedImage(DecodedImage image, bool markNonReadable) {
  SetSize(image.width, image.height);
  pixels_ = std::move(image.pixels);
  format_ = image.hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
  readable_ = !markNonReadable;
  MarkContentChanged();
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
  DecodedImage image;
  // A failed decode returns before anything is stored, so the texture keeps its previous image.
  if (!DecodeImage(data, image, nullptr)) return false;
  SetDecodedImage(std::move(image), markNonReadable);
  return true;
}

void Texture2D::CheckReadable() const {
  if (!readable_)
    throw System::InvalidOperationException("Texture '" + name() + "' is not readable.");
}

int Texture2D::WrapCoordinate(int value, int size) const {
  if (size <= 0) return 0;
  switch (wrapMode()) {
    case TextureWrapMode::Repeat: {
      const int m = value % size;
      // The C++ remainder takes the sign of the value, so negatives are shifted up: with size 4,
      // -1 becomes 3.
      return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
      const int period = size * 2;
      int m = value % period;
      if (m < 0) m += period;
      // The second half of each period runs backwards: with size 4, 4 maps to 3 and 5 to 2, while
      // -1 becomes 7 and then 0.
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      // Reflects once about the lower edge, so -1 gives 0 and -2 gives 1; anything beyond the size
      // is then clamped to the last pixel.
      const int v = value < 0 ? -value - 1 : value;
      return std::clamp(v, 0, size - 1);
    }
    case TextureWrapMode::Clamp:
    default:
      return std::clamp(value, 0, size - 1);
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  CheckReadable();
  if (pixels_.empty()) return Color::clear();
  const int px = WrapCoordinate(x, width());
  const int py = WrapCoordinate(y, height());
  return pixels_[static_cast<size_t>(py) * static_cast<size_t>(width()) + static_cast<size_t>(px)];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  CheckReadable();
  if (pixels_.empty()) return Color::clear();
  // Pixel centres lie at half positions, hence the 0.5: with width 4, u = 0.125 hits pixel 0
  // exactly, and u = 0.5 gives 1.5, an even blend of pixels 1 and 2.
  const float fx = u * static_cast<float>(width()) - 0.5f;
  const float fy = v * static_cast<float>(height()) - 0.5f;
  // floor rather than a plain cast, which would round -0.5 to 0 and make the blend weight
  // negative.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  // Neighbours beyond the edge go through the wrap mode, so with Repeat the left edge blends with
  // the last column.
  const Color c00 = GetPixel(x0, y0);
  const Color c10 = GetPixel(x0 + 1, y0);
  const Color c01 = GetPixel(x0, y0 + 1);
  const Color c11 = GetPixel(x0 + 1, y0 + 1);
  return Color::LerpUnclamped(Color::LerpUnclamped(c00, c10, tx),
                              Color::LerpUnclamped(c01, c11, tx), ty);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  CheckReadable();
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)] =
      Color32(color);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  CheckReadable();
  return pixels_;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  CheckReadable();
  if (colors.size() != pixels_.size()) {
    throw System::ArgumentException("Array size must be at least width*height", "colors");
  }
  std::copy(colors.begin(), colors.end(), pixels_.begin());
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  (void)updateMipmaps;
  // Checked before the flag is cleared, so this call may end readability, but a later Apply then
  // throws.
  CheckReadable();
  if (makeNoLongerReadable) readable_ = false;
  MarkContentChanged();
}

Ref<Object> Texture2D::CloneObject() const {
  return Ref<Object>(std::make_shared<Texture2D>(*this));
}

}  // namespace QuarnEngine
