#pragma once
// The registry of the gameplay scene's fourteen in-world ad boards, by their place in the city.
// It only holds the references: enabling it does nothing with them (the boards are switched as
// one group by the gameplay controller).

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace cs {

class ImmersiveRcManager : public Behaviour {
 public:
  // Hoardings.
  Ref<GameObject> Im_hs_1;
  Ref<GameObject> Im_hs_2;
  Ref<GameObject> Im_hs_3;
  Ref<GameObject> Im_hs_4;
  Ref<GameObject> im_mega_bilbrd;
  // Boards at the two stunt ramps' take-off and landing ends.
  Ref<GameObject> im_ramp_end_1;
  Ref<GameObject> im_ramp_end_2;
  Ref<GameObject> im_ramp_strt_1;
  Ref<GameObject> im_ramp_strt_2;
  // Billboards along the roads.
  Ref<GameObject> im_front_road_bilbrd_1;
  Ref<GameObject> im_front_road_bilbrd_2;
  Ref<GameObject> im_left_road_bilbrd_1;
  Ref<GameObject> im_left_road_bilbrd_2;
  Ref<GameObject> im_left_road_bilbrd_3;
};

}  // namespace cs
