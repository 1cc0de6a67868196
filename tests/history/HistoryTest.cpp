// The history kept in a real SQLite file: what it keeps of each code, how it groups hand-outs
// by day, and what it does with a file it cannot use.
#include "history/HandOutLog.h"
#include "history/History.h"
#include "history/Txid.h"
#include "platform/LocalTime.h"
#include "tests/history/HistoryTestSupport.h"
#include "tests/support/FullDisk.h"

#include <gmock/gmock.h>

#include <chrono>
#include <set>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

using Clock = std::chrono::system_clock;

// 2026-12-18 at hh:mm UTC.
Clock::time_point utcOn18th(int hour, int minute = 0)
{
    using namespace std::chrono;
    // hour may pass 23 and runs into the next day: 26 with minute 30 is 02:30 UTC on the 19th.
    return sys_days{year{2026} / 12 / 18} + hours{hour} + minutes{minute};
}

// Whether text fits pattern, where "#" stands for a digit, "*" for an upper-case letter or a
// digit, and anything else for itself. (No std::regex: GCC 12 warns falsely inside it under
// the sanitizers.)
bool fitsPattern(const std::string& text, std::string_view pattern)
{
    // Each pattern character stands for exactly one character of text, so unequal lengths can
    // never fit; the loop below also relies on this to index both.
    if (text.size() != pattern.size())
        return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool digit = text[at] >= '0' && text[at] <= '9';
        const bool upper = text[at] >= 'A' && text[at] <= 'Z';
        // The pattern character picks which test must not fail. With "##-" the text "1a-" is
        // turned down at its second character, as "a" is no digit.
        if (pattern[at] == '#' ? !digit : pattern[at] == '*' ? !(digit || upper) : text[at] != pattern[at])
            return false;
    }
    return true;
}

// The zone is set before a test body opens its history, because the local day of a hand-out
// depends on it. It holds for the whole process and is not put back afterwards.
class HistoryTest : public testing::Test {
protected:
    void SetUp() override { useTimeZone("BRT3"); }
    HistoryFolder folder;
};

// The first strings go into the code; kind and kept are what the history should answer for them.
struct KeptCase {
    const char* name;
    std::string key;
    std::string amount;
    std::string description;
    std::string txid;
    const char* kind;
    std::optional<Amount> kept;
};

TEST_F(HistoryTest, KeepsWhatTheCodeSays)
{
    // Amounts are kept in cents, so "1234,05" becomes 123405, and "0" is kept as no amount rather
    // than as zero. The last key differs from the CPF above only in its final check digit, so it
    // is kept with an empty kind.
    const KeptCase cases[] = {
        {"cpf", "12345678909", "25,50", "CAFE", "VENDA1", "cpf", Amount{2550}},
        {"email", "fulano@exemplo.com.br", "0", "", "***", "email", std::nullopt},
        {"phone", "+5541999998888", "1234,05", "PAO DE QUEIJO", "ABC", "telefone", Amount{123405}},
        {"random", "123e4567-e89b-12d3-a456-426614174000", "0,01", "", "***", "aleatoria", Amount{1}},
        {"key of no kind", "12345678900", "3", "", "***", "", Amount{300}},
    };
    History history(folder.file());
    for (const KeptCase& c : cases)
        history.record(historyTestCode(c.key, c.amount, c.description, c.txid), "TXT");
    const std::vector<HistoryCode> codes = history.codes();
    ASSERT_EQ(codes.size(), std::size(cases));
    // Compares by position, so codes() must answer in the order of recording even though these
    // hand-outs lie only moments apart.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(codes[i].code, historyTestCode(cases[i].key, cases[i].amount, cases[i].description, cases[i].txid));
        EXPECT_EQ(codes[i].key, cases[i].key);
        EXPECT_EQ(codes[i].keyKind, cases[i].kind);
        EXPECT_EQ(codes[i].amount, cases[i].kept);
        EXPECT_EQ(codes[i].description, cases[i].description);
        EXPECT_EQ(codes[i].txid, cases[i].txid);
        EXPECT_EQ(codes[i].name, "LOJA DO ZE");
        EXPECT_EQ(codes[i].city, "CURITIBA");
        EXPECT_EQ(codes[i].situation, "entregue");
    }
}

