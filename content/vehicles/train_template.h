#pragma once
// The trains of the city's railway, built from shapes: a diesel locomotive with a cab, a long
// hood and two bogies, pulling passenger coaches or goods wagons. Each car is a scene root with
// a kinematic body; the locomotive's TrackFollower carries the train along the track by the
// Train's signed speed, and the cars are the Train's boxes, shown and hidden with it.
//
// PlaceTrains puts the passenger train "PassengerTrain" at the station, its coaches
// "PassengerTrain_Car1".., and the goods train "GoodsTrain" halfway round the loop, both facing
// the way the track runs, and lists them in the session controller's trains. The locomotive's
// children: "Body", "EnterTrigger" (reaching over the platform on the right-hand side), "Seat",
// "DoorPoint" (on the right), "Engine", "Brake" and "Horn" (the sounds).

#include <string>

#include "platform/math/color.h"

namespace cs {

class GameController;
class RailTrack;
class Scene;
class Train;

struct TrainStyle {
  Color body;
  Color band;
  Color roof;
  // Number of cars behind the locomotive, and whether they carry people or goods.
  int cars = 3;
  bool passengers = true;
};

// A locomotive with its cars, its centre `distance` along `track`.
Train* BuildTrain(const std::string& name, RailTrack* track, float distance,
                  const TrainStyle& style);

// The two trains of the city's railway (nothing without a railway in the scene); the train
// camera gets its follow rig.
void PlaceTrains(Scene& scene, GameController& gc);

}  // namespace cs
