/*
 * Exercises the reading and writing of JSON texts whose outermost value is an array of simple
 * items. TryFromJson answers refused text with an empty optional while FromJson turns it into an
 * empty vector, so only the first can tell bad text from "[]". The engine fixture supplies the
 * captured log in which the warnings are looked up.
 */
#include "services/json_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace cs {
namespace {

using Strings = std::vector<std::string>;

class JsonHelperTest : public test::EngineFixture {};

TEST_F(JsonHelperTest, ReadsABareArrayOfTexts) {
  struct Case {
    const char* text;
    Strings expected;
  };
  for (const Case& k :
       {Case{R"(["a","b"])", {"a", "b"}}, Case{R"( [ "5d41c8a9", "x y" ] )", {"5d41c8a9", "x y"}},
        Case{"[]", {}}, Case{R"(["caf\u00e9", "quote\"d"])", {"caf\xc3\xa9", "quote\"d"}}}) {
    SCOPED_TRACE(k.text);
    auto r = JsonHelper::TryFromJson<std::string>(k.text);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, k.expected);
  }
}

TEST_F(JsonHelperTest, TextThatIsNotAnArrayGivesNothingAndAWarning) {
  // The object holding an "array" member is refused as well: the outermost value itself has to be
  // the array.
  for (const char* text : {"", "null", "not json", R"("a")", "{}", R"({"array": ["a"]})", "[\"a\"",
                           "[1]] , \"x\": [2", "5"}) {
    SCOPED_TRACE(text);
    // Cleared for each text, so the warning must come from this one and not from an earlier case.
    log.Clear();
    EXPECT_FALSE(JsonHelper::TryFromJson<std::string>(text).has_value());
    EXPECT_TRUE(JsonHelper::FromJson<std::string>(text).empty());
    EXPECT_TRUE(log.Contains("JsonHelper:"));
  }
}

TEST_F(JsonHelperTest, ItemsOfAnotherTypeAreSkipped) {
  auto r = JsonHelper::TryFromJson<std::string>(R"(["a", 5, null, ["b"], "c"])");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (Strings{"a", "c"}));
  EXPECT_TRUE(log.Contains("3 array item(s) of another type were skipped"));

  // 3.9 is cut to 3, not rounded to 4. 4e9 lies beyond the largest 32-bit int, 2147483647, and is
  // skipped just like the quoted 5.
  EXPECT_EQ(JsonHelper::FromJson<int>("[1, -2, 3.9, 4e9, \"5\"]"), (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(JsonHelper::FromJson<bool>("[true, 0, false]"), (std::vector<bool>{true, false}));
  EXPECT_EQ(JsonHelper::FromJson<double>("[0.5, -2]"), (std::vector<double>{0.5, -2.0}));
  EXPECT_FALSE(JsonHelper::TryFromJson<double>("[0.5, 1e400]").has_value())
      << "a number beyond a double is malformed text";
}

TEST_F(JsonHelperTest, DeepOrHugeTextIsRefusedBeforeParsing) {
  std::string deep(100, '[');
  // With 100 closing brackets the text is well-formed JSON, so its depth is the reason for the
  // refusal.
  deep += std::string(100, ']');
  EXPECT_FALSE(JsonHelper::TryFromJson<std::string>(deep).has_value());
  std::string nestedInText = "[\"" + std::string(100, '[') + "\"]";
  EXPECT_EQ(JsonHelper::FromJson<std::string>(nestedInText), Strings{std::string(100, '[')})
      << "brackets inside a text do not count";
  // The brackets and quotes add four bytes to kMaxBytes, which puts the text just over the limit.
  std::string huge = "[\"" + std::string(JsonHelper::kMaxBytes, 'x') + "\"]";
  EXPECT_FALSE(JsonHelper::TryFromJson<std::string>(huge).has_value());
}

TEST_F(JsonHelperTest, WritesWhatItReads) {
  Strings ids = {"a", "b\"c", ""};
  std::string text = JsonHelper::ToJson(ids);
  EXPECT_EQ(text, R"(["a","b\"c",""])");
  EXPECT_EQ(JsonHelper::FromJson<std::string>(text), ids);
}

}  // namespace
}  // namespace cs