// The full code text is what makes two hand-outs the same code. The second and third add to its
// list, in order of time, and leave a single row in codes.
TEST_F(HistoryTest, TheSameCodeAgainIsOneCodeWithEachHandOut)
{
    const std::string code = historyTestCode("12345678909", "10");
    History history(folder.file());
    history.record(code, "TXT", utcOn18th(15));
    history.record(code, "QR", utcOn18th(15, 1));
    history.record(code, "dovrel-cli pix", utcOn18th(15, 2));
    const auto codes = history.codes();
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(codes[0].handOuts.size(), 3u);
    EXPECT_EQ(codes[0].handOuts[0].command, "TXT");
    EXPECT_EQ(codes[0].handOuts[2].command, "dovrel-cli pix");
    EXPECT_EQ(sqliteAnswer(folder.file(), "SELECT count(*) FROM codes"), "1");
}

TEST_F(HistoryTest, TimesAreLocalWithTheirOffsetAndTheLocalDayGroupsThem)
{
    // -180 minutes is what "BRT3" should give. Where the runtime ignores TZ, the local times
    // written out below would not hold.
    if (localTimeAt(0).utcOffsetMinutes != -180)
        GTEST_SKIP() << "this C runtime does not take its time zone from TZ";
    const std::string late = historyTestCode("12345678909", "10");
    const std::string early = historyTestCode("12345678909", "20");
    History history(folder.file());
    history.record(late, ">>", utcOn18th(17, 32));      // 14:32 on the 18th in Brasília
    history.record(late, "TXT", utcOn18th(26, 30));     // 23:30 on the 18th, 02:30 UTC on the 19th
    // Midnight of the 19th at three hours behind UTC is hour 27 counted from the 18th in UTC, so
    // 27 + 11 reads as 11:00 local.
    history.record(early, ">>", utcOn18th(27 + 11));    // 11:00 on the 19th
    history.record(late, "QR", utcOn18th(27 + 12));     // 12:00 on the 19th

    // Both ends of the range count, so the same day twice asks for that single day.
    const auto day18 = history.codes("2026-12-18", "2026-12-18");
    ASSERT_EQ(day18.size(), 1u);
    ASSERT_EQ(day18[0].handOuts.size(), 2u);
    EXPECT_EQ(day18[0].handOuts[0].at, "2026-12-18T14:32:00-03:00");
    EXPECT_EQ(day18[0].handOuts[1].at, "2026-12-18T23:30:00-03:00");

    // On the 19th, by their first hand-out that day, each with that day's hand-outs alone.
    const auto day19 = history.codes("2026-12-19", {});
    // late was first handed out on the 18th, yet it comes after early here, because 12:00 is its
    // first hand-out within the range.
    ASSERT_EQ(day19.size(), 2u);
    EXPECT_EQ(day19[0].code, early);
    EXPECT_EQ(day19[1].code, late);
    ASSERT_EQ(day19[1].handOuts.size(), 1u);
    EXPECT_EQ(day19[1].handOuts[0].command, "QR");

    // An empty bound leaves that side open: everything up to the 17th, which is nothing.
    EXPECT_TRUE(history.codes({}, "2026-12-17").empty());
    EXPECT_EQ(history.codes().size(), 2u);
}

// The identifier has to match whole; PEDIDO4 is only the beginning of the one handed out.
TEST_F(HistoryTest, KnowsTheIdentifiersHandedOut)
{
    History history(folder.file());
    history.record(historyTestCode("12345678909", "10", "", "PEDIDO42"), "TXT");
    EXPECT_TRUE(history.knowsTxid("PEDIDO42"));
    EXPECT_FALSE(history.knowsTxid("PEDIDO4"));
}

TEST_F(HistoryTest, TheFileIsAVersionedWalDatabaseThatSqliteFindsSound)
{
    // The temporary History is gone at the end of this statement, so the file is closed before
    // SQLite looks into it.
    History(folder.file()).record(historyTestCode("12345678909", "10"), "TXT");
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA user_version"), "2");
    EXPECT_EQ(sqliteAnswer(folder.file(), "PRAGMA integrity_check"), "ok");
}

