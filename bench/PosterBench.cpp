// Writing a payment poster: layout, symbol and text into a PDF file on disk.
#include "picture/PixPoster.h"
#include "pix/PixPayload.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Text layout needs Qt's fonts, which need a GUI application; offscreen needs no display.
void ensureGuiApplication()
{
    static int argc = 3;
    static char name[] = "dovrel-bench", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication application(argc, argv);
}

void BM_WritePosterA4(benchmark::State& state)
{
    ensureGuiApplication();
    const QString code = QString::fromStdString(CompletaPix(MontaPixRapido(
        "12345678989", "MECANICA DO ZE", "1234,56", "PED0001", "OFICINA DO ZEZINHO", "CURITIBA", RegionalSettings::brazilian())));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePixPoster(path, code, PosterPageSize(PosterPage::A4), PosterColors{}));
}
BENCHMARK(BM_WritePosterA4)->Unit(benchmark::kMillisecond);

} // namespace
