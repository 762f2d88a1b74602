#pragma once
// The flying and floating vehicles of the gameplay scene and where they are placed in the city:
// the helicopter on "City/Helipad", the aeroplane at the runway's start
// ("City/Airstrip/RunwayStart") facing down the runway, and on the lake a jetty from the east
// shore with two boats ("Boat", "Boat2") alongside its T-head, the ship ("Ship"), the jet boat
// ("JetBoat") and a line of buoys ("Buoy0".."Buoy5") down the channel. The session's boat camera
// gets the brain that follows the boarded boat's own virtual camera, and the helicopter, aeroplane
// and boat control sets get a caption over each stick. Farmland ("City/Countryside") stretches
// far round the city so that aircraft always have ground below. A city without one of the
// places gets a warning in the log and goes without those vehicles.

namespace cs {

class GameController;
class Scene;

// "Vehicles/Helicopter", "Vehicles/AeroPlane", "Vehicles/Boat", "Vehicles/Ship",
// "Vehicles/JetBoat" and "Vehicles/Buoy" (again, harmlessly, when called twice).
void RegisterAircraftAndBoatTemplates();
// Call after BuildCity.
void PlaceAircraftAndBoats(Scene& scene, GameController& gc);

}  // namespace cs
