/*
 * Runs the game's window with SDL, OpenGL and Dear ImGui. Open builds the window, context, fonts,
 * scene renderer and sound, then hands the engine a callback that draws a frame. PumpEvents turns
 * SDL events into key, axis, pointer and finger state, which Render passes to the UI. What the
 * player does on the UI is queued rather than applied at once, and PumpEvents empties that queue
 * at its end, so the game changes between frames. Close takes things down in reverse order of
 * dependence and also cleans up after a failed Open.
 */
#include "render/front_end.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/system_notice.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/visibility_system.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "render/audio_output.h"
#include "render/game_pad.h"
#include "render/gl.h"
#include "render/scene_renderer.h"
#include "render/sdk_overlay.h"
#include "render/ui_drawer.h"
#include "render/ui_font.h"

namespace cs::render {
namespace {

// Notices the player must see (progress not saved, an unusable data folder), on top of
// everything, in a red strip across the top of the screen.
void DrawSystemNotices(Vector2 screen) {
  const std::vector<std::string> notices = SystemNotice::All();
  if (notices.empty()) return;
  // The foreground list is drawn over all ImGui windows, so an open dialog cannot hide a notice.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const float line = ImGui::GetTextLineHeightWithSpacing();
  // The extra 12 pixels are 6 above and 6 below the text: two notices at 20 pixels a line make a
  // strip of 52.
  const float height = line * static_cast<float>(notices.size()) + 12.0f;
  draw->AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, height), IM_COL32(150, 20, 20, 230));
  float y = 6.0f;
  for (const std::string& text : notices) {
    draw->AddText(ImVec2(12.0f, y), IM_COL32(255, 255, 255, 255), text.c_str());
    y += line;
  }
}

// Letters, digits and F keys are mapped by offset, so KeyCode must keep each of those runs
// consecutive and in order: SDLK_c is two past SDLK_a and becomes A + 2. Keys without a
// counterpart give None, which PumpEvents drops.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

}  // namespace

// Judges from the environment alone, without starting SDL, so true does not promise that a window
// will open. A driver named for SDL counts even with no display set, and a variable that is set
// but empty counts as unset.
bool DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// State that lasts from frame to frame. PumpEvents writes the pointer and fingers, Render shows
// them to the UI, and the UI's answers come back through `actions`. A null window means closed.
struct FrontEnd::Impl {
  Engine* engine = nullptr;
  FrontEndOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false;
  bool closed = false;
  int width = 0, height = 0;
  std::unique_ptr<SceneRenderer> scene;
  UiDrawer ui;
  SdkOverlay sdk;
  AudioOutput audio;
  GamePads pads;
  ActionQueue actions;
  ImFont* font = nullptr;

  // Keyboard-driven values last written, so a held on-screen stick is not overwritten every
  // frame by keys nobody is pressing.
  float keyAxes[4] = {0, 0, 0, 0};
  // Last values sent to Input, kept apart from keyAxes because those go to TouchInput.
  float stdAxes[2] = {0, 0};
  bool keyButtons[3] = {false, false, false};
  // True from a left press on the world until that button is released; it stands in for the F key.
  bool mouseShoot = false;
  bool rightDrag = false;
  // Right-drag movement of the current pump only; PumpEvents zeroes it before reading events.
  float mouseLook[2] = {0, 0};
  PointerState pointer;
  // The button's state at the last pump, from which press and release are worked out.
  bool leftWasDown = false;
  // Fingers on a touch screen, by SDL's id: where each is, and whether it went down or up since
  // the last frame. The UI sees the mouse first, then the fingers.
  struct Finger {
    PointerState state;
    // A lifted finger stays in the map until Render has shown its release to the UI once.
    bool up = false;
  };
  std::map<SDL_FingerID, Finger> fingers;
  // Only ever counts up, so a later finger is not taken for an earlier one even if SDL reuses its
  // id.
  int nextFingerId = 1;
  std::vector<PointerState> Pointers() const;