// Version 99 stands for any format above the current one. Such a file is sound, so unlike a
// damaged one it must be neither set aside nor replaced.
TEST_F(HistoryTest, AFileOfANewerProgramIsRefusedAndLeftAsItIs)
{
    History(folder.file()).record(historyTestCode("12345678909", "10"), "TXT");
    {
        sqlite3* database = nullptr;
        sqlite3_open(folder.file().string().c_str(), &database);
        sqlite3_exec(database, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(database);
    }
    // Taken after the raw connection closes, so the new version number is already in the bytes
    // being compared.
    const std::string before = fileBytes(folder.file());
    try {
        History history(folder.file());
        FAIL() << "a newer history was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("versão mais nova do Dovrel"));
    }
    EXPECT_EQ(fileBytes(folder.file()), before);
    // The history file must be the only entry: no copy set aside, and no -wal or -shm file left by
    // the refused opening.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A file SQLite cannot use: made by make in folder's history file.
struct DamagedCase {
    // make gets the path of a history that does not exist yet, in a folder that does.
    const char* name;
    void (*make)(const fs::path& file);
};

// Without SQLite's header at the start, the file is not recognised as a database at all.
void writeText(const fs::path& file)
{
    std::ofstream(file, std::ios::binary) << "Isto não é um banco de dados, é uma lista de compras.\n";
}

// A history of 300 codes cut to a third, as a failing disk or a bad copy leaves it.
void truncate(const fs::path& file)
{
    {
        // The scope closes the history before its bytes are read, as in WAL mode recent rows may
        // still sit in the -wal file until the last connection closes.
        History history(file);
        for (int i = 0; i < 300; ++i)
            history.record(historyTestCode("12345678909", std::to_string(i + 1)), "TXT");
    }
    const std::string whole = fileBytes(file);
    // Makes sure the third that is kept still holds at least 4096 bytes, so the header survives
    // and the damage is in the missing rest.
    ASSERT_GT(whole.size(), 3 * 4096u);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 3);
}

// A sound header over pages of noise.
void scramble(const fs::path& file)
{
    History(file).record(historyTestCode("12345678909", "10"), "TXT");
    std::string bytes = fileBytes(file);
    std::mt19937 noise(7);
    // An SQLite header takes the first 100 bytes, so the noise starts right after it. The fixed
    // seed gives the same noise on each run.
    for (std::size_t at = 100; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(noise());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The inner folder keeps it from being empty, so setting it aside has to move a folder with
// something in it.
void makeFolder(const fs::path& file)
{
    fs::create_directories(file / "algo");
}

TEST_F(HistoryTest, AFileItCannotUseIsSetAsideUnderADatedNameAndANewHistoryBegins)
{
    const DamagedCase cases[] = {
        {"not a database", writeText},
        {"truncated", truncate},
        {"scrambled", scramble},
        {"a folder", makeFolder},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFolder caseFolder;
        c.make(caseFolder.file());
        const bool wasFolder = fs::is_directory(caseFolder.file());
        // A folder has no bytes to compare, so for that case only its kind is checked afterwards.
        const std::string before = wasFolder ? std::string() : fileBytes(caseFolder.file());

        HandOutLog log(caseFolder.file());
        const std::string code = historyTestCode("fulano@exemplo.com.br", "7");
        // The code is recorded in the new history and the notice comes back with it; a returned
        // text here does not mean the hand-out was lost.
        const auto notice = log.record(code, "QR");
        ASSERT_TRUE(notice);
        const fs::path aside = *log.history().setAside();
        EXPECT_THAT(*notice, HasSubstr("estava danificado e foi guardado em " + aside.string()));
        // The digits are a date and a time down to the second, such as 2026-12-18-143200.
        EXPECT_TRUE(fitsPattern(aside.filename().string(), "Historico.db.corrompido-####-##-##-######")) << aside;
        EXPECT_EQ(fs::is_directory(aside), wasFolder);
        if (!wasFolder) {
            EXPECT_EQ(fileBytes(aside), before);
        }
        EXPECT_EQ(sqliteAnswer(caseFolder.file(), "PRAGMA integrity_check"), "ok");
        ASSERT_EQ(log.history().codes().size(), 1u);
        EXPECT_EQ(log.history().codes()[0].code, code);
        // Said once: the next hand-out goes in without a word.
        EXPECT_EQ(log.record(code, "TXT"), std::nullopt);
    }
}

// Both rounds usually fall within one second and so ask for the same dated name. The second must
// not overwrite the first.
TEST_F(HistoryTest, ASecondDamagedFileTheSameSecondGetsANameOfItsOwn)
{
    for (int round = 0; round < 2; ++round) {
        writeText(folder.file());
        {
            HandOutLog log(folder.file());
            ASSERT_TRUE(log.record(historyTestCode("12345678909", "1"), "TXT"));
        } // closed: Windows removes no open file
        // By now a fresh history stands at the original path. It goes, with any -wal and -shm
        // beside it, so the next round starts from a damaged file alone and the last round leaves
        // only the files set aside to count.
        fs::remove(folder.file());
        fs::remove(folder.path() / "Historico.db-wal");
        fs::remove(folder.path() / "Historico.db-shm");
    }
    std::set<std::string> asides;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        asides.insert(entry.path().filename().string());
    EXPECT_EQ(asides.size(), 2u);
}

// The message has two parts: that the code was delivered all the same, and the reason it was not
// recorded.
TEST_F(HistoryTest, RecordingThatFailsSaysWhyAndThrowsNothing)
{
    // Where the folder should be stands a file.
    std::ofstream(folder.path() / "arquivo") << "x";
    HandOutLog log(folder.path() / "arquivo" / "Historico.db");
    const auto failure = log.record(historyTestCode("12345678909", "10"), "TXT");
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("O código foi entregue, mas não entrou no histórico."));
    EXPECT_THAT(*failure, HasSubstr("Não foi possível criar a pasta do histórico"));
}

TEST_F(HistoryTest, AFullDiskIsSaidPlainly)
{
    SKIP_WITHOUT_FULL_DISK();
    HandOutLog log(folder.file());
    std::optional<std::string> failure;
    {
        // The disk counts as full only while this object lives, so failure is declared outside the
        // scope and checked once there is room again.
        const FullDisk full;
        failure = log.record(historyTestCode("12345678909", "10"), "TXT");
    }
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("o disco está cheio"));
    // Room again: the next hand-out goes in.
    EXPECT_EQ(log.record(historyTestCode("12345678909", "11"), "TXT"), std::nullopt);
    // One code, not two: the failed attempt left nothing behind, and the same log recovered
    // without being opened anew.
    EXPECT_EQ(log.history().codes().size(), 1u);
}

// A code of amount "0" counts like the others, and received stays at zero because asking for 10,00
// is not receiving it.
TEST_F(HistoryTest, TotalsCountTheCodes)
{
    History history(folder.file());
    history.record(historyTestCode("12345678909", "10"), "TXT");
    history.record(historyTestCode("12345678909", "0"), "TXT");
    const HistoryTotals totals = historyTotals(history.codes());
    EXPECT_EQ(totals.codes, 2);
    EXPECT_EQ(totals.paid, 0);
    EXPECT_EQ(totals.received, Amount{});
}

TEST(FreshTxid, IsTenLettersAndDigitsNeverOneTaken)
{
    std::set<std::string> refused;
    // True means taken, so the draw is repeated. The set grows with each refusal; once it holds
    // three, the size test fails first and the fourth candidate is accepted without being
    // inserted.
    const std::string txid = freshTxid([&refused](std::string_view candidate) {
        // The first three drawn are taken.
        return refused.size() < 3 && refused.insert(std::string(candidate)).second;
    });
    EXPECT_TRUE(fitsPattern(txid, "**********")) << txid;
    EXPECT_EQ(refused.size(), 3u);
    EXPECT_FALSE(refused.count(txid));
}

} // namespace
