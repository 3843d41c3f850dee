#!/usr/bin/env bash
# Installs what is missing, builds, and runs the engine on the bundled example case.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${PACKAGES[@]}"
configure_and_build "$ROOT/build"

"$ROOT/build/engine/app/duxel" </dev/null