  bool overlay = false;
  // The latest frame intervals in milliseconds, at most 120, oldest first.
  std::vector<float> frameMs;
  // What drawing itself costs (scene, UI, read-back, swap), for the overlay and the closing line.
  double drawMsTotal = 0.0, drawMsWorst = 0.0, drawMsLast = 0.0;
  long long framesDrawn = 0;
  std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();

  std::string screenshotPath;
  bool screenshotDone = false;

  void Render();
  void DrawOverlay();
  void WriteScreenshot();
  void FeedKeyboard();
};

FrontEnd::FrontEnd() : impl_(std::make_unique<Impl>()) {}
FrontEnd::~FrontEnd() {
  Close();
}

bool FrontEnd::isOpen() const {
  return impl_->window != nullptr;
}
bool FrontEnd::screenshotWritten() const {
  return impl_->screenshotDone;
}
// Only notes the wish; the next Render that finds a path and no finished shot writes the file.
void FrontEnd::RequestScreenshot(const std::string& path) {
  impl_->screenshotPath = path;
  impl_->screenshotDone = false;
}

bool FrontEnd::Open(Engine& engine, const FrontEndOptions& options) {
  Impl& m = *impl_;
  // A bare pointer: the engine must live until Close, which clears the callback through it.
  m.engine = &engine;
  m.options = options;
  // Fingers are read as fingers (several at once), not turned into one mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "city-sandbox: cannot open a window: %s\n", SDL_GetError());
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) {
    std::fprintf(stderr, "city-sandbox: cannot open a window: %s\n", SDL_GetError());
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    // Close calls SDL_Quit only when there is a window, so this path has to do it itself.
    SDL_Quit();
    return false;
  }
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) {
    std::fprintf(stderr, "city-sandbox: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    Log::Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.gl);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // glGetString needs a current context and may return null, hence the "?" below.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("OpenGL: ") + (renderer ? renderer : "?") + ", " +
            (version ? version : "?"));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its own settings file into the working directory.
  io.IniFilename = nullptr;
  ImGui::StyleColorsDark();
  std::string fontPath = UiFontPath();
  std::vector<ImFont*> fonts;
  // The same face is loaded at four sizes, so large text need not be stretched from small glyphs.
  // A size that fails to load is left out.
  if (!fontPath.empty())
    for (float px : {18.0f, 32.0f, 56.0f, 96.0f})
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), px)) fonts.push_back(f);
  // Guarantees at least one font, which front() below depends on.
  if (fonts.empty()) fonts.push_back(io.Fonts->AddFontDefault());
  m.font = fonts.front();
  io.FontDefault = m.font;
  m.ui.SetFonts(fonts);
  ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // Set once both backends are up; Close uses it to decide whether there is anything to shut down.
  m.imgui = true;

  m.scene = std::make_unique<SceneRenderer>();
  if (!m.scene->Init()) {
    std::fprintf(stderr, "city-sandbox: the scene shader failed; see the log\n");
    Close();
    return false;
  }
  // The result is ignored on purpose of the flow: without a device the game goes on silently.
  if (!options.mute) m.audio.Open();
  m.pads.Open();
  // Gives Render a size even if it runs before the first PumpEvents.
  SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
  // The callback holds a raw pointer to Impl, which stays put on the heap; Close must remove the
  // callback before Impl is destroyed.
  Impl* self = impl_.get();
  engine.renderer = [self] { self->Render(); };
  return true;
}

// The ImGui, context and window steps each test their own flag or handle, so this serves an Open
// that stopped halfway as well as a second call from the destructor.
void FrontEnd::Close() {
  Impl& m = *impl_;
  if (m.framesDrawn > 0) {
    Log::Info("drew " + std::to_string(m.framesDrawn) +
              " frames: " + std::to_string(m.drawMsTotal / static_cast<double>(m.framesDrawn)) +
              " ms each on average, worst " + std::to_string(m.drawMsWorst) + " ms");
    // Keeps a second Close from logging the totals again.
    m.framesDrawn = 0;
  }
  // Comes before the teardown, so the engine can no longer call Render on parts that are going
  // away.
  if (m.engine) m.engine->renderer = nullptr;
  m.audio.Close();
  m.pads.Close();
  if (m.imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    m.imgui = false;
  }
  m.scene.reset();  // its buffers belong to the context
  if (m.gl) {
    SDL_GL_DeleteContext(m.gl);
    m.gl = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    // Tied to the window so that it answers a successful SDL_Init just once.
    SDL_Quit();
  }
  m.engine = nullptr;
}

