#pragma once
// One remote-configuration value with the views the services SDK offers. Every value is text
// underneath; the views convert it the way the SDK does:
//   boolean: "1", "true", "t", "yes", "y", "on" are true; "0", "false", "f", "no", "n", "off"
//            and "" are false (any case); anything else logs a warning and reads false;
//   double:  a decimal or exponent number (surrounding white space allowed); anything else,
//            including infinities and NaN, logs a warning and reads 0;
//   long:    a whole number in 64 bits; otherwise a warning and 0;
//   text:    the value as it is.
// The source says where the value came from: a key neither fetched nor given a default reads as
// a static value ("" in every view, no warning).

#include <cstdint>
#include <optional>
#include <string>

namespace cs {

enum class ValueSource { StaticValue = 0, DefaultValue = 1, RemoteValue = 2 };
const char* ToString(ValueSource s);

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string key, std::string text, ValueSource source)
      : key_(std::move(key)), text_(std::move(text)), source_(source) {}

  bool BooleanValue() const;
  double DoubleValue() const;
  int64_t LongValue() const;
  const std::string& StringValue() const { return text_; }
  ValueSource source() const { return source_; }
  const std::string& key() const { return key_; }

  // The same conversions without a default or a log line: empty when the text does not convert.
  std::optional<bool> TryBoolean() const;
  std::optional<double> TryDouble() const;
  std::optional<int64_t> TryLong() const;

 private:
  std::string key_;
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

}  // namespace cs
