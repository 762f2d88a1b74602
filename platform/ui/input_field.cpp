/*
 * Holds the text of an entry field and decides which bytes may enter it. Assigned and typed text
 * both pass through Filter, are cut to the limit and end in Apply, the one place that stores the
 * text, updates the label and notifies. Typing appends to the text and sets focus; EndEdit clears
 * focus, records the final text and raises onEndEdit.
 */
#include "platform/ui/input_field.h"

#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace cs {

void InputField::set_characterLimit(int n) {
  character_limit_ = n < 0 ? 0 : n;
  if (character_limit_ > 0 && static_cast<int>(text_.size()) > character_limit_)
    Apply(text_.substr(0, static_cast<size_t>(character_limit_)), true);
}

// What of `in` the content type accepts, after `existing` bytes already in the field.
std::string InputField::Filter(std::string_view in, size_t existing) const {
  std::string out;
  out.reserve(in.size());
  // A dot already in text_ counts only when appending; with existing == 0 the old text is being
  // replaced.
  bool hasDot = content_type_ == ContentType::DecimalNumber &&
                text_.find('.') != std::string::npos && existing > 0;
  for (char ch : in) {
    auto c = static_cast<unsigned char>(ch);
    // The position counts accepted bytes only, so for an integer field "a-5" becomes "-5" and
    // "1-2" becomes "12".
    size_t pos = existing + out.size();
    bool ok = true;
    switch (content_type_) {
      case ContentType::IntegerNumber:
        ok = std::isdigit(c) || (ch == '-' && pos == 0);
        break;
      case ContentType::DecimalNumber:
        ok = std::isdigit(c) || (ch == '-' && pos == 0) || (ch == '.' && !hasDot);
        if (ch == '.') hasDot = true;
        break;
      case ContentType::Pin:
        ok = std::isdigit(c);
        break;
      case ContentType::Alphanumeric:
        ok = std::isalnum(c);
        break;
      case ContentType::Name:
        ok = std::isalpha(c) || ch == ' ' || ch == '\'' || ch == '-' || c >= 0x80;
        break;
      case ContentType::EmailAddress:
        ok = std::isalnum(c) ||
             std::string_view("@.!#$%&'*+-/=?^_`{|}~").find(ch) != std::string_view::npos;
        break;
      default:
        ok = ch != '\n' && ch != '\r';
        break;
    }
    if (ok) out.push_back(ch);
  }
  return out;
}

void InputField::Apply(std::string t, bool notify) {
  if (t == text_) return;
  text_ = std::move(t);
  if (textComponent) textComponent->set_text(text_);
  if (notify) {
    ++value_changes_;
    onValueChanged.Invoke(text_);
  }
}

void InputField::set_text(std::string t) {
  std::string f = Filter(t, 0);
  // Cut after filtering, so rejected characters use no room: an integer field with limit 3 turns
  // "1a2b3" into "123".
  if (character_limit_ > 0 && static_cast<int>(f.size()) > character_limit_)
    f.resize(static_cast<size_t>(character_limit_));
  Apply(std::move(f), true);
}

void InputField::SetTextWithoutNotify(std::string t) {
  std::string f = Filter(t, 0);
  if (character_limit_ > 0 && static_cast<int>(f.size()) > character_limit_)
    f.resize(static_cast<size_t>(character_limit_));
  Apply(std::move(f), false);
}

bool InputField::Type(std::string_view chars) {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  focused_ = true;
  std::string add = Filter(chars, text_.size());
  if (character_limit_ > 0) {
    // Limit 8 with 6 bytes present leaves room for 2, so only the first 2 accepted bytes go in.
    size_t room = text_.size() >= static_cast<size_t>(character_limit_)
                      ? 0
                      : static_cast<size_t>(character_limit_) - text_.size();
    if (add.size() > room) add.resize(room);
  }
  // Empty input counts as success; input that adds nothing is a refusal, though the field has
  // already taken focus.
  if (add.empty()) return chars.empty();
  Apply(text_ + add, true);
  return true;
}

bool InputField::Backspace() {
  if (!interactable_ || !isActiveAndEnabled() || text_.empty()) return false;
  focused_ = true;
  std::string t = text_;
  t.pop_back();
  Apply(std::move(t), true);
  return true;
}

bool InputField::EndEdit() {
  if (!isActiveAndEnabled()) return false;
  focused_ = false;
  end_edits_.push_back(text_);
  onEndEdit.Invoke(text_);
  return true;
}

bool InputField::TypePath(std::string_view path, std::string_view chars, bool endEdit) {
  GameObject* go = Engine::HasCurrent() ? GameObject::Find(path) : nullptr;
  InputField* f = go ? go->GetComponent<InputField>() : nullptr;
  if (!f) {
    Log::Warning("UI: no input field at '" + std::string(path) + "'");
    return false;
  }
  bool ok = f->Type(chars);
  // EndEdit is called even when the typing was refused, and its own result is dropped.
  if (endEdit) f->EndEdit();
  return ok;
}

}  // namespace cs