// Reads which keys are held now, rather than the events, and sends on only what differs from the
// last values sent. It needs the event loop to have run first, because that is what refreshes
// SDL's key table.
void FrontEnd::Impl::FeedKeyboard() {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  bool typing = ui.focusedField() != nullptr || sdk.wantsText();
  // While text is being typed every key reads as up, so a W held when a field gains focus sends a
  // zero axis instead of walking on. Scancodes name positions, so WASD keeps its shape on other
  // keyboard layouts.
  auto key = [&](SDL_Scancode s) { return !typing && k[s]; };
  // Opposite keys cancel out: D and A together give 0.
  float h = (key(SDL_SCANCODE_D) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_A) ? 1.0f : 0.0f);
  float v = (key(SDL_SCANCODE_W) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_S) ? 1.0f : 0.0f);
  float h1 = (key(SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
  float v1 = (key(SDL_SCANCODE_UP) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_DOWN) ? 1.0f : 0.0f);
  // Mouse movement adds to the arrow keys, then the sum is held to one full deflection: right
  // arrow plus a drag of 0.5 stays 1.
  if (rightDrag) {
    h1 = std::clamp(h1 + mouseLook[0], -1.0f, 1.0f);
    v1 = std::clamp(v1 + mouseLook[1], -1.0f, 1.0f);
  }
  const float values[4] = {h, v, h1, v1};
  const char* names[4] = {"Horizontal", "Vertical", "Horizontal1", "Vertical1"};
  for (int i = 0; i < 4; ++i) {
    if (values[i] != keyAxes[i]) {
      TouchInput::SetAxis(names[i], values[i]);
      keyAxes[i] = values[i];
    }
  }
  // The standard axes (the ship and the jet boat read these, whoever the player is) follow
  // I J K L, or a game pad's stick where those keys are idle; WASD stays the player's own.
  float kh = (key(SDL_SCANCODE_L) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_J) ? 1.0f : 0.0f);
  float kv = (key(SDL_SCANCODE_I) ? 1.0f : 0.0f) - (key(SDL_SCANCODE_K) ? 1.0f : 0.0f);
  float padH = 0.0f, padV = 0.0f;
  // Skipped while typing, which leaves the pad at zero like the keys.
  if (!typing) pads.Read(padH, padV);
  // Each axis chooses for itself: with L held and the stick pushed up, horizontal comes from the
  // key and vertical from the pad.
  float sh = kh != 0.0f ? kh : padH;
  float sv = kv != 0.0f ? kv : padV;
  if (sh != stdAxes[0]) Input::SetAxis("Horizontal", stdAxes[0] = sh);
  if (sv != stdAxes[1]) Input::SetAxis("Vertical", stdAxes[1] = sv);

  // Shoot has two sources, so its release goes out only when both F and the mouse have let go.
  const bool buttons[3] = {key(SDL_SCANCODE_SPACE), key(SDL_SCANCODE_H),
                           key(SDL_SCANCODE_F) || mouseShoot};
  const char* buttonNames[3] = {"Jump", "Roll", "Shoot"};
  for (int i = 0; i < 3; ++i)
    if (buttons[i] != keyButtons[i]) {
      TouchInput::SetButton(buttonNames[i], buttons[i]);
      keyButtons[i] = buttons[i];
    }
}

