// Tests of YDictionary: insertion order, in-place replacement, removal and re-indexing, exact
// error texts, the stored `_key`/`_value` list and its reload, replay-only registration.
#include "framework/collections/YDictionary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using Dict = YDictionary<std::string, int>;
using Keys = std::vector<std::string>;

namespace {
// Checks YDictionary, which keeps its pairs in insertion order and also finds them by key. Tests
// look at Keys for the order and at the indexer for the look-up, because an edit or a reload has
// to keep the two in step. Abc gives a fresh dictionary of three pairs. Later tests cover the
// stored list, the handlers and the conversions to and from an unordered_map.
Dict Abc() {
  Dict d;
  d.Add("a", 1);
  d.Add("b", 2);
  d.Add("c", 3);
  return d;
}
}  // namespace

TEST(YDictionary, RemovalKeepsOrderAndReindexes) {
  Dict d = Abc();
  EXPECT_TRUE(d.Remove("b"));
  EXPECT_EQ(d.Keys(), (Keys{"a", "c"}));
  // "c" moved from position 2 to 1, so this fails if the look-up still points at its old place.
  EXPECT_EQ(d["c"], 3);
  EXPECT_EQ(d.Count(), 2);
  int value = -1;
  EXPECT_FALSE(d.Remove("zz", value));
  // A failed removal resets the output to 0; the starting -1 makes that visible.
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(d.Remove("a", value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(d["c"], 3);
}

TEST(YDictionary, IndexerWriteReplacesInPlaceOrAppends) {
  Dict d = Abc();
  // An existing key keeps its first position and gets the new value; "z" is unknown and goes to
  // the end.
  d.Set("a", 5);
  d.Set("z", 9);
  EXPECT_EQ(d.Keys(), (Keys{"a", "b", "c", "z"}));
  EXPECT_EQ(d.Values(), (std::vector<int>{5, 2, 3, 9}));
  EXPECT_THROW(d["missing"], System::KeyNotFoundException);
}

TEST(YDictionary, AddOfAnExistingKeyFailsWithTheKeyAndChangesNothing) {
  Dict d = Abc();
  CollectionTests::ExpectArgumentError([&] { d.Add("b", 7); },
                                       "这个字典存在相同的键值无法添加! Key:b");
  YDictionary<int, float> numbers;
  numbers.Add(4, 1.f);
  CollectionTests::ExpectArgumentError([&] { numbers.Add(std::make_pair(4, 2.f)); },
                                       "这个字典存在相同的键值无法添加! Key:4");
  EXPECT_EQ(d["b"], 2);
  EXPECT_EQ(d.Count(), 3);
}

TEST(YDictionary, PairsCompareByKeyOnly) {
  Dict d = Abc();
  EXPECT_TRUE(d.Contains({"a", 100}));
  EXPECT_FALSE(d.Contains({"q", 1}));
  // The value 100 differs from the stored 1, yet the pair is removed, since only the key is
  // compared.
  EXPECT_TRUE(d.Remove(std::make_pair(std::string("a"), 100)));
  EXPECT_FALSE(d.ContainsKey("a"));
  int v = 0;
  EXPECT_TRUE(d.TryGetValue("b", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(d.TryGetValue("a", v));
  EXPECT_EQ(v, 0);
}

TEST(YDictionary, CopyToChecksTheRoomLeft) {
  Dict d = Abc();
  std::vector<std::pair<std::string, int>> out(3);
  // Three pairs from index 1 need four slots and there are three; the check comes before any
  // write, so out[1] is still empty.
  CollectionTests::ExpectArgumentError([&] { d.CopyTo(out, 1); }, "数组超出索引范围");
  EXPECT_EQ(out[1].first, "");
  d.CopyTo(out, 0);
  EXPECT_EQ(out[0], std::make_pair(std::string("a"), 1));
  EXPECT_EQ(out[2], std::make_pair(std::string("c"), 3));
  std::vector<std::pair<std::string, int>> big(5);
  // Five slots leave room enough, so it is the negative index that fails.
  EXPECT_THROW(d.CopyTo(big, -1), System::IndexOutOfRangeException);
}

TEST(YDictionary, StoredListIsReloadedAfterLoading) {
  Dict d;
  d.list = {{"x", 1}, {"y", 2}};
  // The list was filled directly, so this call must come before look-ups by key.
  d.OnAfterDeserialize();
  EXPECT_EQ(d["y"], 2);
  EXPECT_EQ(d.Keys(), (Keys{"x", "y"}));
  Dict twice;
  // A repeated key stays in the list and in Count, but the look-up gives the later value, 3.
  twice.list = {{"x", 1}, {"y", 2}, {"x", 3}};
  twice.OnAfterDeserialize();
  EXPECT_EQ(twice.Count(), 3);
  EXPECT_EQ(twice["x"], 3);
  EXPECT_EQ(twice.Keys(), (Keys{"x", "y", "x"}));
}

TEST(YDictionary, JsonStoredFormIsTheKeyValueList) {
  Dict d = Abc();
  nlohmann::json j = d;
  EXPECT_EQ(
      j.dump(),
      R"({"list":[{"_key":"a","_value":1},{"_key":"b","_value":2},{"_key":"c","_value":3}]})");
  // "y" comes first in the text and stays first, so loading does not sort.
  Dict back = nlohmann::json::parse(R"({"list":[{"_key":"y","_value":2},{"_key":"x","_value":1}]})")
                  .get<Dict>();
  EXPECT_EQ(back.Keys(), (Keys{"y", "x"}));
  EXPECT_EQ(back["x"], 1);
}

TEST(YDictionary, KeysAreSnapshots) {
  Dict d = Abc();
  auto keys = d.Keys();
  d.Add("d", 4);
  EXPECT_EQ(keys.size(), 3u);
}

TEST(YDictionary, RegistrationIsReplayOnly) {
  Dict d = Abc();
  std::vector<std::pair<std::string, int>> seen;
  auto token = d.RegisterWithInitValue([&](std::pair<std::string, int> p) { seen.push_back(p); });
  // The handler has already run once for each pair, in order; the edits below add no further
  // calls.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "a");
  EXPECT_EQ(seen[2].first, "c");
  d.Add("d", 4);
  d.Set("a", 0);
  d.Remove("b");
  d.Clear();
  EXPECT_EQ(seen.size(), 3u);
  // Registering a null handler returns the same token, so tokens do not identify a handler.
  EXPECT_EQ(token, d.Register(nullptr));
  EXPECT_NE(d.RegisterWithInitValue(nullptr), nullptr);
  d.SetValue(std::vector<std::any>{std::any(1)});
  d.UnRegisterAllEvent();
}

TEST(YDictionary, ConversionsRoundTrip) {
  Dict d = Abc();
  std::unordered_map<std::string, int> map = YDictionaryExtension::ToDictionary(d);
  EXPECT_EQ(map.size(), 3u);
  Dict back = YDictionaryExtension::ToYDictionary(map);
  // Compared by key because an unordered_map does not keep the insertion order.
  for (const auto& [key, value] : d) EXPECT_EQ(back[key], value);
  EXPECT_EQ(back.Count(), 3);
  Dict implicitly = map;
  EXPECT_EQ(implicitly["b"], 2);
  std::unordered_map<std::string, int> again = implicitly;
  EXPECT_EQ(again["c"], 3);
}
