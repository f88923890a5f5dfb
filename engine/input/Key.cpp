// Key: name tables of the keyboard keys.
#include "engine/input/Key.h"

#include <array>

namespace QuarnEngine {

namespace {

// Looks up key names by position: the key list macro is expanded once into a table, and the three
// name functions reach it through one bounds-checked lookup. The Key enum expands the same macro,
// so a key's value minus one is its row.
struct KeyRow {
  const char* enumName;
  std::string control;
  std::string display;
};

const std::vector<KeyRow>& Rows() {
  static const std::vector<KeyRow> rows = {
#define QUARN_KEY_ROW(name, control, display) KeyRow{#name, control, display},
      QUARN_INPUT_KEYS(QUARN_KEY_ROW)
#undef QUARN_KEY_ROW
  };
  return rows;
}

const KeyRow* Row(Key key) {
  const int v = static_cast<int>(key);
  const auto& rows = Rows();
  // None, negative values and values past the table have no row. Space, value 1, reads row 0.
  if (v < 1 || v > static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(v - 1)];
}

// The name getters return references, so the fallback must outlive the call.
const std::string kEmpty;

}  // namespace

std::string ToString(Key key) {
  if (key == Key::None) return "None";
  if (const KeyRow* r = Row(key)) return r->enumName;
  return std::to_string(static_cast<int>(key));
}

const std::string& KeyControlName(Key key) {
  const KeyRow* r = Row(key);
  return r ? r->control : kEmpty;
}

const std::string& KeyDisplayName(Key key) {
  const KeyRow* r = Row(key);
  return r ? r->display : kEmpty;
}

const std::vector<Key>& AllKeys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    for (size_t i = 1; i <= Rows().size(); ++i) k.push_back(static_cast<Key>(i));
    return k;
  }();
  return keys;
}

}  // namespace QuarnEngine
