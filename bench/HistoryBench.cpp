// The history at a shop's scale: a year of 100,000 codes, one busy day of 500 among them.
// Recording one hand-out (on the disk before it returns), opening the busy day, the year's
// CSV, and matching a day's worth of received Pix.
#include "app/HistoryTableModel.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "pix/PixPayload.h"
#include "pix/RegionalSettings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kYearCodes = 100'000;
constexpr int kBusyDayCodes = 500;
constexpr const char* kBusyDay = "2026-12-18";

// "VENDA 12", "V12": built up, since GCC 12 warns wrongly of a literal plus a number's text.
std::string numbered(const char* prefix, int number)
{
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

std::string saleCode(int number)
{
    return CompletaPix(MontaPixRapido("12345678909", numbered("VENDA ", number), std::to_string(number % 300 + 1),
                                      numbered("V", number), "LOJA DO ZE", "CURITIBA", RegionalSettings::brazilian()));
}

// The history file, filled once per run in one transaction: recording 100,000 hand-outs one by
// one would wait for the disk 100,000 times.
const fs::path& yearHistory()
{
    static const fs::path file = [] {
        const fs::path path = fs::temp_directory_path() / "dovrel-bench-Historico.db";
        for (const char* end : {"", "-wal", "-shm"})
            fs::remove(path.string() + end);
        { History schema(path); }
        sqlite3* database = nullptr;
        sqlite3_open(path.string().c_str(), &database);
        sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* code = nullptr;
        sqlite3_stmt* handOut = nullptr;
        sqlite3_prepare_v2(database,
                           "INSERT INTO codes(code, pix_key, key_kind, amount_cents, name, city, description, txid) "
                           "VALUES(?1, '12345678909', 'cpf', ?2, 'LOJA DO ZE', 'CURITIBA', ?3, ?4)",
                           -1, &code, nullptr);
        sqlite3_prepare_v2(database,
                           "INSERT INTO hand_outs(code_id, utc_ms, local_time, local_day, command, amount_cents) "
                           "VALUES(?1, ?2, ?3, ?4, 'TXT', ?5)",
                           -1, &handOut, nullptr);
        for (int number = 0; number < kYearCodes; ++number) {
            // The busy day first, then the rest of the year round the days, eight to eight.
            const int dayOfYear = number < kBusyDayCodes ? 351 : number % 365;
            char day[16];
            char time[40];
            std::snprintf(day, sizeof day, "2026-%02d-%02d", dayOfYear / 31 % 12 + 1, dayOfYear % 28 + 1);
            if (number < kBusyDayCodes)
                std::snprintf(day, sizeof day, "%s", kBusyDay);
            std::snprintf(time, sizeof time, "%sT%02d:%02d:00-03:00", day, 8 + number % 12, number % 60);
            const std::string text = saleCode(number);
            const std::string description = numbered("VENDA ", number);
            const std::string txid = numbered("V", number);
            sqlite3_bind_text(code, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(code, 2, (number % 300 + 1) * 100);
            sqlite3_bind_text(code, 3, description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(code, 4, txid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(code);
            sqlite3_reset(code);
            sqlite3_bind_int64(handOut, 1, sqlite3_last_insert_rowid(database));
            sqlite3_bind_int64(handOut, 2, 1'766'000'000'000LL + number * 60'000LL);
            sqlite3_bind_text(handOut, 3, time, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(handOut, 4, day, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(handOut, 5, (number % 300 + 1) * 100);
            sqlite3_step(handOut);
            sqlite3_reset(handOut);
        }
        sqlite3_finalize(code);
        sqlite3_finalize(handOut);
        sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(database);
        return path;
    }();
    return file;
}

void recordHandOut(benchmark::State& state)
{
    History history(yearHistory());
    int number = kYearCodes;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string code = saleCode(number++);
        state.ResumeTiming();
        history.record(code, "TXT");
    }
}

// As "Histórico..." opens a day: the history opened, the day read into the window's model and
// every cell's text asked for, as the table asks for those it shows.
void openBusyDay(benchmark::State& state)
{
    const fs::path& file = yearHistory();
    for (auto _ : state) {
        History history(file);
        HistoryTableModel model;
        model.SetCodes(history.codes(kBusyDay, kBusyDay));
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        benchmark::DoNotOptimize(historyTotals(model.Codes()));
        if (model.rowCount() < kBusyDayCodes)
            state.SkipWithError("the busy day is not there");
    }
}

void yearCsv(benchmark::State& state)
{
    History history(yearHistory());
    for (auto _ : state) {
        const std::string csv = historyCsv(history.codes("2026-01-01", "2026-12-31"));
        benchmark::DoNotOptimize(csv);
        state.SetBytesProcessed(static_cast<std::int64_t>(csv.size()));
    }
}

// A day of a busy account read at once: 10,000 received Pix matched against the year, half by
// the txid they carry, half (no txid) by their amount among the codes of the hours before.
void matchReceivedPix(benchmark::State& state)
{
    History history(yearHistory());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* database = nullptr;
        sqlite3_open(yearHistory().string().c_str(), &database);
        sqlite3_exec(database, "DELETE FROM payments", nullptr, nullptr, nullptr);
        sqlite3_close(database);
        std::vector<Payment> payments;
        for (int i = 0; i < 10'000; ++i) {
            const int number = (i * 7919 + round) % kYearCodes;
            Payment& payment = payments.emplace_back();
            payment.endToEndId = numbered(numbered("E", round).append("-").c_str(), i);
            payment.amount = Amount{(number % 300 + 1) * 100};
            payment.txid = i % 2 == 0 ? numbered("V", number) : std::string();
            payment.time = "2026-12-18T12:00:00Z";
            payment.utcMilliseconds = 1'766'000'000'000LL + number * 60'000LL + 60'000;
        }
        ++round;
        state.ResumeTiming();
        const std::vector<MatchedPayment> kept = history.recordPayments(std::move(payments));
        if (kept.size() != 10'000)
            state.SkipWithError("not every payment was kept");
        benchmark::DoNotOptimize(kept);
    }
}

BENCHMARK(recordHandOut)->Name("history/record_one_hand_out")->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly()->Iterations(200);
BENCHMARK(openBusyDay)->Name("history/open_busy_day_500")->Unit(benchmark::kMillisecond);
BENCHMARK(yearCsv)->Name("history/year_csv_100000")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(matchReceivedPix)->Name("history/match_10000_received_pix")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
