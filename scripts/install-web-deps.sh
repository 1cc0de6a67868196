#!/usr/bin/env bash
# Installs what building the page needs: Debian's emscripten (with its node), CMake, Ninja,
# rsvg-convert (librsvg2-bin, which draws the PNG icons) and esbuild (which bundles the
# page's scripts and stylesheets).
# Only what is missing is installed; safe to run again.
set -euo pipefail
command -v emcmake >/dev/null && command -v ninja >/dev/null && command -v rsvg-convert >/dev/null \
  && command -v esbuild >/dev/null && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
  emscripten cmake ninja-build librsvg2-bin esbuild
