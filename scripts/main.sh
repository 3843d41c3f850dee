#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system on the bundled example
# case (examples/default: the default case and the default single-exponential
# waveform, 0 to 1000 ns in 2048 samples). Where a display is available and the
# driver is built, the driver is started on a scratch copy instead.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${PACKAGES[@]}"
configure_and_build "$ROOT/build"

SCRATCH="$ROOT/scratch/example"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"
cp "$ROOT"/examples/default/* "$SCRATCH/"

DRIVER="$ROOT/build/driver/app/duxelwin"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$DRIVER" ]; then
    # The driver works in its own directory: run a copy of it beside the case.
    cp "$DRIVER" "$ROOT/build/engine/app/duxel" "$SCRATCH/"
    echo "Starting the driver in $SCRATCH"
    exec "$SCRATCH/duxelwin"
fi

cd "$SCRATCH"
"$ROOT/build/engine/app/duxel" </dev/null
echo
echo "The engine's files are in $SCRATCH:"
for f in EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM CUDUXEL.TIM; do
    printf '  %-12s %6d lines   first line: %s\n' "$f" "$(wc -l <"$f")" "$(head -n 1 "$f" | tr -d '\r')"
done
