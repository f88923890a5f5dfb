// Containers of one value per cell of a two-dimensional grid addressed by (x, y): the common
// interface, dense storage of a fixed size (EasyGrid) and sparse storage (DyncGrid).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

template <typename T>
class IGrid {
 public:
  virtual ~IGrid() = default;
  virtual void ForEach(const std::function<void(int, int, T&)>& each) = 0;
  virtual void ForEach(const std::function<void(T&)>& each) = 0;
  virtual T Get(int xIndex, int yIndex) const = 0;
  virtual void Set(int xIndex, int yIndex, T value) = 0;
  virtual void Clear(const std::function<void(T&)>& cleanItem) = 0;
};

// Dense storage of Width x Height cells. Reads outside give the default value and writes there
// are dropped. Visits run x-major (x outer, y inner).
template <typename T>
class EasyGrid : public IGrid<T> {
 public:
  EasyGrid(int width, int height)
      : mGrid(static_cast<size_t>(width) * static_cast<size_t>(height)),
        width_(width),
        height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  T Get(int x, int y) const override { return Inside(x, y) ? mGrid[Index(x, y)] : T{}; }
  void Set(int x, int y, T value) override {
    if (Inside(x, y)) mGrid[Index(x, y)] = std::move(value);
  }

  void Fill(const T& t) {
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y) mGrid[Index(x, y)] = t;
  }
  void Fill(const std::function<T(int, int)>& onFill) {
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y) mGrid[Index(x, y)] = onFill(x, y);
  }

  void ForEach(const std::function<void(int, int, T&)>& each) override {
    if (!each) return;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y) each(x, y, mGrid[Index(x, y)]);
  }
  void ForEach(const std::function<void(T&)>& each) override {
    if (!each) return;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y) each(mGrid[Index(x, y)]);
  }

  // Hands every cell to cleanItem, then releases the storage. The sizes drop to 0 with it, so
  // a cleared grid is an empty grid rather than one whose sizes point past its storage.
  void Clear(const std::function<void(T&)>& cleanItem) override {
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_; ++y) {
        T& cell = mGrid[Index(x, y)];
        if (cleanItem) cleanItem(cell);
        cell = T{};
      }
    }
    mGrid.clear();
    mGrid.shrink_to_fit();
    width_ = 0;
    height_ = 0;
  }

  // Grows the grid: old cells keep their places, every new cell gets onAddCallBack(x, y) (first
  // the new top of each old column, then the new columns). Shrinking fails before any callback
  // runs and leaves the grid as it was.
  void Resize(int width, int height, const std::function<T(int, int)>& onAddCallBack) {
    if (width < width_ || height < height_)
      throw System::ArgumentOutOfRangeException("Resize only grows the grid");
    std::vector<T> grown(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto at = [height](int x, int y) {
      return static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
    };
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_; ++y) grown[at(x, y)] = std::move(mGrid[Index(x, y)]);
      for (int y = height_; y < height; ++y) grown[at(x, y)] = onAddCallBack(x, y);
    }
    for (int x = width_; x < width; ++x)
      for (int y = 0; y < height; ++y) grown[at(x, y)] = onAddCallBack(x, y);
    width_ = width;
    height_ = height;
    mGrid = std::move(grown);
  }

 private:
  bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  size_t Index(int x, int y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y);
  }

  std::vector<T> mGrid;
  int width_;
  int height_;
};

// Sparse storage of the cells that were set, any coordinates, visited in first-store order.
template <typename T>
class DyncGrid : public IGrid<T> {
 public:
  T Get(int x, int y) const override {
    auto found = position.find({x, y});
    return found == position.end() ? T{} : mGrid[found->second].second;
  }
  void Set(int x, int y, T value) override {
    auto [found, added] = position.emplace(std::pair<int32_t, int32_t>{x, y}, mGrid.size());
    if (added)
      mGrid.emplace_back(std::pair<int32_t, int32_t>{x, y}, std::move(value));
    else
      mGrid[found->second].second = std::move(value);
  }
  void ForEach(const std::function<void(int, int, T&)>& each) override {
    if (!each) return;
    for (size_t i = 0; i < mGrid.size(); ++i)
      each(mGrid[i].first.first, mGrid[i].first.second, mGrid[i].second);
  }
  void ForEach(const std::function<void(T&)>& each) override {
    if (!each) return;
    for (size_t i = 0; i < mGrid.size(); ++i) each(mGrid[i].second);
  }
  void Clear(const std::function<void(T&)>& cleanupItem) override {
    if (cleanupItem)
      for (auto& entry : mGrid) cleanupItem(entry.second);
    mGrid.clear();
    position.clear();
  }
  void Clear() { Clear(nullptr); }

 private:
  std::vector<std::pair<std::pair<int32_t, int32_t>, T>> mGrid;  // in first-store order
  std::map<std::pair<int32_t, int32_t>, size_t> position;
};

}  // namespace TansyFrameWork
