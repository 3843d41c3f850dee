#!/usr/bin/env bash
# Rewrites the golden runs: for every case of the table below, its duxel.dat,
# its einc.tim, an optional reply.txt, and the engine's seven files and console
# transcript in expected/. Run it on purpose, after a change that is meant to
# move the engine's numbers, and look at the git diff before committing it;
# no test runs it.
#   bash engine/tests/data/golden/regenerate.sh
# The engine is build/engine/app/duxel (or $DUXEL); nothing is built here.
# Every run is made in a staging directory first: the folders are replaced
# only when all runs have ended normally, so a failed run changes nothing.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../../../.." && pwd)"
ENGINE="${DUXEL:-$ROOT/build/engine/app/duxel}"
[ -x "$ENGINE" ] || { echo "no engine at $ENGINE: build it first, or set DUXEL" >&2; exit 1; }
ENGINE="$(realpath "$ENGINE")"
OUTPUTS=(EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM CUDUXEL.TIM)

# The driver's default case; each case below changes some of it.
DEFAULT=(L=5 H=.8 ZO=.8 A=.15 R1=20 R2=20 PSI=45 PHI=0 ALPHA=0 SIGMA=1000000 EPS=1)

# name | case title | changes to the default case | waveform | reply to the console pause
# Waveforms, times in s, rates in 1/s, frequencies in Hz (samples from 0 to tmax):
#   exp   COUNT TMAX A a         single exponential A exp(-a t)
#   pulse COUNT TMAX t0 t1 A     A for t0 <= t <= t1, else 0
#   dcos  COUNT TMAX A a F       damped cosine A exp(-a t) cos(2 pi F t)
CASES=(
    "default         | (Single calculation)                |                                         | exp   64 1E-07 1 1E8      | -"
    "lossy_oblique   | Lossy earth, oblique incidence      | SIGMA=.01 EPS=10 PSI=30 PHI=40 ALPHA=20 | exp   32 1E-07 1 1E8      | -"
    "vertical        | Vertical incidence                  | PSI=90 PHI=30 ALPHA=60                  | exp   16 1E-07 1 1E8      | -"
    "psi_89_99       | Elevation 89.99 degrees             | PSI=89.99 PHI=30 ALPHA=60               | exp   16 1E-07 1 1E8      | -"
    "r2_zero         | Load 2 shorted                      | R2=0                                    | exp   16 1E-07 1 1E8      | -"
    "zo_zero         | Observation at the earth            | ZO=0                                    | exp   16 1E-07 1 1E8      | -"
    "zo_h_tall       | Observation at the top, tall line   | L=30 H=12 ZO=12 R1=50 R2=150            | exp   32 4E-07 1 1E8      | -"
    "zo_inside       | Observation inside duxel 2          | ZO=.1                                   | exp   64 1E-07 1 1E8      | -"
    "zo_inside_tall  | Observation inside, tall line       | L=30 H=12 ZO=2.7 R1=50 R2=150           | exp   64 4E-07 1 1E8      | -"
    "sigma_999_9     | Earth just below perfect            | SIGMA=999.9 EPS=4                       | exp   16 1E-07 1 1E8      | -"
    "sigma_1000      | Earth counted perfect               | SIGMA=1000 EPS=4                        | exp   16 1E-07 1 1E8      | -"
    "negative_angles | Negative angles                     | PSI=-30 PHI=-60 ALPHA=-45               | exp   16 1E-07 1 1E8      | -"
    "pulse           | Pulse                               |                                         | pulse 32 1E-07 1E-08 4E-08 1 | -"
    "damped_cosine   | Damped cosine                       | PHI=20 ALPHA=70                         | dcos  32 1E-07 1 5E7 1E8  | -"
    "count_12        | Twelve samples, eight used          |                                         | exp   12 1E-07 1 1E8      | empty"
)

