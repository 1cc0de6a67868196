// QR encoding speed: Dovrel's engine, libqrencode and qrcodegen on the same inputs.
//   pix137/<engine>:   the 137-character PIX code, 8-bit mode, level L, automatic version and mask
//   v40L2900/<engine>: 2900 bytes, 8-bit mode, version 40-L, automatic mask
#include "qrcode/engine/QREncoder.h"

#include <benchmark/benchmark.h>
#include <qrcodegen/qrcodegen.hpp>
#include <qrencode.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kPixCode =
    "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO"
    "6008CURITIBA62120508RUELA3456304E52F";

// The string is built at the first call and shared from then on. The seed is constant and
// std::mt19937's sequence is fixed by the C++ standard, so every engine gets the same bytes in
// every run.
const std::string& bytes2900()
{
    static const std::string data = [] {
        std::mt19937 rng(2900);
        std::string s(2900, '\0');
        for (char& c : s)
            c = static_cast<char>(rng() & 0xFF);
        return s;
    }();
    return data;
}

// The pointer is the string's own buffer: it holds only while the string lives unchanged.
const std::uint8_t* asBytes(const std::string& s)
{
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// version 0: automatic, as the picture component chooses it.
void dovrel(benchmark::State& state, const std::string& data, int version)
{
    // One encoder, made outside the timed loop, serves all iterations; the source and input are
    // set again in each.
    auto encoder = std::make_unique<QREncoder>();
    encoder->setEmode(QR_EM_8BIT);
    QRSymbolInput input = encoder->input();
    input.level = QR_ECL_L;
    for (auto _ : state) {
        encoder->setSource(asBytes(data), static_cast<int>(data.size()));
        // With version 0 the choice of version is made inside the loop, so its cost is part of the
        // time.
        input.version = version ? version : encoder->GetVersion(static_cast<int>(data.size()));
        encoder->setInput(input);
        if (!encoder->qrEncodeSymbol())
            state.SkipWithError("data does not fit");
        benchmark::DoNotOptimize(*encoder);
    }
    state.counters["version"] = encoder->input().version;
}

void libqrencode(benchmark::State& state, const std::string& data, int version)
{
    // The library allocates a new symbol at each call, so both the allocation and QRcode_free are
    // timed.
    for (auto _ : state) {
        QRcode* code = QRcode_encodeData(static_cast<int>(data.size()), asBytes(data), version, QR_ECLEVEL_L);
        if (!code) {
            state.SkipWithError("libqrencode failed");
            break;
        }
        benchmark::DoNotOptimize(code->data);
        state.counters["version"] = code->version;
        QRcode_free(code);
    }
}

void qrcodegen(benchmark::State& state, const std::string& data, int version)
{
    // The copy into the vector type that makeBytes takes is done once, before timing starts.
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    using qrcodegen::QrCode;
    for (auto _ : state) {
        const std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(bytes)};
        // Version 0 opens the range 1 to 40, and 40 narrows it to 40 alone. Mask -1 means
        // automatic; the final false stops the library from raising the error correction above
        // level L, which the other two engines use.
        const QrCode code = QrCode::encodeSegments(segments, QrCode::Ecc::LOW, version ? version : 1,
                                                   version ? version : 40, -1, false);
        benchmark::DoNotOptimize(code.getModule(0, 0));
        state.counters["version"] = code.getVersion();
    }
}

BENCHMARK_CAPTURE(dovrel, pix137, kPixCode, 0)->Name("pix137/dovrel");
BENCHMARK_CAPTURE(libqrencode, pix137, kPixCode, 0)->Name("pix137/libqrencode");
BENCHMARK_CAPTURE(qrcodegen, pix137, kPixCode, 0)->Name("pix137/qrcodegen");
// Here 40 fixes the version, so all three engines build a symbol of the same size.
BENCHMARK_CAPTURE(dovrel, v40L2900, bytes2900(), 40)->Name("v40L2900/dovrel");
BENCHMARK_CAPTURE(libqrencode, v40L2900, bytes2900(), 40)->Name("v40L2900/libqrencode");
BENCHMARK_CAPTURE(qrcodegen, v40L2900, bytes2900(), 40)->Name("v40L2900/qrcodegen");

} // namespace