// Meant to run between engine frames: it drains SDL's events, works out the pointer, feeds held
// keys and then runs the queued UI actions. The result is false without a window or once closing
// was asked for.
bool FrontEnd::PumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return false;
  m.mouseLook[0] = m.mouseLook[1] = 0.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // ImGui and the pads see each event before the switch, whatever the game then does with it.
    ImGui_ImplSDL2_ProcessEvent(&e);
    m.pads.HandleEvent(e);
    switch (e.type) {
      case SDL_QUIT:
        m.closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.closed = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys released while the window is away would otherwise stay held.
          Input::ResetAll();
          if (onPlayerAction) onPlayerAction("reset-input");
          // With the remembered values at zero, a key still held at the next FeedKeyboard counts
          // as a change and is sent again.
          for (float& a : m.keyAxes) a = 0.0f;
          m.stdAxes[0] = m.stdAxes[1] = 0.0f;
          for (bool& b : m.keyButtons) b = false;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (m.sdk.wantsText()) break;  // the dialog's own text field has the keyboard
        // A focused field swallows key presses only. Releases fall through to SetKey, so a key
        // held before the field gained focus does not stay down in the game.
        if (InputField* f = m.ui.focusedField(); f && down) {
          // The action runs after the event loop, when the field may be gone, so it keeps a Ref
          // and looks again. A false result also keeps the action from being reported to
          // onPlayerAction.
          Ref<InputField> ref(f);
          if (e.key.keysym.sym == SDLK_BACKSPACE) {
            m.actions.push_back({[ref] {
                                   InputField* g = ref.get();
                                   return g && g->Backspace();
                                 },
                                 "backspace " + ScriptWord(ObjectPath(f->gameObject()))});
          } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                     e.key.keysym.sym == SDLK_ESCAPE) {
            m.ui.ClearFocus(m.actions);
          }
          break;
        }
        // Ignoring repeats stops the overlay from flickering while F3 is held. Unlike F9, the key
        // still goes on to the game.
        if (down && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) m.overlay = !m.overlay;
        if (e.key.keysym.sym == SDLK_F9) {
          // The recording's own key never reaches the game (nor the recording).
          if (down && !e.key.repeat && onRecordKey) onRecordKey();
          break;
        }
        KeyCode kc = MapKey(e.key.keysym.sym);
        if (kc != KeyCode::None && !e.key.repeat) Input::SetKey(kc, down);
        break;
      }
      case SDL_TEXTINPUT:
        // Characters come from this event, not from key presses, because SDL has already applied
        // layout, shift and input method.
        if (InputField* f = m.ui.focusedField()) {
          Ref<InputField> ref(f);
          // Copied, since the next poll overwrites the event before the action runs.
          std::string text = e.text.text;
          m.actions.push_back(
              {[ref, text] {
                 InputField* g = ref.get();
                 return g && g->Type(text);
               },
               "type-text " + ScriptWord(ObjectPath(f->gameObject())) + " " + ScriptWord(text)});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_RIGHT) {
          m.rightDrag = true;
          Input::SetKey(KeyCode::Mouse1, true);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_RIGHT) {
          m.rightDrag = false;
          Input::SetKey(KeyCode::Mouse1, false);
        }
        // Only a press that counted as a shot sent Mouse0 down, so only that one needs its
        // release.
        if (e.button.button == SDL_BUTTON_LEFT && m.mouseShoot) {
          m.mouseShoot = false;
          Input::SetKey(KeyCode::Mouse0, false);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 0, wh = 0;
        // SDL gives finger positions as fractions of the window: 0.5 across a 1920-pixel drawable
        // is 960.
        SDL_GL_GetDrawableSize(m.window, &ww, &wh);
        // Finds the finger's entry or makes one; only a new entry takes the next id.
        auto [it, fresh] = m.fingers.try_emplace(e.tfinger.fingerId);
        Impl::Finger& f = it->second;
        if (fresh) f.state.id = m.nextFingerId++;
        f.state.position = {e.tfinger.x * static_cast<float>(ww),
                            e.tfinger.y * static_cast<float>(wh)};
        if (e.type == SDL_FINGERDOWN) {
          // Stays set until Render clears it, so a tap that starts and ends within one pump still
          // reaches the UI, as pressed and released together.
          f.state.pressed = true;
          f.state.down = true;
        }
        if (e.type == SDL_FINGERUP) f.up = true;
        break;
      }
      case SDL_MOUSEMOTION:
        if (m.rightDrag) {
          // Twelve pixels in one pump make a full deflection and six make half. Vertical is
          // subtracted because SDL's y grows downwards.
          m.mouseLook[0] += static_cast<float>(e.motion.xrel) / 12.0f;
          m.mouseLook[1] -= static_cast<float>(e.motion.yrel) / 12.0f;
        }
        break;
      default:
        break;
    }
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m.window, &ww, &wh);
  SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
  int mx = 0, my = 0;
  Uint32 buttons = SDL_GetMouseState(&mx, &my);
  // The mouse is reported in window units, drawing is in pixels: in an 800-wide window with a
  // 1600-wide drawable, x 100 becomes 200. A zero size falls back to 1 to avoid dividing by it.
  float sx = ww > 0 ? static_cast<float>(m.width) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(m.height) / static_cast<float>(wh) : 1.0f;
  bool left = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
  m.pointer.position = {static_cast<float>(mx) * sx, static_cast<float>(my) * sy};
  // Press and release each hold for one pump, as the difference from the button's last state.
  m.pointer.pressed = left && !m.leftWasDown;
  m.pointer.released = !left && m.leftWasDown;
  m.pointer.down = left;
  m.leftWasDown = left;
  // A press on the world, not on a control, is a shot.
  if (m.pointer.pressed && !m.ui.pointerOverControl() && !m.sdk.capturesPointer() &&
      !ImGui::GetIO().WantCaptureMouse) {
    m.mouseShoot = true;
    Input::SetKey(KeyCode::Mouse0, true);
  }
  // Text events are wanted only while something is being edited, and the switch is made only when
  // that changes.
  if (m.ui.focusedField() || m.sdk.wantsText()) {
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  } else if (SDL_IsTextInputActive()) {
    SDL_StopTextInput();
  }
  // Must follow the shot test above, so that a click reaches Shoot in this same pump.
  m.FeedKeyboard();

  // What the player did on the UI during the last frame reaches the game now, between frames.
  ActionQueue run;
  // Swapped out first, so an action may queue another without disturbing this loop; the new one
  // waits for the next pump.
  run.swap(m.actions);
  for (auto& a : run)
    if (a() && !a.record.empty() && onPlayerAction) onPlayerAction(a.record);

  if (m.engine) {
    auto& vis = m.engine->GetSystem<VisibilitySystem>();
    vis.drawing = true;
    // A window of zero height keeps the last aspect instead of dividing by zero.
    if (m.height > 0) vis.screenAspect = static_cast<float>(m.width) / static_cast<float>(m.height);
  }
  return !m.closed;
}

