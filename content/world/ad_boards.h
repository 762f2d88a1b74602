#pragma once
// The gameplay scene's in-world ad boards: fourteen faces that show the second network's native
// ads, grouped under the scene root "ImmersiveAds" (which the gameplay controller switches on
// or off with the remote setting Imm_All) with the ImmersiveRcManager that names them.
//
//   im_front_road_bilbrd_1, _2, im_mega_bilbrd   on the north side of the road in front of the
//                                                car park, facing the player's start
//   im_left_road_bilbrd_1 .. _3                  west of the road left of the car park
//   im_ramp_strt_1, im_ramp_end_1, _2            beside the foot and the lip of the two
//                                                stunt ramps (content/world/stunt_ramps.h)
//   Im_hs_1 .. Im_hs_4                           hoardings along the park's west side
//
// Each board's root holds the NativeAdHolder, the NativeAdBoard that lays its face out, the
// NativeAdExitHandler and a trigger box over the stretch of road in front of it, so a car or the
// walking player passing the board fetches its ad. Its child "Face" is the WorldPanel.

#include <string>
#include <vector>

namespace cs {

class GameObject;
struct CityLayout;

// The boards' names, in the order the registry lists them.
const std::vector<std::string>& ImmersiveBoardNames();
GameObject* BuildImmersiveAds(const CityLayout& layout);

}  // namespace cs
