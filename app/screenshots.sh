#!/usr/bin/env bash
# app/screenshots.sh   takes the documentation's screenshots under a virtual display (Xvfb):
#   docs/menu.png      the main menu (after the first launch's profile editor is closed)
#   docs/gameplay.png  the gameplay scene, reached through the menu by a scenario script
#   docs/driving.png   behind the wheel: a car taken over from the traffic, driven down its lane
#   docs/helicopter.png, docs/aeroplane.png, docs/boat.png   lifting off from the helipad,
#                      banking after take-off from the airstrip, turning out from the jetty
#   docs/tank.png      the tank firing across the car park
#   docs/train.png     the passenger train at the station
#   docs/phone.png     the phone's dial pad with a code half typed, beside the cheats MREC
#   docs/riding.png    on the horse from the car park, turned across the road beside the park
#   docs/zombies.png   zombie mode at dusk, the horde closing in on the player
#   docs/police.png    two stars: officers out of their police cars aiming at the player
#   docs/combat.png    a car punched until it blows up, and the police it brings
#   docs/adbreak.png   the ad break, its Continue button beside the medium-rectangle ad
#   docs/customization.png   the menu's Wardrobe: a cap and white shoes chosen, a shirt colour
#                      being tried on
#   docs/ad_board.png  a roadside billboard showing the native ad it fetched as the player walked by
# Builds the release preset first (into $CS_BUILD_DIR when set, else build/release). Needs no
# real display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
cs_setup

build="${CS_BUILD_DIR:-build/release}"
cmake --preset release -B "$build" >/dev/null
jobs="$(cs_jobs)"
((jobs > 6)) && jobs=6
cmake --build "$build" -j "$jobs" --target city-sandbox
bin="$PWD/$build/city-sandbox"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each picture starts from a fresh data folder; the start-up app-open ad is left out so the
# menu itself is what the picture shows.
shot() {
  local name="$1"
  shift
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --mute --data-dir "$work/$name" \
    --set sim.ads.appOpen.fillRate=0 --screenshot "docs/$name.png" "$@"
}

# The window runs on the wall clock, so this script only waits for things to happen and checks
# nothing that depends on exact timing (tests/scenarios/take_over_traffic.txt does, headless).
# The player stands in the traffic lane south of the start, takes over the car that stops,
# and the picture is taken with the throttle held a few seconds down the lane.
cat >"$work/driving.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
permission deny
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 2
axis Vertical -1
wait seconds 4.6
axis Vertical 0
wait-until-active GameCanvas/EnterBtn 40
wait seconds 2
key E
wait-until-active CarCamera 10
axis Vertical 1
wait seconds 2.5
EOF

# Beside each vehicle (by teleport, the player's start is far from all three), aboard and away.
start='fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
permission deny
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 10'
cat >"$work/helicopter.txt" <<EOF
$start
teleport Player 141.5 1.2 72.6 90
wait-until-active GameCanvas/EnterBtn 10
key E
wait-until-active HeliCamera 10
axis Vertical1 1
wait seconds 3.5
axis Vertical1 0.3
axis Vertical 0.7
axis Horizontal1 -0.6
wait seconds 2
EOF
cat >"$work/aeroplane.txt" <<EOF
$start
teleport Player 224.2 1.2 -278 90
wait-until-active GameCanvas/EnterBtn 10
key E
wait-until-active GameCanvas/AeroPlaneUI 10
axis Vertical 1
wait seconds 5.5
axis Vertical1 -0.3
wait seconds 0.4
axis Vertical1 0
axis Horizontal1 1
wait seconds 0.5
axis Horizontal1 0
wait seconds 1
EOF
cat >"$work/boat.txt" <<EOF
$start
teleport Player -238.3 1.3 -8 -90
wait-until-active GameCanvas/EnterBtn 10
key E
wait seconds 1.8
axis Vertical 1
axis Horizontal -1
wait seconds 1.6
axis Horizontal -0.3
wait seconds 2.5
EOF

# Aboard the tank parked in the car park, the gun fired at the car across it; the picture is
# the frame after the shot, with the muzzle flash.
cat >"$work/tank.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 2
permission deny
axis Vertical -1
axis Horizontal 0.8
wait-until-active GameCanvas/EnterBtn 10
axis Vertical 0
axis Horizontal 0
key E
wait seconds 2
press Shoot
wait frames 1
EOF

# On the station's platform where the walk of tests/scenarios/ride_train.txt arrives (the
# window's wall clock would make the walk itself uneven), then aboard the passenger train.
cat >"$work/train.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 30 NoFill
wait-until-scene MainMenu 5
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 2
permission deny
teleport Player -45 1.6 202 90
wait frames 5
axis Horizontal 1
wait-until-active GameCanvas/EnterBtn 15
axis Horizontal 0
key E
wait seconds 2
EOF

# The phone out of the pocket, a code being dialled.
cat >"$work/phone.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 30
permission deny
click GameCanvas/HUD/CheatBtn
wait frames 2
click GameCanvas/CheatPanel/Screens/MainScreen/DialApp
click GameCanvas/CheatPanel/Screens/DailScreen/Key2
click GameCanvas/CheatPanel/Screens/DailScreen/Key0
click GameCanvas/CheatPanel/Screens/DailScreen/Key2
wait frames 10
EOF

# The horse stands south-west of the start: on, east for a few seconds, then a short turn to the
# right, so the camera (which keeps its heading) sees horse and rider from the side.
cat >"$work/riding.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 2
axis Horizontal -1
axis Vertical -0.4
wait-until-active GameCanvas/EnterBtn 10
axis Horizontal 0
axis Vertical 0
key E
wait-until-active AnimalCamera 10
permission deny
axis Vertical 1
wait seconds 2.6
axis Vertical 0
axis Horizontal 0.6
wait seconds 0.5
axis Horizontal 0
wait seconds 0.6
EOF