COMMENTS=("! L  Line Length (in m)" "! H  Line Height (in m)" "! Zo Observation Point Location (in m)"
    "! A  Line Radius (in cm)" "! R1 Load Resistance (Ohms)" "! R2 Load Resistance (Ohms)"
    "! PSI Vertical Angle of Incidence (deg)" "! PHI Azimuthal Angle of Incidence (deg)"
    "! ALPHA E-field Polarization Angle (deg)" "! SIGMA Earth Consuctivity (S/m)"
    "! EPS Earth Relative Dielectric Constant")

trim() { local s="$1"; s="${s#"${s%%[![:space:]]*}"}"; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

# The case data file as the driver writes it: the value's text (a blank in
# place of a plus sign) left-aligned in 20 columns, then the comment.
write_case() {
    local title="$1" changes="$2" kv key i=0
    declare -A value
    # shellcheck disable=SC2086
    for kv in "${DEFAULT[@]}" $changes; do value[${kv%%=*}]="${kv#*=}"; done
    printf '%s\n' "$title"
    for key in L H ZO A R1 R2 PSI PHI ALPHA SIGMA EPS; do
        local text="${value[$key]}"
        [ "${text:0:1}" = - ] || text=" $text"
        printf '%-20s%s\n' "$text" "${COMMENTS[$i]}"
        i=$((i + 1))
    done
}

# The waveform file as the driver lays it out: its header (name, count, tmax),
# then t = (i - 1) (tmax / (count - 1)) and the value, each with 15 digits.
write_waveform() {
    awk -v spec="$1" 'function num(x) { return (x < 0 ? "" : " ") sprintf("%.15g", x) }
    BEGIN {
        split(spec, w, " "); kind = w[1]; n = w[2] + 0; tmax = w[3] + 0; pi = atan2(0, -1)
        p1 = w[4] + 0; p2 = w[5] + 0; p3 = w[6] + 0
        name = kind == "exp" ? "Single exponential" : kind == "pulse" ? "Pulse" : "Damped cosine"
        printf "%s %d  %s\n", name, n, w[3]
        dt = tmax / (n - 1)
        for (i = 1; i <= n; i++) {
            t = dt * (i - 1)
            if (kind == "exp") v = p1 * exp(-p2 * t)
            else if (kind == "pulse") v = (t >= p1 && t <= p2) ? p3 : 0
            else v = p1 * exp(-p2 * t) * cos(2 * pi * p3 * t)
            print num(t) " " num(v)
        }
    }'
}

STAGE="$(mktemp -d)"
trap 'rm -rf "$STAGE"' EXIT
names=()
for c in "${CASES[@]}"; do
    IFS='|' read -r name title changes wave reply <<<"$c"
    name="$(trim "$name")" title="$(trim "$title")" reply="$(trim "$reply")"
    names+=("$name")
    dir="$STAGE/$name"
    mkdir -p "$dir/run" "$dir/expected"
    write_case "$title" "$(trim "$changes")" >"$dir/duxel.dat"
    write_waveform "$(trim "$wave")" >"$dir/einc.tim"
    input=/dev/null
    if [ "$reply" = empty ]; then printf '\n' >"$dir/reply.txt"; input="$dir/reply.txt"; fi
    cp "$dir/duxel.dat" "$dir/einc.tim" "$dir/run/"
    status=0
    (cd "$dir/run" && "$ENGINE" <"$input" >"$dir/expected/console.txt" 2>"$dir/stderr.txt") || status=$?
    if [ $status -ne 0 ] || [ -s "$dir/stderr.txt" ]; then
        echo "$name: the engine ended with status $status:" >&2
        cat "$dir/stderr.txt" >&2
        echo "nothing was changed" >&2
        exit 1
    fi
    for f in "${OUTPUTS[@]}"; do mv "$dir/run/$f" "$dir/expected/"; done
    rm -r "$dir/run" "$dir/stderr.txt"
done

for name in "${names[@]}"; do
    rm -rf "${HERE:?}/$name"
    mv "$STAGE/$name" "$HERE/$name"
done
for d in "$HERE"/*/; do
    d="$(basename "$d")"
    [[ " ${names[*]} " == *" $d "* ]] || echo "not in the table, left as it is: $d" >&2
done
echo "Wrote ${#names[@]} golden runs in $HERE"
