#!/usr/bin/env bash
# Installs whatever Debian package the build needs and is missing. Sourced by run.sh and test.sh.
set -euo pipefail

CS_PACKAGES=(
  cmake ninja-build pkg-config g++ clang clang-format libclang-rt-14-dev
  libbullet-dev librecast-dev libsdl2-dev libimgui-dev libstb-dev libgl1-mesa-dri xvfb xauth
  libsqlite3-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
)

cs_missing_packages() {
  local missing=()
  for p in "${CS_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

cs_setup() {
  local missing
  missing="$(cs_missing_packages)"
  if [[ -z "${missing// /}" ]]; then
    return 0
  fi
  echo "setup: installing missing packages: $missing"
  local sudo=""
  if [[ "$(id -u)" -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "setup: these Debian packages are missing and this user is not root:" >&2
      echo "  apt-get install -y $missing" >&2
      echo "setup: run that as root (or install sudo), then try again." >&2
      exit 1
    fi
  fi
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}

cs_jobs() {
  local n
  n="$(nproc 2>/dev/null || echo 2)"
  echo "$n"
}
