/*
 * Turns button and key writes that arrive at any moment into states that hold steady for a frame.
 * The static TouchInput and Input calls look up the current engine's InputSystem and pass each
 * read or write to one of its two sources or to its key array. A button or key write touches just
 * raw and latched; OnInput then runs StepState to work out held, down and up, which GetKey,
 * GetButton and their Down and Up forms return. Axes skip that step, so a written value reads back
 * at once.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/math/mathf.h"

namespace cs {
namespace {

// Indexed by the numeric value of KeyCode, so the order must match the enum entry for entry: A is
// 1, Alpha0 is 27.
constexpr std::string_view kKeyNames[] = {
    "None",        "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "Alpha0",
    "Alpha1",      "Alpha2",
    "Alpha3",      "Alpha4",
    "Alpha5",      "Alpha6",
    "Alpha7",      "Alpha8",
    "Alpha9",      "F1",
    "F2",          "F3",
    "F4",          "F5",
    "F6",          "F7",
    "F8",          "F9",
    "F10",         "F11",
    "F12",         "Space",
    "Return",      "Escape",
    "Backspace",   "Tab",
    "LeftShift",   "RightShift",
    "LeftControl", "RightControl",
    "LeftAlt",     "RightAlt",
    "UpArrow",     "DownArrow",
    "LeftArrow",   "RightArrow",
    "Mouse0",      "Mouse1",
};
// Compares only the counts: a key added to one list alone stops the build, but two swapped names
// would still compile.
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));

// Null while no engine is current, which is why the facade calls test the result before using it.
InputSystem* System() {
  if (!Engine::HasCurrent()) return nullptr;
  return &Engine::Current().GetSystem<InputSystem>();
}

// One step of a held state: a latched press always shows for one frame, even when it was
// released again before the step ran.
template <typename S>
void StepState(S& s) {
  // The old held value must be read before it is overwritten, since both edges come from comparing
  // it with the new one. For a tap (raw false, latched true) the first step gives held and down;
  // the second, with latched cleared, gives up.
  bool was = s.held;
  bool now = s.raw || s.latched;
  s.latched = false;
  s.held = now;
  s.down = now && !was;
  s.up = !now && was;
}

template <typename S>
void SetState(S& s, bool held) {
  // Latches only on the change from released to held, so a writer that repeats true every frame
  // makes one press. Releasing leaves latched alone, which keeps a quick press alive until the
  // next step.
  if (held && !s.raw) s.latched = true;
  s.raw = held;
}

template <typename S>
void TapState(S& s) {
  // raw is left as it is, so a tap ends by itself one step later. On a button that is already held
  // it makes no new down edge.
  s.latched = true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode k) {
  auto i = static_cast<size_t>(k);
  return i < std::size(kKeyNames) ? kKeyNames[i] : std::string_view("None");
}

KeyCode KeyCodeFromName(std::string_view name) {
  // Starts at 1 because "None" gives KeyCode::None through the final return anyway. The match is
  // exact, including case.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
  // Digits alone name the number-row keys ("1" is Alpha1).
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return KeyCode::None;
}

// ---------------------------------------------------------------- Source

float InputSystem::Source::GetAxis(std::string_view name) const {
  for (const Axis& a : axes)
    if (a.name == name) return a.value;
  return 0.0f;
}

void InputSystem::Source::SetAxis(std::string_view name, float v) {
  if (v != v) v = 0.0f;  // NaN from a broken writer reads as centred
  // The NaN test has to come first: both comparisons in Clamp are false for NaN and would let it
  // through.
  v = Mathf::Clamp(v, -1.0f, 1.0f);
  for (Axis& a : axes)
    if (a.name == name) {
      a.value = v;
      return;
    }
  // A name not seen before gets its own entry, so later reads find it.
  axes.push_back({std::string(name), v});
}

// The pointer leads into the vector, so it must not be kept past a call that may add a button.
const InputSystem::Button* InputSystem::Source::FindButton(std::string_view name) const {
  for (const Button& b : buttons)
    if (b.name == name) return &b;
  return nullptr;
}

InputSystem::Button& InputSystem::Source::GetOrAddButton(std::string_view name) {
  for (Button& b : buttons)
    if (b.name == name) return b;
  buttons.push_back({});
  buttons.back().name = std::string(name);
  return buttons.back();
}

void InputSystem::Source::SetButton(std::string_view name, bool held) {
  SetState(GetOrAddButton(name), held);
}

void InputSystem::Source::PressButton(std::string_view name) {
  TapState(GetOrAddButton(name));
}

void InputSystem::Source::Step() {
  for (Button& b : buttons) StepState(b);
}

void InputSystem::Source::Reset() {
  for (Axis& a : axes) a.value = 0.0f;
  for (Button& b : buttons) {
    // The name is moved out and back because assigning an empty Button clears it too, and lookups
    // by name would then miss. held drops outside a step, so no up edge follows.
    std::string n = std::move(b.name);
    b = {};
    b.name = std::move(n);
  }
}

// ---------------------------------------------------------------- system

InputSystem::InputSystem() {
  // The names the game reads, made up front so reads and writes never add entries mid-game.
  for (const char* n : {"Horizontal", "Vertical", "Horizontal1", "Vertical1"})
    touch_.axes.push_back({n, 0.0f});
  for (const char* n : {"Jump", "Roll", "Shoot"}) touch_.GetOrAddButton(n);
  for (const char* n : {"Horizontal", "Vertical"}) standard_.axes.push_back({n, 0.0f});
}

void InputSystem::OnInput() {
  ++input_frame_;
  touch_.Step();
  standard_.Step();
  for (Key& k : keys_) StepState(k);
}

bool InputSystem::GetKey(KeyCode k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && keys_[i].held;
}
bool InputSystem::GetKeyDown(KeyCode k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && keys_[i].down;
}
bool InputSystem::GetKeyUp(KeyCode k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && keys_[i].up;
}
bool InputSystem::KeyWritten(KeyCode k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && keys_[i].raw;
}
bool InputSystem::KeyLatched(KeyCode k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && keys_[i].latched;
}
void InputSystem::SetKey(KeyCode k, bool held) {
  auto i = static_cast<size_t>(k);
  // None is refused so that slot 0 is never pressed; an unknown name turned into None therefore
  // reads as released.
  if (k != KeyCode::None && i < keys_.size()) SetState(keys_[i], held);
}
void InputSystem::PressKey(KeyCode k) {
  auto i = static_cast<size_t>(k);
  if (k != KeyCode::None && i < keys_.size()) TapState(keys_[i]);
}

void InputSystem::ResetAll() {
  touch_.Reset();
  standard_.Reset();
  // input_frame_ is not touched, so the frame count keeps rising across a reset.
  keys_.fill({});
}

// ---------------------------------------------------------------- facades

float TouchInput::GetAxis(std::string_view name) {
  auto* s = System();
  return s ? s->touch().GetAxis(name) : 0.0f;
}
float TouchInput::GetAxisRaw(std::string_view name) {
  return GetAxis(name);
}
bool TouchInput::GetButton(std::string_view name) {
  auto* s = System();
  // An unknown name gives null and reads as not pressed; unlike SetButton, a read adds no entry.
  auto* b = s ? s->touch().FindButton(name) : nullptr;
  return b && b->held;
}
bool TouchInput::GetButtonDown(std::string_view name) {
  auto* s = System();
  auto* b = s ? s->touch().FindButton(name) : nullptr;
  return b && b->down;
}
bool TouchInput::GetButtonUp(std::string_view name) {
  auto* s = System();
  auto* b = s ? s->touch().FindButton(name) : nullptr;
  return b && b->up;
}
void TouchInput::SetAxis(std::string_view name, float value) {
  if (auto* s = System()) s->touch().SetAxis(name, value);
}
void TouchInput::SetButton(std::string_view name, bool held) {
  if (auto* s = System()) s->touch().SetButton(name, held);
}
void TouchInput::PressButton(std::string_view name) {
  if (auto* s = System()) s->touch().PressButton(name);
}

float Input::GetAxis(std::string_view name) {
  auto* s = System();
  return s ? s->standard().GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  return GetAxis(name);
}
bool Input::GetKey(KeyCode k) {
  auto* s = System();
  return s && s->GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
  auto* s = System();
  return s && s->GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  auto* s = System();
  return s && s->GetKeyUp(k);
}
void Input::SetAxis(std::string_view name, float value) {
  if (auto* s = System()) s->standard().SetAxis(name, value);
}
void Input::SetKey(KeyCode k, bool held) {
  if (auto* s = System()) s->SetKey(k, held);
}
void Input::PressKey(KeyCode k) {
  if (auto* s = System()) s->PressKey(k);
}
void Input::ResetAll() {
  if (auto* s = System()) s->ResetAll();
}

}  // namespace cs
