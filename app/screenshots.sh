#!/usr/bin/env bash
# app/screenshots.sh   takes the documentation's screenshots under a virtual display (Xvfb):
#   docs/menu.png      the main menu (after the first launch's profile editor is closed)
#   docs/gameplay.png  the gameplay scene, reached through the menu by a scenario script
# Builds the release preset first. Needs no real display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
cs_setup

cmake --preset release >/dev/null
cmake --build --preset release -j "$(cs_jobs)" --target city-sandbox
bin="$PWD/build/release/city-sandbox"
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
shot menu --script tests/scenarios/first_launch_profile.txt
shot gameplay --script tests/scenarios/play_to_gameplay.txt
echo "screenshots written: docs/menu.png docs/gameplay.png"
