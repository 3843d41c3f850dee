# Shared by scripts/main.sh and scripts/test.sh: install what is missing, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 4)}"  # the machine is shared: JOBS=6

# Debian packages the build and the tests need, installed without recommendations:
#   g++ cmake ninja-build          the compiler and the build
#   libgtest-dev                   the engine's tests
#   libbenchmark-dev pkg-config libfftw3-dev
#                                  the benchmark program (FFTW is its yardstick, found by pkg-config)
#   qt6-base-dev                   the driver (Widgets, PrintSupport, Test; brings the platform plugins)
#   clang libclang-rt-14-dev       the fuzzing build; Debian 12 ships libFuzzer and the sanitizer
#                                  run times only in libclang-rt-14-dev, which clang merely recommends
PACKAGES=(g++ cmake ninja-build libgtest-dev libbenchmark-dev pkg-config libfftw3-dev
          qt6-base-dev clang libclang-rt-14-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]: configures when the tree is new or its options
# changed since the last configure (then from a fresh cache, so a dropped option is gone too),
# and rebuilds what changed.
configure_and_build() {
    local dir="$1"; shift
    local stamp="$dir/.duxel-configure-options" options="$*"
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$options" ]; then
        rm -f "$stamp"
        cmake --fresh -S "$ROOT" -B "$dir" -G Ninja "$@"
        printf '%s' "$options" >"$stamp"
    fi
    cmake --build "$dir" -j "$JOBS"
}
