#pragma once
// A text entry field with a placeholder label (a Text shown while the field is empty).
//
// set_text replaces the text (limit and content type applied) and raises onValueChanged when it
// changed. The front end and scripts type through Type() / Backspace() (only while interactable
// and active) and finish with EndEdit(), which raises onEndEdit with the final text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/text.h"

namespace cs {

class InputField : public Behaviour {
 public:
  enum class ContentType : uint8_t {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
  };

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void set_text(std::string t);
  void SetTextWithoutNotify(std::string t);

  // The placeholder label and the label that shows the text (both optional).
  Ref<Text> placeholder;
  Ref<Text> textComponent;

  // 0 = no limit. Counted in bytes of UTF-8 text (the game's names are ASCII).
  int characterLimit() const { return character_limit_; }
  void set_characterLimit(int n);
  ContentType contentType() const { return content_type_; }
  void set_contentType(ContentType t) { content_type_ = t; }
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  bool isFocused() const { return focused_; }

  // User typing: appends what the content type accepts, up to the limit. False when refused.
  bool Type(std::string_view chars);
  bool Backspace();
  // The user finished editing (enter, focus lost). Raises onEndEdit.
  bool EndEdit();
  static bool TypePath(std::string_view path, std::string_view chars, bool endEdit = true);

  // For tests: the texts raised through onEndEdit, in order.
  const std::vector<std::string>& endEditHistory() const { return end_edits_; }
  int valueChangeCount() const { return value_changes_; }

 private:
  std::string Filter(std::string_view in, size_t existing) const;
  void Apply(std::string t, bool notify);

  std::string text_;
  int character_limit_ = 0;
  ContentType content_type_ = ContentType::Standard;
  bool interactable_ = true;
  bool focused_ = false;
  std::vector<std::string> end_edits_;
  int value_changes_ = 0;
};

}  // namespace cs
