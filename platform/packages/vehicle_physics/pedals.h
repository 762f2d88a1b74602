#pragma once
// One forward/back stick turned into pedals, as drivers of cars and motorbikes expect: pushing
// against the direction of travel brakes until the vehicle is slow, then drives the other way.
// And the horn both have.

#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"

namespace cs {

struct Pedals {
  float throttle = 0.0f;  // 0..1, in `direction`
  float brake = 0.0f;     // 0..1
  int direction = 1;      // 1 forward, -1 reverse
};

// `stick` is -1..1, `speedKmh` signed along the vehicle's forward, `direction` the gear so far.
// Below `switchSpeedKmh` the gear follows the stick.
inline Pedals SplitPedals(float stick, float speedKmh, int direction, float switchSpeedKmh) {
  Pedals p;
  p.direction = direction;
  stick = Mathf::Clamp(stick, -1.0f, 1.0f);
  if (stick > 0.0f) {
    if (speedKmh < -switchSpeedKmh) {
      p.brake = stick;
    } else {
      p.direction = 1;
      p.throttle = stick;
    }
  } else if (stick < 0.0f) {
    if (speedKmh > switchSpeedKmh) {
      p.brake = -stick;
    } else {
      p.direction = -1;
      p.throttle = -stick;
    }
  }
  return p;
}

// A horn that sounds while its button is held.
inline void SoundHorn(AudioSource* horn, bool held) {
  if (!horn) return;
  if (held && !horn->isPlaying()) horn->Play();
  if (!held && horn->isPlaying()) horn->Stop();
}

}  // namespace cs
