// The engine's text layer at the size of a run: a time response file of
// 16,384 sample lines written, and an excitation file of as many pairs read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "records.h"

namespace {

const std::string bench_file = (std::filesystem::temp_directory_path() / "duxel_bench.tim").string();

void write_time_response_file(benchmark::State& state) {
    for (auto _ : state) {
        duxel::RecordFile file(bench_file);
        file.write(" Time domain load#2 current " + duxel::text_field("bench", 60));
        for (int i = 0; i < 16384; ++i) file.write(duxel::free_form_record(static_cast<float>(i) * 1e-10f, -3.25f + i));
    }
    state.SetItemsProcessed(state.iterations() * 16384);
}
BENCHMARK(write_time_response_file)->Unit(benchmark::kMillisecond);

void read_excitation_samples(benchmark::State& state) {
    {
        duxel::RecordFile file(bench_file);
        file.write("Double exponential 16384 1.6383E-06");
        for (int i = 0; i < 16384; ++i) file.write(" " + std::to_string(i * 1e-10) + " " + std::to_string(0.5 + i));
    }
    for (auto _ : state) {
        duxel::RecordReader reader(bench_file);
        reader.read_text_field(80);
        float pair[2];
        int n = 0;
        while (reader.read_reals(pair, true)) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 16384);
}
BENCHMARK(read_excitation_samples)->Unit(benchmark::kMillisecond);

}  // namespace
