/*
 * Keeps a list of opened controllers and turns the first one's left stick and d-pad into two axis
 * values. Nothing is added until Open has succeeded; after that, device events passed to
 * HandleEvent add and remove pads, and Read polls the front of the list. Each listed controller is
 * held open until Remove or Close closes it.
 */
#include "render/game_pad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace cs::render {

// With a dead zone of 0.2, a raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375. Capping
// the zone at 0.95 keeps the divisor above zero, and -32768, slightly past -1, is clamped.
float StickValue(int16_t raw, float deadZone) {
  float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  float dz = std::clamp(deadZone, 0.0f, 0.95f);
  float a = std::fabs(v);
  if (a <= dz) return 0.0f;
  float scaled = std::min(1.0f, (a - dz) / (1.0f - dz));
  return v < 0.0f ? -scaled : scaled;
}

GamePads::~GamePads() {
  Close();
}

bool GamePads::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("game pads unavailable: ") + SDL_GetError());
    return false;
  }
  open_ = true;
  // Pads already plugged in also arrive as "added" events; Add skips the ones it has.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
  return true;
}

void GamePads::Close() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  // SDL counts subsystem inits, so the quit runs only to match a successful one.
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

void GamePads::Add(int deviceIndex) {
  if (!open_ || !SDL_IsGameController(deviceIndex)) return;
  // A device index can shift as pads come and go; the instance id does not, so duplicates are
  // found by id.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Pad& p : pads_)
    if (p.instance == id) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning(std::string("a game pad could not be opened: ") + SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(c);
  Log::Info(std::string("game pad connected: ") + (name ? name : "unnamed"));
  pads_.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))});
}

void GamePads::Remove(int32_t instanceId) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it)
    if (it->instance == instanceId) {
      SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      Log::Info("game pad disconnected");
      return;
    }
}

void GamePads::HandleEvent(const SDL_Event& e) {
  // The added event carries a device index, the removed event an instance id.
  if (e.type == SDL_CONTROLLERDEVICEADDED) Add(e.cdevice.which);
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) Remove(e.cdevice.which);
}

void GamePads::Read(float& horizontal, float& vertical) const {
  horizontal = vertical = 0.0f;
  if (pads_.empty()) return;
  SDL_GameController* c = pads_.front().controller;
  horizontal = StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), deadZone);
  // SDL's stick reads positive downwards.
  vertical = -StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), deadZone);
  auto button = [c](SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(c, b) ? 1.0f : 0.0f;
  };
  float dx = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  float dy = button(SDL_CONTROLLER_BUTTON_DPAD_UP) - button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  // The d-pad overrides the stick per axis; opposite buttons cancel out and leave the stick's
  // value.
  if (dx != 0.0f) horizontal = dx;
  if (dy != 0.0f) vertical = dy;
}

}  // namespace cs::render
