#pragma once
// Player input, read by name the way gameplay code expects.
//
// Two independent sources feed the game:
//   TouchInput  the on-screen controls layer: axes "Horizontal", "Vertical", "Horizontal1",
//               "Vertical1" (-1..1) and buttons "Jump", "Roll", "Shoot". Vehicles, animals and
//               the character read these.
//   Input       the engine's own hardware input: the standard keyboard/game-pad axes
//               "Horizontal" and "Vertical" (the ship and the small boat read them; the on-screen
//               controls never feed them) and hardware keys (E, R, F1, Alpha1..Alpha5 for
//               development shortcuts).
//
// The front ends and scenario scripts write through the setters at any time between frames;
// the InputSystem turns held states into edges once per frame, at the input step (after the
// fixed steps, before Update). "Down" and "Up" edges hold for exactly that one frame. A press
// and release that both happen between two frames (PressButton / PressKey, or SetButton(true)
// then SetButton(false)) still gives one frame held with the down edge, and the up edge on the
// frame after.
//
// Writers that run inside a frame should be an EngineSystem with order() below -100 writing in
// OnInput, or write between frames; a write later in the frame shows from the next frame.
//
// Axis values are levels, not edges: a value set is visible at once and stays until changed.
// Unknown axis or button names read as 0 / not pressed. Without a running engine every read
// returns 0 / false and every write is dropped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace cs {

enum class KeyCode : uint8_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Mouse0,
  Mouse1,
  Count
};

// The name used in scenario scripts and the log ("E", "F1", "Alpha1", "Space" ...).
std::string_view KeyCodeName(KeyCode k);
// KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);

// Engine service holding every input state; the static facades below reach it.
class InputSystem : public EngineSystem {
 public:
  InputSystem();
  int order() const override { return -100; }
  void OnInput() override;

  // --- one named source (touch layer or standard axes) ---
  struct Axis {
    std::string name;
    float value = 0.0f;
  };
  struct Button {
    std::string name;
    bool raw = false;      // what the writer holds now
    bool latched = false;  // pressed since the last input step, maybe already released
    bool held = false;     // state for this frame
    bool down = false;
    bool up = false;
  };
  struct Source {
    std::vector<Axis> axes;
    std::vector<Button> buttons;
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float v);
    const Button* FindButton(std::string_view name) const;
    Button& GetOrAddButton(std::string_view name);
    void SetButton(std::string_view name, bool held);
    void PressButton(std::string_view name);
    void Step();
    void Reset();
  };

  Source& touch() { return touch_; }
  Source& standard() { return standard_; }
  const Source& touch() const { return touch_; }
  const Source& standard() const { return standard_; }

  // --- hardware keys ---
  bool GetKey(KeyCode k) const;
  bool GetKeyDown(KeyCode k) const;
  bool GetKeyUp(KeyCode k) const;
  void SetKey(KeyCode k, bool held);
  void PressKey(KeyCode k);

  // What the writers hold for the key now, and whether it was pressed since the last input
  // step (a session recording reads these between frames).
  bool KeyWritten(KeyCode k) const;
  bool KeyLatched(KeyCode k) const;

  // Everything released and centred at once (no edges are produced).
  void ResetAll();
  // Frames that have passed the input step; edges belong to the frame of this count.
  uint64_t inputFrame() const { return input_frame_; }

 private:
  struct Key {
    bool raw = false, latched = false, held = false, down = false, up = false;
  };
  Source touch_;
  Source standard_;
  std::array<Key, static_cast<size_t>(KeyCode::Count)> keys_{};
  uint64_t input_frame_ = 0;
};

// The on-screen controls layer, read by name.
class TouchInput {
 public:
  static float GetAxis(std::string_view name);
  // The same value: the touch layer does no smoothing.
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  // Writers: the front ends (on-screen joystick, keyboard mapping) and scenario scripts.
  static void SetAxis(std::string_view name, float value);  // clamped to -1..1
  static void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }
  static void SetButton(std::string_view name, bool held);
  static void PressButton(std::string_view name);  // a one-frame tap
};

// The engine's hardware input: standard axes and keys.
class Input {
 public:
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);

  static void SetAxis(std::string_view name, float value);  // clamped to -1..1
  static void SetKey(KeyCode k, bool held);
  static void PressKey(KeyCode k);  // a one-frame tap
  static void ResetAll();
};

}  // namespace cs
