/*
 * Checks the measuring of JSON nesting, the escaping of text for one log line, and that the
 * configuration loader turns down input nested too deeply. The last test feeds the loader extreme
 * nesting and then a shallow text, so that a limit set too low would fail as well.
 */
#include "platform/core/text_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/config.h"

namespace cs {
namespace {

TEST(TextLimitsTest, NestingDepthSkipsStringsAndHonoursEscapes) {
  struct Case {
    std::string text;
    int depth;
  };
  // In the last case the four closers have nothing to close and must not push the depth below
  // zero, so the final bracket still counts as 1.
  const Case cases[] = {
      {"", 0},
      {"42", 0},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"({"a": "[[[[{{{{"})", 1},
      {R"({"a": "quote \" then [[[["})", 1},
      {R"(["\\", [[]]])", 3},
      {"]]]][", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(TextLimitsTest, EscapeForLogKeepsEveryAnswerOnOneLine) {
  EXPECT_EQ(EscapeForLog("DE"), "DE");
  EXPECT_EQ(EscapeForLog("a\nb\r\tc\\d"), R"(a\nb\r\tc\\d)");
  // The explicit length of 8 keeps the embedded zero byte, which would otherwise end the string.
  EXPECT_EQ(EscapeForLog(std::string("\x1b[31m\x7f\0z", 8)), R"(\x1b[31m\x7f\x00z)");
  // The limit counts the characters kept; the dots come on top, 13 in all.
  EXPECT_EQ(EscapeForLog(std::string(1000, 'x'), 10), std::string(10, 'x') + "...");
}

// A configuration file nested far deeper than any real one is refused, not read into a stack
// overflow; the values read before stay.
TEST(TextLimitsTest, DeeplyNestedConfigurationIsRefusedWithoutACrash) {
  Config config;
  ASSERT_TRUE(config.LoadText(R"({"game": {"title": "City"}})"));
  std::string objects;
  for (int i = 0; i < 20000; ++i) objects += R"({"a":)";
  objects += "1";
  objects += std::string(20000, '}');
  EXPECT_FALSE(config.LoadText(objects));
  const std::string arrays = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(config.LoadText(arrays));
  EXPECT_EQ(config.GetString("game.title"), "City");
  std::string shallow = R"({"a":)";
  for (int i = 0; i < 10; ++i) shallow += R"({"b":)";
  shallow += "2" + std::string(11, '}');
  EXPECT_TRUE(config.LoadText(shallow));
}

}  // namespace
}  // namespace cs
