#pragma once
// The global listener: a master volume (0..1) over everything audible, and a global pause.
// Stored with the running engine's AudioSystem, so each engine (each test) starts at volume 1.

namespace cs {

class AudioListener {
 public:
  static float volume();
  static void set_volume(float v);  // clamped to 0..1
  static bool pause();
  static void set_pause(bool on);
};

}  // namespace cs
