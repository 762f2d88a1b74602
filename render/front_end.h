#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 core context, the scene drawn
// through the main camera, every active canvas drawn with Dear ImGui, the on-screen controls,
// the test ads, a frame-time overlay (F3), and generated sound for the playing audio sources.
//
// It only reads the scene. What the player does reaches the game as input (the named touch axes
// and buttons, the keyboard axes, hardware keys) and as UI clicks, both delivered between frames
// by PumpEvents, never from inside the engine's frame.
//
//   render::FrontEnd fe;
//   if (!fe.Open(engine, {})) ...;
//   while (fe.PumpEvents()) engine.Tick();   // Tick draws through engine.renderer

#include <functional>
#include <memory>
#include <string>

namespace cs {
class Engine;
}

namespace cs::render {

struct FrontEndOptions {
  int width = 1280;
  int height = 720;
  bool mute = false;
  bool vsync = true;
  std::string title = "CitySandbox";
};

class FrontEnd {
 public:
  FrontEnd();
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Opens the window and installs the renderer into `engine` (which must outlive Close). False,
  // with the reason on stderr and in the log, when there is no display or no OpenGL 3.3.
  bool Open(Engine& engine, const FrontEndOptions& options);
  void Close();
  bool isOpen() const;

  // Reads window, keyboard and mouse events and hands the game what the player did since the
  // last frame (input states, clicks, typing). False once the window has been closed.
  bool PumpEvents();

  // Each thing the player did on the UI, the ads and the phone's dialogs, as the scenario
  // command that does the same ("click PATH", "type-text PATH TEXT", "ad-close", ...), reported
  // between frames as it reaches the game; also "reset-input" when the window loses the focus.
  // Input states (keys, sticks, pad buttons) are not reported: a recording samples them.
  std::function<void(const std::string&)> onPlayerAction;
  // F9: start or stop writing the session recording.
  std::function<void()> onRecordKey;

  // The next drawn frame is also written to `path` as a PNG.
  void RequestScreenshot(const std::string& path);
  bool screenshotWritten() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Whether a display is there to open a window on ($DISPLAY, $WAYLAND_DISPLAY, or an SDL video
// driver that needs none).
bool DisplayAvailable();

}  // namespace cs::render
