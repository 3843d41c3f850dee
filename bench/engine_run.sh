#!/usr/bin/env bash
# The whole engine as a process on the default case with 16,384 samples, beside
# the floor (a program that only writes the same seven files from memory),
# measured in the same hyperfine run; then the engine's peak memory.
#   bash bench/engine_run.sh [--reference] [--breakdown]
#   --reference: also compare the seven files byte for byte with
#                scratch/bench-reference/, or save them there first
#   --breakdown: the run's time by part (reading, frequency chain, transforms,
#                writing), from perf's inclusive shares
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
BENCH_PACKAGES=(hyperfine time)
[[ " $* " == *" --breakdown "* ]] && BENCH_PACKAGES+=(linux-perf)
ensure_packages "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
configure_and_build "$ROOT/build"

ENGINE="$ROOT/build/engine/app/duxel"
FLOOR="$ROOT/build/bench/floor/duxel_floor"
WORK="$ROOT/scratch/bench"
FILES=(EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM CUDUXEL.TIM)
rm -rf "$WORK"
mkdir -p "$WORK/engine" "$WORK/floor" "$WORK/result"

# The default single exponential (A = 1, a = 0.1/ns) from 0 to 1000 ns in 16,384 samples.
cp "$ROOT/examples/default/duxel.dat" "$WORK/engine/"
awk -v n=16384 'BEGIN{ printf "Single exponential %d  1E-06\n", n;
    for (i = 1; i <= n; i++) { t = (i-1)*1e-6/(n-1); printf " %.15g  %.15g\n", t, exp(-1e8*t) } }' \
    >"$WORK/engine/einc.tim"

(cd "$WORK/engine" && "$ENGINE" </dev/null >/dev/null)
for f in "${FILES[@]}"; do cp "$WORK/engine/$f" "$WORK/result/"; done

if [[ " $* " == *" --reference "* ]]; then
    REF="$ROOT/scratch/bench-reference"
    if [ ! -d "$REF" ]; then
        mkdir -p "$REF" && cp "$WORK"/result/* "$REF/" && echo "Saved the reference output in $REF"
    else
        for f in "${FILES[@]}"; do cmp "$REF/$f" "$WORK/result/$f"; done && echo "Output identical to $REF"
    fi
fi

hyperfine -N --warmup 3 --min-runs 20 --export-csv "$WORK/hyperfine.csv" \
    -n engine "bash -c 'cd $WORK/engine && exec $ENGINE </dev/null >/dev/null'" \
    -n floor "bash -c 'cd $WORK/floor && exec $FLOOR $WORK/result'"

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, '$1 == "engine" { e = $2 } $1 == "floor" { f = $2 }
    END { printf "engine %.1f ms, floor %.1f ms, ratio %.2f\n", e * 1e3, f * 1e3, e / f }' "$WORK/hyperfine.csv"

(cd "$WORK/engine" && /usr/bin/time -v "$ENGINE" </dev/null 2>&1 >/dev/null | grep -E 'Maximum resident|Elapsed')
(cd "$WORK/floor" && /usr/bin/time -v "$FLOOR" "$WORK/result" 2>&1 >/dev/null | grep -E 'Maximum resident')

if [[ " $* " == *" --breakdown "* ]]; then
    (cd "$WORK/engine" && perf record -q -F 10000 --call-graph dwarf -o "$WORK/perf.data" "$ENGINE" </dev/null >/dev/null 2>&1)
    perf report -i "$WORK/perf.data" --children --stdio 2>/dev/null | awk '
        /^ +[0-9.]+%/ { for (k in part) if (index($0, k)) share[part[k]] += $1 }
        BEGIN { part["duxel::define_driving_spectrum"] = "excitation input: reading einc.tim, forward transform, writing EINC.FRQ";
                part["duxel::RecordReader::RecordReader"] = "  of which: reading duxel.dat and einc.tim into memory";
                part["duxel::RecordReader::read_reals"] = "  of which: reading the free-form numbers";
                part["duxel::duxel_section_up"] = "frequency chain";
                part["duxel::duxel_section_down"] = "frequency chain";
                part["duxel::line_section"] = "frequency chain";
                part["duxel::fft"] = "transforms (all four; the forward one also above)";
                part["spectrum_line"] = "writing the three spectrum files";
                part["write_excitation_spectrum"] = "  of which: writing EINC.FRQ";
                part["write_time_file"] = "writing the three time files" }
        END { for (p in share) printf "  %5.1f%%  %s\n", share[p], p }' | sort -rn
fi
