// Image: sprite meshes (simple, nine-slice, tiled, filled with radial fans), native size and
// layout sizes.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace QuarnEngine::UI {

// The texture, mesh and preferred size all come from the sprite, so everything is marked dirty.
// The comparison is with sprite_ itself, so a change counts even while an override sprite is the
// one drawn.
void Image::SetSprite(Ref<Sprite> value) {
  if (sprite_ == value) return;
  sprite_ = std::move(value);
  SetAllDirty();
}

void Image::SetOverrideSprite(Ref<Sprite> value) {
  if (overrideSprite_ == value) return;
  overrideSprite_ = std::move(value);
  SetAllDirty();
}

// Layout is marked dirty along with the mesh, because preferredWidth and preferredHeight measure
// the border for Sliced and Tiled but the whole sprite for the other types.
void Image::SetType(Type value) {
  if (type_ == value) return;
  type_ = value;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Image::SetPreserveAspect(bool value) {
  if (preserveAspect_ == value) return;
  preserveAspect_ = value;
  SetVerticesDirty();
}

void Image::SetCoverRect(bool value) {
  if (coverRect_ == value) return;
  coverRect_ = value;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
  if (fillCenter_ == value) return;
  fillCenter_ = value;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value) {
  if (fillMethod_ == value) return;
  fillMethod_ = value;
  // The same origin number names another side in another method: 1 is Right for Horizontal but
  // TopLeft for Radial90. Set the method first and the origin after it, or the origin is lost.
  fillOrigin_ = 0;
  SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
  // Clamping comes before the comparison, so setting 1.5 on a full image counts as no change.
  value = Mathf::Clamp01(value);
  if (fillAmount_ == value) return;
  fillAmount_ = value;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
  if (fillClockwise_ == value) return;
  fillClockwise_ = value;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int value) {
  if (fillOrigin_ == value) return;
  fillOrigin_ = value;
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
  // The floor of 0.01 keeps a zero or negative multiplier out of pixelsPerUnit(), which the size
  // and mesh code divides by.
  pixelsPerUnitMultiplier_ = std::max(0.01f, value);
  SetAllDirty();
}

// A sprite with 200 pixels per unit on a canvas with reference 100 and multiplier 1 gives 2, so 64
// sprite pixels take 32 UI units. A missing sprite or canvas counts as 100.
float Image::pixelsPerUnit() const {
  float spritePpu = 100.0f;
  if (const auto& s = overrideSprite(); s) spritePpu = s->pixelsPerUnit();
  float reference = 100.0f;
  if (Canvas* c = canvasPtr()) reference = c->referencePixelsPerUnit();
  return spritePpu / reference * pixelsPerUnitMultiplier_;
}

bool Image::hasBorder() const {
  const auto& s = overrideSprite();
  if (!s) return false;
  const Vector4 b = s->border();
  return b.x + b.y + b.z + b.w > 0.0f;
}

void Image::SetNativeSize() {
  const auto& s = overrideSprite();
  RectTransform* rt = rectTransformPtr();
  if (!s || !rt) return;
  const float ppu = pixelsPerUnit();
  const float w = s->rect().width() / ppu;
  const float h = s->rect().height() / ppu;
  // With both anchors at the same point the size delta is the size itself, not an addition to a
  // stretched anchor area.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(Vector2(w, h));
  SetAllDirty();
}

// The texture is looked up in order: the drawn sprite, then a material assigned to this image,
// then plain white.
Ref<Texture> Image::mainTexture() const {
  if (const auto& s = overrideSprite(); s && s->texture()) return s->texture();
  if (hasAssignedMaterial()) {
    if (auto t = material()->mainTexture()) return t;
  }
  return Texture2D::whiteTexture();
}

float Image::preferredWidth() const {
  const auto& s = overrideSprite();
  if (!s) return 0.0f;
  // Sliced and tiled images ask only for room for their two borders, since the centre can shrink
  // to nothing: borders of 10 and 10 at pixelsPerUnit() 1 give 20.
  if (type_ == Type::Sliced || type_ == Type::Tiled)
    return (s->border().x + s->border().z) / pixelsPerUnit();
  return s->rect().width() / pixelsPerUnit();
}

float Image::preferredHeight() const {
  const auto& s = overrideSprite();
  if (!s) return 0.0f;
  if (type_ == Type::Sliced || type_ == Type::Tiled)
    return (s->border().y + s->border().w) / pixelsPerUnit();
  return s->rect().height() / pixelsPerUnit();
}

// ---- Meshes ----

namespace {

void AddQuad(VertexHelper& vh, const Vector2& posMin, const Vector2& posMax, const Color32& color,
             const Vector2& uvMin, const Vector2& uvMax) {
  // Indices are relative to the vertices already present, so quads can be added one after another
  // to the same mesh. Both triangles wind clockwise, from the lower left corner upwards.
  const int start = vh.currentVertCount();
  vh.AddVert(Vector3(posMin.x, posMin.y, 0.0f), color, Vector2(uvMin.x, uvMin.y));
  vh.AddVert(Vector3(posMin.x, posMax.y, 0.0f), color, Vector2(uvMin.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMax.y, 0.0f), color, Vector2(uvMax.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMin.y, 0.0f), color, Vector2(uvMax.x, uvMin.y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// Point where the ray from `c` at `degrees` leaves the unit square.
Vector2 SquareExit(const Vector2& c, float degrees) {
  const float rad = degrees * Mathf::Deg2Rad;
  const Vector2 d(std::cos(rad), std::sin(rad));
  constexpr float kInf = 1e30f;
  // Distance along the ray to the vertical side it heads for. A direction almost parallel to that
  // side gets kInf, which leaves the choice to the other axis: from (0.5, 0.5) at 90 degrees tx is
  // kInf, ty is 0.5 and the exit is (0.5, 1).
  const float tx = d.x > 1e-6f ? (1.0f - c.x) / d.x : d.x < -1e-6f ? -c.x / d.x : kInf;
  const float ty = d.y > 1e-6f ? (1.0f - c.y) / d.y : d.y < -1e-6f ? -c.y / d.y : kInf;
  const float t = std::min(tx, ty);
  // The nearer side is where the ray leaves; clamping removes rounding error that would put the
  // point just outside the square.
  return Vector2(Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t));
}

// The part of the unit square swept from `startDegrees` by `sweepDegrees` (negative: clockwise)
// around `c`, as a triangle fan in unit-square coordinates (first point: the centre).
std::vector<Vector2> RadialFan(const Vector2& c, float startDegrees, float sweepDegrees) {
  std::vector<Vector2> fan;
  const float sign = sweepDegrees < 0.0f ? -1.0f : 1.0f;
  const float sweep = std::fabs(sweepDegrees);
  fan.push_back(c);
  fan.push_back(SquareExit(c, startDegrees));
  struct CornerAt {
    float u;
    Vector2 p;
  };
  std::vector<CornerAt> corners;
  const Vector2 square[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  for (const Vector2& k : square) {
    const Vector2 d = k - c;
    // A centre lying on a corner (Radial90) has no direction to that corner, and the fan already
    // holds the point as its centre.
    if (d.sqrMagnitude() < 1e-10f) continue;
    const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // The angle from the start to this corner, measured in the direction of the sweep. fmod keeps
    // the sign of its input, so negative results are shifted into 0..360 below.
    float u = std::fmod((angle - startDegrees) * sign, 360.0f);
    if (u < 0.0f) u += 360.0f;
    // Corners at either end of the sweep are left out, because SquareExit already yields those
    // points. Radial90 from BottomLeft at amount 0.5 ends exactly on (1, 1), and that corner is
    // added once, as the end point.
    if (u > 1e-4f && u < sweep - 1e-4f) corners.push_back({u, k});
  }
  // The rim must follow the sweep, as neighbouring points become the outer edges of the triangles.
  std::sort(corners.begin(), corners.end(),
            [](const CornerAt& a, const CornerAt& b) { return a.u < b.u; });
  for (const auto& k : corners) fan.push_back(k.p);
  fan.push_back(SquareExit(c, startDegrees + sign * sweep));
  return fan;
}

}  // namespace

Rect Image::GetDrawingRect(bool shouldPreserveAspect) const {
  Rect r = GetPixelAdjustedRect();
  const auto& s = overrideSprite();
  // The height checks guard the two ratio divisions; a flat sprite or rectangle is returned
  // unchanged.
  if (shouldPreserveAspect && s && s->rect().height() > 0.0f && r.height() > 0.0f) {
    const Vector2 pivot = rectTransformPtr() ? rectTransformPtr()->pivot() : Vector2(0.5f, 0.5f);
    const float spriteRatio = s->rect().width() / s->rect().height();
    const float rectRatio = r.width() / r.height();
    // A sprite wider in shape than the rectangle keeps the full width and loses height, otherwise
    // the reverse. The spare room is split by the pivot: a square sprite in a 200 by 100 rectangle
    // becomes 100 wide and, with pivot 0.5, moves right by 50.
    if (spriteRatio > rectRatio) {
      const float oldHeight = r.height();
      r.SetHeight(r.width() / spriteRatio);
      r.SetY(r.y() + (oldHeight - r.height()) * pivot.y);
    } else {
      const float oldWidth = r.width();
      r.SetWidth(r.height() * spriteRatio);
      r.SetX(r.x() + (oldWidth - r.width()) * pivot.x);
    }
  }
  return r;
}

Vector4 Image::CoverUV(Vector4 uv) const {
  const Rect r = GetPixelAdjustedRect();
  const Rect s = overrideSprite()->rect();
  if (s.width() <= 0.0f || s.height() <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return uv;
  const Vector2 pivot = rectTransformPtr() ? rectTransformPtr()->pivot() : Vector2(0.5f, 0.5f);
  const float spriteRatio = s.width() / s.height();
  const float rectRatio = r.width() / r.height();
  // The share of the sprite's width (or height) that the rectangle shows.
  if (spriteRatio > rectRatio) {
    const float span = uv.z - uv.x, shown = span * rectRatio / spriteRatio;
    uv.x += (span - shown) * pivot.x;
    uv.z = uv.x + shown;
  } else {
    const float span = uv.w - uv.y, shown = span * spriteRatio / rectRatio;
    uv.y += (span - shown) * pivot.y;
    uv.w = uv.y + shown;
  }
  return uv;
}

void Image::PopulateMesh(VertexHelper& vh) {
  vh.Clear();
  // The generators below use overrideSprite() without a null check, so the case without a sprite
  // must end here.
  if (!overrideSprite()) {
    Graphic::PopulateMesh(vh);
    return;
  }
  switch (type_) {
    case Type::Simple:
      GenerateSimple(vh, preserveAspect_);
      break;
    case Type::Sliced:
      if (hasBorder()) {
        GenerateSliced(vh);
      } else {
        // Without a border there is nothing to slice, so the sprite is stretched whole;
        // preserveAspect_ is not applied to this type.
        GenerateSimple(vh, false);
      }
      break;
    case Type::Tiled:
      GenerateTiled(vh);
      break;
    case Type::Filled:
      GenerateFilled(vh);
      break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, bool keepAspect) const {
  // Covering needs the full rectangle, so it switches aspect fitting off here and crops through
  // the UVs instead.
  const Rect r = GetDrawingRect(keepAspect && !coverRect_);
  Vector4 uv = overrideSprite()->outerUV();
  if (coverRect_) uv = CoverUV(uv);
  AddQuad(vh, r.min(), r.max(), Color32(color()), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void Image::GenerateSliced(VertexHelper& vh) const {
  const auto& s = overrideSprite();
  const Rect r = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit();
  Vector4 border = s->border() / ppu;
  // Borders that do not fit the rectangle shrink proportionally instead of overlapping.
  for (int axis = 0; axis < 2; ++axis) {
    const float size = axis == 0 ? r.width() : r.height();
    // Index axis and axis + 2 are opposite sides: x and z for left and right, y and w for bottom
    // and top. Borders of 10 and 30 in a width of 20 get ratio 0.5 and become 5 and 15, leaving a
    // centre of zero width.
    const float combined = border[axis] + border[axis + 2];
    if (size < combined && combined != 0.0f) {
      const float ratio = size / combined;
      border[axis] *= ratio;
      border[axis + 2] *= ratio;
    }
  }
  const Vector4 outer = s->outerUV();
  const Vector4 inner = s->innerUV();
  // The four points hold the cut positions for both axes, x for columns and y for rows, and uv[]
  // is cut the same way. Shrunken borders still show the sprite's full border art, because the UV
  // cuts do not shrink.
  const Vector2 vert[4] = {{r.xMin(), r.yMin()},
                           {r.xMin() + border.x, r.yMin() + border.y},
                           {r.xMax() - border.z, r.yMax() - border.w},
                           {r.xMax(), r.yMax()}};
  const Vector2 uv[4] = {
      {outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  const Color32 c(color());
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      AddQuad(vh, Vector2(vert[x].x, vert[y].y), Vector2(vert[x + 1].x, vert[y + 1].y), c,
              Vector2(uv[x].x, uv[y].y), Vector2(uv[x + 1].x, uv[y + 1].y));
    }
  }
}

void Image::GenerateTiled(VertexHelper& vh) const {
  const auto& s = overrideSprite();
  if (hasBorder()) {
    // Bordered tiling keeps the frame of a nine-slice; the centre is stretched here.
    GenerateSliced(vh);
    return;
  }
  const Rect r = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit();
  const float tileW = s->rect().width() / ppu;
  const float tileH = s->rect().height() / ppu;
  if (tileW <= 0.0f || tileH <= 0.0f || r.width() <= 0.0f || r.height() <= 0.0f) return;
  const Vector4 uv = s->outerUV();
  const Color32 c(color());
  // Too many tiles would flood the mesh; beyond that the tiles grow to cover the rectangle.
  constexpr float kMaxTiles = 16250.0f;
  float stepW = tileW;
  float stepH = tileH;
  // Partly covered tiles count as whole ones, so this matches the quads the loops would add at the
  // original size.
  const float count = std::ceil(r.width() / tileW) * std::ceil(r.height() / tileH);
  if (count > kMaxTiles) {
    // The square root spreads the growth over both axes: 65000 tiles are 4 times the limit, so
    // each step doubles and about a quarter of the tiles remain.
    const float grow = std::sqrt(count / kMaxTiles);
    stepW *= grow;
    stepH *= grow;
  }
  // Tiles start at the lower left. The small tolerance stops rounding from adding a sliver of a
  // tile at the far edge.
  for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += stepH) {
    const float y2 = std::min(y + stepH, r.yMax());
    const float fy = (y2 - y) / stepH;
    for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += stepW) {
      const float x2 = std::min(x + stepW, r.xMax());
      // The share of the tile that fits, which crops the UVs by the same amount: a 64 wide tile
      // with 36 left gets 0.5625, so the last tile is cut off and not squeezed.
      const float fx = (x2 - x) / stepW;
      AddQuad(vh, Vector2(x, y), Vector2(x2, y2), c, Vector2(uv.x, uv.y),
              Vector2(uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy));
    }
  }
}

void Image::GenerateFilled(VertexHelper& vh) const {
  if (fillAmount_ < 0.001f) return;
  const Rect r = GetDrawingRect(preserveAspect_);
  const Vector4 uv = overrideSprite()->outerUV();
  const Color32 c(color());
  // Fill shapes are worked out in the unit square; toPos and toUV map the same point to the
  // rectangle and to the sprite, so filling uncovers the picture without stretching it.
  const auto toPos = [&](const Vector2& p) {
    return Vector2(r.x() + p.x * r.width(), r.y() + p.y * r.height());
  };
  const auto toUV = [&](const Vector2& p) {
    return Vector2(uv.x + p.x * (uv.z - uv.x), uv.y + p.y * (uv.w - uv.y));
  };

  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Vector2 lo(0.0f, 0.0f);
    Vector2 hi(1.0f, 1.0f);
    const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    // Origin 1 (Right or Top) fills from the far side: amount 0.3 covers 0.7..1. Other values fill
    // from the near side, here 0..0.3.
    if (fillOrigin_ == 1) {
      lo[axis] = 1.0f - fillAmount_;
    } else {
      hi[axis] = fillAmount_;
    }
    AddQuad(vh, toPos(lo), toPos(hi), c, toUV(lo), toUV(hi));
    return;
  }

  Vector2 centre(0.5f, 0.5f);
  float start = 0.0f;
  float range = 360.0f;
  // Angles grow counterclockwise, so a clockwise fill sweeps by a negative angle.
  const float clockwise = fillClockwise_ ? -1.0f : 1.0f;
  if (fillMethod_ == FillMethod::Radial360) {
    static const float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    start = kStart[std::clamp(fillOrigin_, 0, 3)];
  } else if (fillMethod_ == FillMethod::Radial180) {
    static const Vector2 kCentre[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    static const float kInward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
    const int o = std::clamp(fillOrigin_, 0, 3);
    centre = kCentre[o];
    // kInward points from the middle of the origin side into the rectangle, and the sweep begins a
    // quarter turn before it. Bottom, clockwise: 90 + 90 = 180, so the fill runs from the left
    // over the top to the right.
    start = kInward[o] - clockwise * 90.0f;
    range = 180.0f;
  } else {
    static const Vector2 kCentre[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    static const float kInward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
    const int o = std::clamp(fillOrigin_, 0, 3);
    centre = kCentre[o];
    // Here kInward is the diagonal from the origin corner, and half of the 90 degree range lies on
    // each side of it. BottomLeft, clockwise, starts at 90 and ends at 0 when full.
    start = kInward[o] - clockwise * 45.0f;
    range = 90.0f;
  }
  // Radial360 from Bottom, clockwise, at 0.25 gives the centre, (0.5, 0), the corner (0, 0) and
  // (0, 0.5), which makes two triangles.
  const std::vector<Vector2> fan = RadialFan(centre, start, clockwise * range * fillAmount_);
  const int base = vh.currentVertCount();
  for (const Vector2& p : fan) {
    const Vector2 pos = toPos(p);
    vh.AddVert(Vector3(pos.x, pos.y, 0.0f), c, toUV(p));
  }
  for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
    // The rim runs in the fill direction, so the last two indices are swapped for counterclockwise
    // fills to keep the clockwise winding AddQuad uses.
    if (fillClockwise_) {
      vh.AddTriangle(base, base + i, base + i + 1);
    } else {
      vh.AddTriangle(base, base + i + 1, base + i);
    }
  }
}

}  // namespace QuarnEngine::UI
