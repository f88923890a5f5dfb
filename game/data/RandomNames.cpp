// Builds the nickname list from fixed word lists in a fixed order, so every run (and every
// device) sees the same names at the same places.
#include "game/data/RandomNames.h"

#include <array>
#include <unordered_set>

namespace Game {

namespace {

// Order matters in these lists: moving, adding or removing a word shifts the names built from it.
constexpr std::array kFirst = {"Neo",    "Wolf",  "Chill", "Hyper",  "Mint",  "Rift",  "Nova",
                               "Pixel",  "Storm", "Lucky", "Shadow", "Turbo", "Frost", "Blaze",
                               "Echo",   "Zen",   "Iron",  "Ruby",   "Sky",   "Dusk",  "Jolly",
                               "Rocket", "Bean",  "Koda",  "Luna",   "Vex",   "Mango", "Orbit",
                               "Sunny",  "Ghost", "Bolt",  "Coco"};
constexpr std::array kSecond = {"Rider", "Strike", "Milo",  "Zero", "Dash", "Fox", "Byte",
                                "Wave",  "Hawk",   "Spark", "Loop", "Jet",  "Cat", "Roll",
                                "Kid",   "Star",   "Drift", "Bear", "Ace",  "Pop", "Nut",
                                "Ninja", "Flip",   "Ball",  "King", "Moth", "Run", "Owl",
                                "Bit",   "Gum",    "Tide",  "Max",  "Yeti", "Orb"};
constexpr std::array kWrapped = {"bLoRp", "zyKo", "nOvA", "pIxL", "gRiM", "kAoS",
                                 "fLuX",  "vOrT", "bUzZ", "jInX", "qUiP", "wArP"};

}  // namespace

const std::vector<std::string>& RandomNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    // 1114 is the 1097 names the loop aims for, plus 3 repeats and 14 number names.
    list.reserve(1114);
    std::unordered_set<std::string> seen;
    const auto add = [&](std::string name) {
      // A name that is too long, too short or already seen is dropped without a trace, which is
      // why the loop below counts list entries and not rounds.
      if (name.size() >= 5 && name.size() <= 12 && seen.insert(name).second)
        list.push_back(std::move(name));
    };
    // Added ahead of the generated names, so the loop cannot add them again: round 3 builds
    // "HyperZero" and is refused.
    constexpr std::array kTwice = {"HyperZero", "MintRider", "RiftDash"};
    for (const auto* w : kWrapped) add(std::string("xX_") + w + "_Xx");
    for (const auto* name : kTwice) add(name);
    int digit = 0;
    for (size_t i = 0; list.size() < 1097; ++i) {
      const std::string first = kFirst[i % kFirst.size()];
      // The i / 32 term moves the second word one extra place after each pass over the 32 first
      // words. Without it, i % 32 and i % 34 would always share parity and only half of the 1088
      // pairs would occur.
      const std::string second = kSecond[(i / kFirst.size() + i) % kSecond.size()];
      switch (i % 3) {
        case 0:
          add(first + second);
          break;
        case 1:
          // The digit advances even when the name is refused. Rounds 0, 1 and 2 give "NeoRider",
          // "WolfStrike0" and "MiloChill".
          add(first + second + std::to_string(digit++ % 10));
          break;
        default:
          add(second + first);
          break;
      }
      // Bounds the search should the word lists become too small to supply enough distinct names.
      if (i > 100000) break;
    }
    // Three names occur twice.
    for (const auto* twice : kTwice) list.push_back(twice);
    // Appended directly, like the repeats above, without the length and duplicate checks of add.
    for (const char* number : {"420420420", "989898989", "123456789", "111222333", "707070707",
                               "555666777", "909090909", "246813579", "314159265", "271828182",
                               "161803398", "864209753", "777888999", "102030405"})
      list.push_back(number);
    return list;
  }();
  return names;
}

}  // namespace Game
