// The program's flags as its user meets them: a size the game cannot show says what is wrong with
// it, and flags that work together are taken together.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/ballgame/Program.h"

namespace {

// The error the flags give (empty when they are taken), with `options` filled in.
std::string Parse(std::vector<std::string> args, Ballgame::Options& options) {
  CLI::App app;
  Ballgame::AddOptions(app, options);
  try {
    std::reverse(args.begin(), args.end());  // CLI11 takes the words last first
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  return {};
}

TEST(ProgramOptionsTest, ASizeTheGameCannotShowSaysWhy) {
  const struct {
    const char* size;
    const char* error;  // empty: taken
  } cases[] = {
      {"540x960", ""},
      {"180x320", ""},
      {"8192x8192", ""},
      {"0x0", "0x0 is no size the game can show: it must be from 180x320 to 8192x8192 pixels"},
      {"179x960", "it must be from 180x320"},
      {"540x319", "it must be from 180x320"},
      {"540x8193", "it must be from 180x320"},
      {"-540x960", "it must be from 180x320"},
      {"540", "expected WxH, e.g. 540x960"},
      {"540x960x2", "expected WxH, e.g. 540x960"},
      {"wide", "expected WxH, e.g. 540x960"},
  };
  for (const auto& c : cases) {
    Ballgame::Options options;
    const std::string error = Parse({"--size", c.size}, options);
    if (*c.error == '\0')
      EXPECT_EQ(error, "") << c.size;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << c.size << " -> " << error;
  }
}

TEST(ProgramOptionsTest, TheLastFrameAndEveryScreenCanBothBePictured) {
  Ballgame::Options options;
  EXPECT_EQ(Parse({"--screenshot", "last.png", "--screenshots", "screens"}, options), "");
  EXPECT_EQ(options.screenshot, "last.png");
  EXPECT_EQ(options.screenshots, "screens");
}

}  // namespace
