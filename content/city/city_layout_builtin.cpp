// The copy of content/layout/city.json built into the game, used when the file cannot be read
// or is malformed. Keep it equal to the file: a test compares the two.
#include "content/city/city_layout.h"

namespace cs {

namespace {

// A raw string whose cityjson delimiter lets the JSON keep its quotes unescaped; the newline
// before the closing delimiter belongs to the text. Positions are written out, not derived, so a
// change to the grid means moving the routes too. Block (1, 1) spans -102 to -42: its lane runs 3
// m outside, at -105, between the kerb and the road's centre line at -108, and its footpath 2 m
// inside, at -100, midway across the 4 m pavement. Path heights of 0.12 repeat kerbHeight. Looping
// routes do not repeat their first point at the end.
constexpr std::string_view kBuiltInLayout = R"cityjson({
  "version": 1,
  "grid": {
    "columns": 5,
    "rows": 5,
    "blockSize": 60.0,
    "roadWidth": 12.0,
    "pavementWidth": 4.0,
    "kerbHeight": 0.12,
    "origin": [-186.0, -186.0],
    "seed": 7,
    "blocks": ["BBSBB", "BBBBH", "BLPBB", "BBBBB", "BBSBB"]
  },
  "lake": {"min": [-300.0, -120.0], "max": [-206.0, 120.0], "depth": 3.0, "waterLevel": -0.4},
  "railway": {
    "points": [[-320.0, 206.0], [320.0, 206.0], [320.0, -330.0], [-320.0, -330.0]],
    "loop": true,
    "bendRadius": 60.0,
    "station": [-45.0, 199.0]
  },
  "airstrip": {"center": [226.0, -55.0], "length": 470.0, "width": 30.0, "heading": 0.0},
  "playerStart": {"position": [-72.0, 1.0, -18.0], "heading": 0.0},
  "parked": [
    {"template": "Vehicles/Mustang", "position": [-92.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/Ferrari", "position": [-84.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/MiniCooper", "position": [-76.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/GWagon", "position": [-68.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/NissanGTR", "position": [-60.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/Lambourghini", "position": [-52.0, 0.0, 6.0], "heading": 180.0},
    {"template": "Vehicles/CBRBike", "position": [-92.0, 0.0, -8.0], "heading": 90.0},
    {"template": "Vehicles/NinjaBike", "position": [-92.0, 0.0, -12.0], "heading": 90.0},
    {"template": "Vehicles/Tank", "position": [-60.0, 0.0, -34.0], "heading": 0.0}
  ],
  "traffic": {
    "lanes": [
      {
        "name": "Block11",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [-105.0, 0.0, -102.0], [-105.0, 0.0, -42.0], [-102.0, 0.0, -39.0], [-42.0, 0.0, -39.0],
          [-39.0, 0.0, -42.0], [-39.0, 0.0, -102.0], [-42.0, 0.0, -105.0], [-102.0, 0.0, -105.0]
        ]
      },
      {
        "name": "Block31",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [39.0, 0.0, -102.0], [39.0, 0.0, -42.0], [42.0, 0.0, -39.0], [102.0, 0.0, -39.0],
          [105.0, 0.0, -42.0], [105.0, 0.0, -102.0], [102.0, 0.0, -105.0], [42.0, 0.0, -105.0]
        ]
      },
      {
        "name": "Block13",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [-105.0, 0.0, 42.0], [-105.0, 0.0, 102.0], [-102.0, 0.0, 105.0], [-42.0, 0.0, 105.0],
          [-39.0, 0.0, 102.0], [-39.0, 0.0, 42.0], [-42.0, 0.0, 39.0], [-102.0, 0.0, 39.0]
        ]
      },
      {
        "name": "Block33",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [39.0, 0.0, 42.0], [39.0, 0.0, 102.0], [42.0, 0.0, 105.0], [102.0, 0.0, 105.0],
          [105.0, 0.0, 102.0], [105.0, 0.0, 42.0], [102.0, 0.0, 39.0], [42.0, 0.0, 39.0]
        ]
      },
      {
        "name": "Block00",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [-177.0, 0.0, -174.0], [-177.0, 0.0, -114.0], [-174.0, 0.0, -111.0],
          [-114.0, 0.0, -111.0], [-111.0, 0.0, -114.0], [-111.0, 0.0, -174.0],
          [-114.0, 0.0, -177.0], [-174.0, 0.0, -177.0]
        ]
      },
      {
        "name": "Block44",
        "loop": true,
        "speedLimit": 11.0,
        "points": [
          [111.0, 0.0, 114.0], [111.0, 0.0, 174.0], [114.0, 0.0, 177.0], [174.0, 0.0, 177.0],
          [177.0, 0.0, 174.0], [177.0, 0.0, 114.0], [174.0, 0.0, 111.0], [114.0, 0.0, 111.0]
        ]
      },
      {
        "name": "Ring",
        "loop": true,
        "speedLimit": 14.0,
        "points": [
          [-183.0, 0.0, 177.0], [-183.0, 0.0, -177.0], [-177.0, 0.0, -183.0], [177.0, 0.0, -183.0],
          [183.0, 0.0, -177.0], [183.0, 0.0, 177.0], [177.0, 0.0, 183.0], [-177.0, 0.0, 183.0]
        ]
      }
    ],
    "cars": [
      {"template": "Vehicles/TrafficCar", "lane": 0, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 0, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 1, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 1, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 2, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 2, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 3, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 3, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 4, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 4, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 5, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 5, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 6, "point": 0},
      {"template": "Vehicles/TrafficCar", "lane": 6, "point": 2},
      {"template": "Vehicles/TrafficCar", "lane": 6, "point": 4},
      {"template": "Vehicles/TrafficCar", "lane": 6, "point": 6}
    ]
  },
  "pedestrians": {
    "paths": [
      {
        "name": "Block02",
        "loop": true,
        "points": [[-172.0, 0.12, -28.0], [-172.0, 0.12, 28.0], [-116.0, 0.12, 28.0], [-116.0, 0.12, -28.0]]
      },
      {
        "name": "Block21",
        "loop": true,
        "points": [[-28.0, 0.12, -100.0], [-28.0, 0.12, -44.0], [28.0, 0.12, -44.0], [28.0, 0.12, -100.0]]
      },
      {
        "name": "Block23",
        "loop": true,
        "points": [[-28.0, 0.12, 44.0], [-28.0, 0.12, 100.0], [28.0, 0.12, 100.0], [28.0, 0.12, 44.0]]
      },
      {
        "name": "Block32",
        "loop": true,
        "points": [[44.0, 0.12, -28.0], [44.0, 0.12, 28.0], [100.0, 0.12, 28.0], [100.0, 0.12, -28.0]]
      },
      {
        "name": "Block11",
        "loop": true,
        "points": [
          [-100.0, 0.12, -100.0], [-100.0, 0.12, -44.0], [-44.0, 0.12, -44.0],
          [-44.0, 0.12, -100.0]
        ]
      },
      {
        "name": "Block33",
        "loop": true,
        "points": [[44.0, 0.12, 44.0], [44.0, 0.12, 100.0], [100.0, 0.12, 100.0], [100.0, 0.12, 44.0]]
      },
      {
        "name": "Block04",
        "loop": true,
        "points": [
          [-172.0, 0.12, 116.0], [-172.0, 0.12, 172.0], [-116.0, 0.12, 172.0],
          [-116.0, 0.12, 116.0]
        ]
      },
      {
        "name": "Block40",
        "loop": true,
        "points": [
          [116.0, 0.12, -172.0], [116.0, 0.12, -116.0], [172.0, 0.12, -116.0],
          [172.0, 0.12, -172.0]
        ]
      },
      {
        "name": "Park",
        "loop": true,
        "points": [[-28.0, 0.12, 0.0], [0.0, 0.12, 28.0], [28.0, 0.12, 0.0], [0.0, 0.12, -28.0]]
      }
    ],
    "walkers": [
      {"template": "Vehicles/Pedestrian", "path": 0, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 0, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 1, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 1, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 2, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 2, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 3, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 3, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 4, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 4, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 5, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 5, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 6, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 6, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 7, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 7, "point": 2},
      {"template": "Vehicles/Pedestrian", "path": 8, "point": 0},
      {"template": "Vehicles/Pedestrian", "path": 8, "point": 2}
    ]
  }
}
)cityjson";

}  // namespace

// BuiltInCityLayout sends this text through the same ParseCityLayout as a file, so it has to meet
// each limit there, and a tightened limit can make it fail. Cars and walkers name their route by
// position in the list, not by name: with seven lanes "lane" may be 0 to 6, and with nine paths
// "path" may be 0 to 8. Inserting or reordering a route therefore moves every spawn whose index
// now points elsewhere, without an error as long as the indices stay in range. Add new routes at
// the end, or renumber the spawns.
std::string_view BuiltInCityLayoutJson() {
  // Hands out a pointer and a length, not a copy of the text. The literal has static storage, so
  // the view stays valid for the whole run and the caller has nothing to free.
  return kBuiltInLayout;
}

}  // namespace cs