# Zombie mode's own scene; the player walks a little way north and waits for the horde.
cat >"$work/zombies.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
load-scene ZombieMode
wait-until-scene ZombieMode 10
wait seconds 2
permission deny
axis Vertical 1
wait seconds 2.5
axis Vertical 0
wait seconds 18
EOF

# Two stars on foot: the police cars come, their crews get out and open fire; the camera turns
# onto the nearest officer and a little past him, so that he is not hidden behind the player.
cat >"$work/police.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
load-scene GamePlay
wait-until-scene GamePlay 10
wait frames 2
crime 11
wait-until-officers-out 2 60
permission deny
wait-until-health Player < 100 30
look-at @officer 5
axis Horizontal1 0.4
wait frames 9
axis Horizontal1 0
wait frames 4
EOF

# Every picture answers the notification-permission dialog the menu asks first.
cat >"$work/menu.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
wait-until-scene MainMenu 5
permission deny
wait-until-active MenuCanvas/ProfilePanel/CloseBtn 3
click MenuCanvas/ProfilePanel/CloseBtn
wait seconds 1
EOF

# On foot beside the start: the player, the HUD and the world weapons.
cat >"$work/gameplay.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
permission deny
load-scene GamePlay
wait-until-scene GamePlay 10
axis Horizontal 0.6
wait seconds 0.8
axis Horizontal 0
wait seconds 0.5
EOF

# The player runs north up the car park and punches the Mini until it blows up: a star, and the
# police car it sends on the minimap.
cat >"$work/combat.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
permission deny
load-scene GamePlay
wait-until-scene GamePlay 10
wait seconds 0.5
axis Vertical 1
wait seconds 5.2
axis Vertical 0
axis Horizontal -1
wait seconds 1.0
axis Horizontal 0
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.65
press Shoot
wait seconds 0.5
EOF

# The shortest remote ad timer (10 s) brings the ad break early.
cat >"$work/adbreak.txt" <<'EOF'
fresh-start
set-remote Inter_timer_ad 10
ad-fail-next appopen 3 NoFill
wait-until-scene MainMenu 5
permission deny
wait seconds 1.5
load-scene GamePlay
wait-until-scene GamePlay 10
wait-until-active GameCanvas/AdBreakPanel 16
wait realtime 1
EOF

# The menu's Wardrobe: a cap and white shoes selected, then the shirt opened and a blue one
# previewed.
cat >"$work/customization.txt" <<'EOF'
fresh-start
ad-fail-next appopen 3 NoFill
wait-until-scene MainMenu 5
permission deny
wait-until-active MenuCanvas/ProfilePanel/CloseBtn 3
click MenuCanvas/ProfilePanel/CloseBtn
wait seconds 0.5
click MenuCanvas/MainPanel/CustomizeBtn
click MenuCanvas/CustomizationPanel/Items/HatBtn
click MenuCanvas/CustomizationPanel/Edit/RightBtn
click MenuCanvas/CustomizationPanel/Edit/SelectBtn
click MenuCanvas/CustomizationPanel/Items/ShoesBtn
click MenuCanvas/CustomizationPanel/Edit/RightBtn
click MenuCanvas/CustomizationPanel/Edit/SelectBtn
click MenuCanvas/CustomizationPanel/Items/ShirtBtn
click MenuCanvas/CustomizationPanel/Edit/RightBtn
wait seconds 0.5
EOF

# The player walks onto the road in front of the car park's first billboard, which fetches its
# ad, and steps back into the car park to look at it.
cat >"$work/ad_board.txt" <<'EOF'
fresh-start
set-remote deviceIds ["5d41c8a9e2b3470f9c6a1e8d2b7f4a03"]
ad-fail-next appopen 3 NoFill
ad-fail-next interstitial 10 NoFill
wait-until-scene MainMenu 5
permission deny
load-scene GamePlay
wait-until-scene GamePlay 10
network-fill-next native 3 0.5
wait frames 10
teleport Player -90 1 27 0
wait frames 10
axis Vertical 1
wait seconds 0.8
axis Vertical 0
wait-until-log native ad board 'im_front_road_bilbrd_1' got an ad 10
teleport Player -88 1 23 0
wait seconds 2
EOF

# The profile editor's medium-rectangle ad would stay over the menu once the editor is closed.
shot menu --set sim.ads.mrec.fillRate=0 --script "$work/menu.txt"
shot gameplay --script "$work/gameplay.txt"
shot driving --script "$work/driving.txt"
shot tank --script "$work/tank.txt"
shot train --script "$work/train.txt"
shot phone --script "$work/phone.txt"
for craft in helicopter aeroplane boat; do shot "$craft" --script "$work/$craft.txt"; done
shot riding --seconds 120 --script "$work/riding.txt"
shot zombies --seconds 120 --script "$work/zombies.txt"
shot police --script "$work/police.txt"
shot combat --script "$work/combat.txt"
shot adbreak --script "$work/adbreak.txt"
shot customization --script "$work/customization.txt"
shot ad_board --script "$work/ad_board.txt"
echo "screenshots written: docs/menu.png docs/gameplay.png docs/driving.png docs/tank.png" \
  "docs/train.png docs/phone.png docs/helicopter.png docs/aeroplane.png docs/boat.png" \
  "docs/riding.png docs/zombies.png docs/police.png docs/combat.png docs/adbreak.png" \
  "docs/customization.png docs/ad_board.png"
