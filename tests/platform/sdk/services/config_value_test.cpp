// The boolean, number and text views of a remote value, and the remote document's conversion of
// JSON members to value texts.
#include "platform/sdk/services/config_value.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/log.h"
#include "platform/sdk/services/remote_document.h"

namespace cs {
namespace {

// An empty optional means that the text has no reading in that view.
struct ViewCase {
  const char* text;
  std::optional<bool> boolean;
  std::optional<double> number;
  std::optional<int64_t> whole;
};

TEST(ConfigValueTest, ViewsConvertTextAsTheServiceDoes) {
  // Only "1" and "0" convert in all three views. "1e3" is the number 1000 but not a whole value,
  // because the whole view does not take exponents. 9223372036854775808 is 2^63, one more than
  // int64_t can hold, so it reads as a double only. Empty text is false yet not a number.
  const ViewCase cases[] = {
      {"true", true, {}, {}},
      {"TRUE", true, {}, {}},
      {"yes", true, {}, {}},
      {"Y", true, {}, {}},
      {"on", true, {}, {}},
      {"1", true, 1.0, 1},
      {"false", false, {}, {}},
      {"off", false, {}, {}},
      {"n", false, {}, {}},
      {"0", false, 0.0, 0},
      {"", false, {}, {}},
      {"45.9", {}, 45.9, {}},
      {" 12 ", {}, 12.0, 12},
      {"-3", {}, -3.0, -3},
      {"+7", {}, 7.0, 7},
      {"1e3", {}, 1000.0, {}},
      {"2", {}, 2.0, 2},
      {"truee", {}, {}, {}},
      {"0x10", {}, {}, {}},
      {"nan", {}, {}, {}},
      {"inf", {}, {}, {}},
      {"1e999", {}, {}, {}},
      {"12abc", {}, {}, {}},
      {"9223372036854775808", {}, 9223372036854775808.0, {}},
      {"[\"a\",\"b\"]", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigValue v("key", c.text, ValueSource::RemoteValue);
    EXPECT_EQ(v.TryBoolean(), c.boolean);
    EXPECT_EQ(v.TryDouble(), c.number);
    EXPECT_EQ(v.TryLong(), c.whole);
    EXPECT_EQ(v.StringValue(), c.text);
  }
}

TEST(ConfigValueTest, AFailedConversionWarnsAndReadsTheDefault) {
  Log::SetConsole(false);
  LogCapture log;
  ConfigValue v("Inter_timer_ad", "soon", ValueSource::RemoteValue);
  EXPECT_FALSE(v.BooleanValue());
  EXPECT_EQ(v.DoubleValue(), 0.0);
  EXPECT_EQ(v.LongValue(), 0);
  // One warning for each of the three views that failed to convert "soon".
  EXPECT_EQ(log.Count("of 'Inter_timer_ad' is not"), 3);

  // A key that nobody set is not an error.
  log.Clear();
  ConfigValue absent("absent", "", ValueSource::StaticValue);
  EXPECT_FALSE(absent.BooleanValue());
  EXPECT_EQ(absent.DoubleValue(), 0.0);
  EXPECT_EQ(absent.LongValue(), 0);
  EXPECT_EQ(absent.StringValue(), "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(RemoteDocumentTest, MembersBecomeTheirText) {
  auto v = ParseRemoteDocument(
      R"({"s": "text", "n": 45.9, "i": 12, "b": false, "z": null, "a": ["x", 1], "o": {"k": true},
          "u": "caf\u00e9"})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->at("s"), "text");
  EXPECT_EQ(v->at("n"), "45.9");
  EXPECT_EQ(v->at("i"), "12");
  EXPECT_EQ(v->at("b"), "false");
  EXPECT_EQ(v->at("z"), "null");
  EXPECT_EQ(v->at("a"), R"(["x",1])");
  EXPECT_EQ(v->at("o"), R"({"k":true})");
  EXPECT_EQ(v->at("u"), "caf\xC3\xA9");

  std::string why;
  EXPECT_FALSE(ParseRemoteDocument(std::string(kMaxRemoteDocumentBytes + 1, ' '), &why));
  // A document of spaces would fail to parse anyway, so the reason is checked to show that the
  // size, one byte over the limit, was the cause.
  EXPECT_NE(why.find("larger"), std::string::npos);
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(ParseRemoteDocument("{\"a\": \"" + std::string(500, '[') + "\"}"));
}

}  // namespace
}  // namespace cs
