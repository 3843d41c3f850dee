#!/usr/bin/env bash
# Runs the engine on a matrix of cases and waveforms, and saves or compares its
# seven output files byte for byte: a guard for speed work that must not change
# a single character of the output.
#   bash bench/engine_cases.sh save DIR      run every case, keep the files in DIR
#   bash bench/engine_cases.sh compare DIR   run every case, cmp against DIR
# The engine is build/engine/app/duxel (or $DUXEL); nothing is rebuilt here.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MODE="${1:?save or compare}"
DIR="$(mkdir -p "${2:?directory}" && cd "$2" && pwd)"
ENGINE="$(realpath "${DUXEL:-$ROOT/build/engine/app/duxel}")"
WORK="$ROOT/scratch/engine-cases"
FILES=(EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM CUDUXEL.TIM)

# name L H Zo A R1 R2 PSI PHI ALPHA SIGMA EPS
CASES=(
    "default    5   .8  .8  .15 20    20    45 0  0  1000000 1"
    "psi90      5   .8  .8  .15 20    20    90 0  0  1000000 1"
    "psi10      5   .8  .8  .15 20    20    10 0  0  1000000 1"
    "lossy      5   .8  .8  .15 20    20    45 0  0  .01     10"
    "sigma10    5   .8  .8  .15 20    20    45 0  0  10      1"
    "long       100 .8  .8  .15 20    20    45 0  0  1000000 1"
    "high       5   10  5   .15 20    20    45 0  0  1000000 1"
    "r_small    5   .8  .8  .15 .001  .001  45 0  0  1000000 1"
    "r_large    5   .8  .8  .15 1E6   1E6   45 0  0  1000000 1"
    "r_mixed    5   .8  0   .15 0     1E4   45 0  0  1000000 1"
    "alpha45    5   .8  .8  .15 20    20    45 0  45 1000000 1"
    "phi30      5   .8  .8  .15 20    20    45 30 0  1000000 1"
    "mixed      37  3.3 1.2 .5  50    150   30 60 20 .001    15"
)
# name samples window(s) rate(1/s): single exponentials A exp(-a t)
WAVES=("n2048 2048 1E-06 1E8" "n16384 16384 1E-06 1E8" "fast16384 16384 1E-07 1E9")

write_case() {
    local name="$1"; shift
    local labels=(L H Zo A R1 R2 PSI PHI ALPHA SIGMA EPS) values=("$@") i
    echo "(Case $name)"
    for i in "${!labels[@]}"; do printf ' %-18s ! %s\n' "${values[$i]}" "${labels[$i]}"; done
}

status=0 count=0
for c in "${CASES[@]}"; do
    read -r name rest <<<"$c"
    for w in "${WAVES[@]}"; do
        read -r wname n window rate <<<"$w"
        run="$WORK/$name-$wname"
        rm -rf "$run" && mkdir -p "$run"
        # shellcheck disable=SC2086
        write_case "$name" $rest >"$run/duxel.dat"
        awk -v n="$n" -v T="$window" -v a="$rate" 'BEGIN{ printf "Single exponential %d  %s\n", n, T;
            for (i = 1; i <= n; i++) { t = (i-1)*T/(n-1); printf " %.15g  %.15g\n", t, exp(-a*t) } }' >"$run/einc.tim"
        (cd "$run" && "$ENGINE" </dev/null >console.txt 2>&1) || echo "engine failed: $name-$wname" >>"$run/console.txt"
        count=$((count + 1))
        if [ "$MODE" = save ]; then
            mkdir -p "$DIR/$name-$wname" && cp "$run"/*.FRQ "$run"/*.TIM "$run/console.txt" "$DIR/$name-$wname/"
        else
            for f in "${FILES[@]}" console.txt; do
                cmp -s "$DIR/$name-$wname/$f" "$run/$f" || { echo "DIFFERS: $name-$wname/$f"; status=1; }
            done
        fi
    done
done
[ "$MODE" = save ] && echo "Saved $count runs in $DIR" || { [ $status -eq 0 ] && echo "All $count runs identical to $DIR"; }
exit $status
