#pragma once
// Game pads, through SDL's game-controller API, for the engine's standard "Horizontal" and
// "Vertical" axes (the ones the ship and the small boat read): the left stick of the first
// connected pad, outside a dead zone, or its d-pad when that is pressed. Pads can be plugged in
// and pulled out while the game runs; the next pad connected takes over when the one in use
// goes.
//
//   GamePads pads;
//   pads.Open();                  // after SDL_Init; opens pads already connected
//   pads.HandleEvent(e);          // for every SDL event
//   float h, v; pads.Read(h, v);  // 0, 0 without a pad

#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace cs::render {

// A stick axis of SDL's range (-32768..32767) as -1..1, 0 inside `deadZone` and rescaled so
// the edge of the dead zone reads 0 and a full deflection 1.
float StickValue(int16_t raw, float deadZone);

class GamePads {
 public:
  GamePads() = default;
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  float deadZone = 0.2f;

  // False (and a log line) when SDL cannot start its game-controller support.
  bool Open();
  void Close();
  void HandleEvent(const SDL_Event& e);
  // Right is +horizontal, up (away from the player) is +vertical.
  void Read(float& horizontal, float& vertical) const;
  bool connected() const { return !pads_.empty(); }

 private:
  void Add(int deviceIndex);
  void Remove(int32_t instanceId);

  struct Pad {
    _SDL_GameController* controller;
    int32_t instance;
  };
  std::vector<Pad> pads_;
  bool open_ = false;
};

}  // namespace cs::render