// Works on copies: a lifted finger is shown as up and released here while its stored state stays
// as it was.
std::vector<PointerState> FrontEnd::Impl::Pointers() const {
  std::vector<PointerState> out;
  out.push_back(pointer);
  for (const auto& [id, f] : fingers) {
    PointerState p = f.state;
    if (f.up) {
      p.down = false;
      p.released = true;
    }
    out.push_back(p);
  }
  return out;
}

// The engine calls this through its renderer callback. The scene is drawn first, the UI is
// recorded through ImGui on top of it, and both appear at the swap.
void FrontEnd::Impl::Render() {
  if (!window || !engine) return;
  auto now = std::chrono::steady_clock::now();
  float ms = std::chrono::duration<float, std::milli>(now - lastFrame).count();
  lastFrame = now;
  frameMs.push_back(ms);
  // Drops the oldest, so the overlay covers the last 120 frames, two seconds at 60 a second.
  if (frameMs.size() > 120) frameMs.erase(frameMs.begin());

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The UI is laid out in drawable pixels.
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  // The SDL backend has just filled in the size in window units, so these values must be set after
  // it and before ImGui::NewFrame reads them.
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.MousePos = ImVec2(pointer.position.x, pointer.position.y);
  ImGui::NewFrame();

  auto* vis = engine->FindSystem<VisibilitySystem>();
  scene->Draw(vis, Camera::main(), width, height);
  Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
  // While an ad or a system dialog covers the screen, the game's UI sees no pointer.
  std::vector<PointerState> uiPointers = Pointers();
  // The pointer is moved off the screen with its button up, but a release is passed on, so a
  // control held when the dialog appeared can still let go.
  if (sdk.capturesPointer())
    for (PointerState& p : uiPointers)
      p = PointerState{p.id, {-1.0f, -1.0f}, false, false, p.released};
  ui.Draw(*engine, screen, uiPointers, actions);
  // Fingers lifted this frame are gone now; the others are no longer new.
  for (auto it = fingers.begin(); it != fingers.end();) {
    // Cleared only after the UI has drawn, so each press is seen by one frame. Erasing hands back
    // the next entry, which keeps the loop valid.
    it->second.state.pressed = false;
    it = it->second.up ? fingers.erase(it) : std::next(it);
  }
  sdk.DrawViews(screen);
  sdk.DrawModal(*engine, screen, actions);
  if (overlay) DrawOverlay();
  DrawSystemNotices(screen);

  ImGui::Render();
  glViewport(0, 0, width, height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Has to come before the swap, after which the back buffer's contents are undefined.
  if (!screenshotPath.empty() && !screenshotDone) WriteScreenshot();
  SDL_GL_SwapWindow(window);
  // Counted from the top of Render, so any wait for vsync inside the swap is included.
  drawMsLast =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
  drawMsTotal += drawMsLast;
  drawMsWorst = std::max(drawMsWorst, drawMsLast);
  ++framesDrawn;

  audio.Update(engine->FindSystem<AudioSystem>());
}

// Sums up the stored intervals. It runs before the current frame is finished, so the drawing time
// it prints belongs to the frame before.
void FrontEnd::Impl::DrawOverlay() {
  float sum = 0, worst = 0;
  for (float f : frameMs) {
    sum += f;
    worst = std::max(worst, f);
  }
  float avg = frameMs.empty() ? 0.0f : sum / static_cast<float>(frameMs.size());
  ImGui::SetNextWindowPos(ImVec2(10, 10));
  ImGui::SetNextWindowBgAlpha(0.6f);
  // ImGui shows nothing after "##"; the name only identifies the window.
  ImGui::Begin("##frame", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
  // An average of 20 ms reads as 50 FPS; with no average yet it shows 0.
  ImGui::Text("%.1f FPS  %.2f ms a frame (worst %.2f), drawing %.2f ms",
              avg > 0 ? 1000.0f / avg : 0.0f, avg, worst, drawMsLast);
  ImGui::Text("scene %s  frame %llu", engine->activeScene().name().c_str(),
              static_cast<unsigned long long>(engine->frameCount()));
  Camera* cam = Camera::main();
  ImGui::Text("camera %s  shapes drawn %d", cam ? cam->gameObject()->name().c_str() : "(none)",
              scene->drawnLastFrame());
  ImGui::Text("time scale %.2f  audio %s", engine->time().timeScale,
              audio.isOpen() ? audio.driver().c_str() : "off");
  ImGui::End();
}

void FrontEnd::Impl::WriteScreenshot() {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows are packed without padding, matching the four bytes per pixel allotted above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL rows start at the bottom; PNG rows at the top.
  std::vector<unsigned char> flipped(pixels.size());
  size_t row = static_cast<size_t>(width) * 4;
  // In a picture 720 high, row 0 is taken from row 719.
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row,
                &flipped[static_cast<size_t>(y) * row]);
  // Blending leaves varying alpha in the buffer; 255 makes the PNG opaque.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  std::error_code ec;
  std::filesystem::path p(screenshotPath);
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // write below.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (stbi_write_png(screenshotPath.c_str(), width, height, 4, flipped.data(),
                     static_cast<int>(row))) {
    Log::Info("screenshot written to " + screenshotPath);
    std::fprintf(stderr, "city-sandbox: screenshot written to %s\n", screenshotPath.c_str());
    // The path stays, but this flag keeps later frames from writing the file again.
    screenshotDone = true;
  } else {
    Log::Error("could not write the screenshot " + screenshotPath);
    std::fprintf(stderr, "city-sandbox: could not write the screenshot %s\n",
                 screenshotPath.c_str());
    // Without a path the next frame does not try again, and screenshotWritten goes on returning
    // false.
    screenshotPath.clear();
  }
}

}  // namespace cs::render
