// The history written by real processes: two at once lose nothing, and one killed in the middle
// of a write loses at most that hand-out and never leaves a file SQLite calls damaged.
#include "history/History.h"
#include "tests/history/HistoryTestSupport.h"

#include <QProcess>
#include <QStringList>

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace {

QProcess* startWriter(const std::filesystem::path& file, const QString& prefix, int count)
{
    auto* writer = new QProcess;
    writer->start(QStringLiteral(DOVREL_HISTORY_WRITER),
                  {QString::fromStdString(file.string()), prefix, QString::number(count)});
    return writer;
}

TEST(HistoryProcesses, TwoWritingAtOnceLoseNothing)
{
    HistoryFolder folder;
    std::unique_ptr<QProcess> window(startWriter(folder.file(), QStringLiteral("JANELA"), 200));
    std::unique_ptr<QProcess> cli(startWriter(folder.file(), QStringLiteral("CLI"), 200));
    for (QProcess* writer : {window.get(), cli.get()}) {
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
    History history(folder.file());
    EXPECT_EQ(history.codes().size(), 400u);
    EXPECT_EQ(sqliteAnswer(folder.file(), "SELECT count(*) FROM hand_outs"), "400");
    EXPECT_EQ(sqliteAnswer(folder.file(), "SELECT count(*) FROM codes WHERE description LIKE 'JANELA%'"), "200");
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA integrity_check"), "ok");
}

TEST(HistoryProcesses, AWriterKilledMidWriteLosesAtMostThatHandOut)
{
    HistoryFolder folder;
    long long reported = 0;
    for (int round = 0; round < 15; ++round) {
        std::unique_ptr<QProcess> writer(startWriter(folder.file(), QStringLiteral("R%1-").arg(round), 0));
        ASSERT_TRUE(writer->waitForStarted(30000));
        // Killed at a different moment each round, most of them in the middle of some write.
        writer->waitForReadyRead(30000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 13 * round));
        writer->kill();
        ASSERT_TRUE(writer->waitForFinished(30000));
        reported += writer->readAllStandardOutput().count('\n');
    }
    ASSERT_GT(reported, 15);
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA integrity_check"), "ok");
    // Every hand-out a writer reported is there; at most the one it was writing besides.
    const long long kept = std::stoll(sqliteAnswer(folder.file(), "SELECT count(*) FROM hand_outs"));
    EXPECT_GE(kept, reported);
    EXPECT_LE(kept, reported + 15);
    History history(folder.file());
    EXPECT_EQ(static_cast<long long>(history.codes().size()), kept);
}

} // namespace
