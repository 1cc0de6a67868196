// BR Code reading speed: parse and validate the 137-character worked-example code.
#include "brcode/BrCode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kPixCode =
    "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO"
    "6008CURITIBA62120508RUELA3456304E52F";

void readWorkedExample(benchmark::State& state)
{
    for (auto _ : state) {
        // Each pass builds a new BrCode, so allocating and freeing its strings and vectors counts
        // in the time.
        BrCode code = readBrCode(kPixCode);
        benchmark::DoNotOptimize(code);
    }
    // 137 bytes for each iteration, which makes the report show bytes per second too.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixCode.size()));
}

BENCHMARK(readWorkedExample)->Name("brcode/read137");

} // namespace
