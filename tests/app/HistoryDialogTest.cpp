// "Histórico...": a real history file in the test's folder, the day chosen as a user would,
// the clipboard, the picture read back by a decoder and the exported file.
#include "tests/app/FormMainFixture.h"

#include "app/HistoryDialog.h"
#include "app/PictureBox.h"
#include "history/HandOutLog.h"
#include "pix/PixPayload.h"
#include "tests/support/QrDecodeImage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const QDate kSaleDay(2024, 12, 18);

// A complete code as the window makes it.
std::string saleCode(const std::string& amount, const std::string& description, const std::string& txid)
{
    return CompletaPix(MontaPixRapido("12345678909", description, amount, txid, "LOJA DO ZE", "CURITIBA",
                                      RegionalSettings::brazilian()));
}

// A local moment of kSaleDay, or of the days around it.
History::Clock::time_point at(QTime time, int daysLater = 0)
{
    return History::Clock::from_time_t(QDateTime(kSaleDay.addDays(daysLater), time).toSecsSinceEpoch());
}

class HistoryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        History history(file());
        history.record(mCafe, "TXT", at(QTime(14, 32)));
        history.record(mOpen, ">>", at(QTime(15, 10)));
        history.record(mOpen, "QR", at(QTime(15, 11)));
        history.record(mNextDay, "E-mail", at(QTime(9, 5), 1));
    }

    std::filesystem::path file() const { return std::filesystem::path(folder.path().toStdString()) / kHistoryFileName; }

    // The dialog on the history, shown, its save dialog answering saveAs.
    HistoryDialog& open(std::filesystem::path history = {})
    {
        log = std::make_unique<HandOutLog>(history.empty() ? file() : history);
        dialog = std::make_unique<HistoryDialog>(*log);
        dialog->SetSaveDialog([this](QWidget*, const SaveFileQuestion& question) {
            asked = question;
            return saveAs;
        });
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    template <typename Control = QWidget>
    Control* find(const char* name) const
    {
        auto* control = dialog->findChild<Control*>(QLatin1String(name));
        if (!control)
            throw std::logic_error(std::string("no control ") + name);
        return control;
    }

    // The table's rows as shown, each a line of its cells joined by "|".
    QStringList rows() const
    {
        const QAbstractItemModel* model = find<QTableView>("tbCodigos")->model();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            shown << cells.join('|');
        }
        return shown;
    }

    QString notice() const
    {
        auto* label = find<QLabel>("lbAviso");
        return label->isVisible() ? label->text() : QString();
    }

    void chooseDay(const QDate& day) { find<QDateEdit>("edDia")->setDate(day); }

    // The files of the folder other than the history's own.
    QStringList filesBesideTheHistory() const
    {
        QStringList files = QDir(folder.path()).entryList(QDir::Files);
        files.removeIf([](const QString& name) { return name.startsWith(kHistoryFileName); });
        return files;
    }

    QTemporaryDir folder;
    const std::string mCafe = saleCode("25,50", "CAFE", "PED1");
    const std::string mOpen = saleCode("0,00", "", "***");
    const std::string mNextDay = saleCode("7,00", "PAO", "PED2");
    std::unique_ptr<HandOutLog> log;
    std::unique_ptr<HistoryDialog> dialog;
    QString saveAs;
    SaveFileQuestion asked;
};

TEST_F(HistoryDialogTest, ShowsTheChosenDaysCodesAndTotals)
{
    open();
    auto* day = find<QDateEdit>("edDia");
    EXPECT_EQ(day->date(), QDate::currentDate());
    EXPECT_TRUE(day->calendarPopup());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(find<QLabel>("lbTotais")->text(), "Códigos: 0   Pagos: 0   Recebido: R$ 0,00");
    EXPECT_FALSE(find("btnExportar")->isEnabled());
    EXPECT_FALSE(find("btnCopiar")->isEnabled());

    chooseDay(kSaleDay);
    const QAbstractItemModel* model = find<QTableView>("tbCodigos")->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Hora", "Valor", "Descrição", "Identificador", "Situação", "Pagamentos"}));
    EXPECT_EQ(rows(), (QStringList{"14:32|R$ 25,50|CAFE|PED1|entregue|", "15:10|livre||***|entregue|"}));
    EXPECT_EQ(find<QLabel>("lbTotais")->text(), "Códigos: 2   Pagos: 0   Recebido: R$ 0,00");
    EXPECT_TRUE(find("btnExportar")->isEnabled());

    chooseDay(kSaleDay.addDays(1));
    EXPECT_EQ(rows(), QStringList{"09:05|R$ 7,00|PAO|PED2|entregue|"});
    EXPECT_TRUE(notice().isEmpty());
}

// Codes handed out with an account await their payment; one the PSP listed a payment for is
// "pago", with each payment and the payer's message, and the totals count what it received.
TEST_F(HistoryDialogTest, ShowsEachCodesPaymentsAndCountsThemInTheTotals)
{
    const auto ms = [](History::Clock::time_point moment) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    };
    {
        History history(file());
        history.record(mCafe, "TXT", at(QTime(14, 33)), true);
        history.record(mOpen, "QR", at(QTime(15, 12)), true);
        history.recordPayments({{"E1", Amount{2550}, "PED1", "", ms(at(QTime(14, 40))), "valeu"},
                                {"E2", Amount{100000}, "PED1", "", ms(at(QTime(14, 45))), ""}});
    }
    open();
    chooseDay(kSaleDay);
    EXPECT_EQ(rows(), (QStringList{"14:32|R$ 25,50|CAFE|PED1|pago|R$ 25,50 às 14:40 “valeu”; R$ 1.000,00 às 14:45",
                                   "15:10|livre||***|aguardando|"}));
    EXPECT_EQ(find<QLabel>("lbTotais")->text(), "Códigos: 2   Pagos: 1   Recebido: R$ 1.025,50");
}

// The latest code is chosen at first, another by a click; Copiar and Mostrar QR give the code
// chosen, and the picture goes when another is chosen.
TEST_F(HistoryDialogTest, CopiesTheChosenCodeAndShowsItsPictureAgain)
{
    open();
    chooseDay(kSaleDay);
    auto* picture = find<PictureBox>("imgQrCode");
    QTest::mouseClick(find("btnMostrarQr"), Qt::LeftButton);
    auto decoded = decodeImage(picture->grab().toImage());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, mOpen);
    EXPECT_EQ(picture->accessibleDescription(), "Pix para LOJA DO ZE (CURITIBA): Valor livre");

    auto* table = find<QTableView>("tbCodigos");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 2)).center());
    EXPECT_TRUE(picture->Picture().isNull()) << "the picture of a code no longer chosen";
    EXPECT_TRUE(decodeImage(picture->grab().toImage()).empty());
    QApplication::clipboard()->clear();
    QTest::mouseClick(find("btnCopiar"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), mCafe);
    EXPECT_THAT(notice().toStdString(), HasSubstr("copiado"));

    // Enter shows the picture, as the dialog's default command.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    decoded = decodeImage(picture->grab().toImage());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, mCafe);
}

TEST_F(HistoryDialogTest, ExportsTheDayForASpreadsheet)
{
    {
        History history(file());
        history.record(saleCode("1,00", "=SOMA(1;2)", "PED3"), "TXT", at(QTime(16, 0)));
    }
    open();
    chooseDay(kSaleDay);
    // Cancelled: nothing written, nothing said.
    QTest::mouseClick(find("btnExportar"), Qt::LeftButton);
    EXPECT_EQ(asked.suggestedName, "Historico-2024-12-18.csv");
    EXPECT_EQ(asked.filters, QStringList{"Planilha CSV (*.csv)"});
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_EQ(filesBesideTheHistory(), QStringList());

    saveAs = folder.filePath("dia.csv");
    QTest::mouseClick(find("btnExportar"), Qt::LeftButton);
    EXPECT_EQ(notice(), "Códigos de 18/12/2024 salvos em " + QDir::toNativeSeparators(saveAs));

    QFile csv(saveAs);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF" "Data;Hora;Valor;")) << text.left(40).toStdString();
    EXPECT_EQ(text.count("\r\n"), 4) << "a header and the day's three codes";
    EXPECT_TRUE(text.contains("\"'=SOMA(1;2)\"")) << "a formula stays text";
    EXPECT_EQ(filesBesideTheHistory(), QStringList{"dia.csv"}) << "no temporary file left";

    // A folder where the file should go: nothing written, and the dialog says why.
    saveAs = folder.filePath("pasta.csv");
    ASSERT_TRUE(QDir(folder.path()).mkdir("pasta.csv"));
    QTest::mouseClick(find("btnExportar"), Qt::LeftButton);
    EXPECT_THAT(notice().toStdString(), StartsWith("Não foi possível gravar " + QDir::toNativeSeparators(saveAs).toStdString()));
    EXPECT_EQ(filesBesideTheHistory(), QStringList{"dia.csv"});
}

// A history that cannot be opened is told in the dialog, which stays usable.
TEST_F(HistoryDialogTest, SaysWhyTheHistoryCannotBeRead)
{
    std::ofstream(std::filesystem::path(folder.path().toStdString()) / "arquivo") << "x";
    open(std::filesystem::path(folder.path().toStdString()) / "arquivo" / kHistoryFileName);
    EXPECT_THAT(notice().toStdString(), StartsWith("Não foi possível criar a pasta do histórico"));
    EXPECT_TRUE(rows().isEmpty());
    chooseDay(kSaleDay);
    EXPECT_THAT(notice().toStdString(), StartsWith("Não foi possível criar a pasta do histórico"));
    EXPECT_TRUE(find("btnFechar")->isEnabled());
}

TEST_F(HistoryDialogTest, IsUsedFromTheKeyboardAndNamedForScreenReaders)
{
    open();
    chooseDay(kSaleDay);
    int named = 0;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        // Qt's own parts of a control (its viewport, a spin box's line) are named by the control.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") || !control->isVisible())
            continue;
        ++named;
        EXPECT_FALSE(heardName(control).isEmpty()) << control->objectName().toStdString();
    }
    EXPECT_GE(named, 8);
    EXPECT_EQ(heardName(find("edDia")), "Dia");
    EXPECT_EQ(heardName(find("tbCodigos")), "Códigos do dia");

    // Tab from the day (through its day, month and year) to the table, the picture and each
    // button, and round to the day again.
    QStringList order{"edDia"};
    find("edDia")->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 20 && (order.size() == 1 || order.last() != "edDia"); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget()->objectName() != order.last())
            order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"edDia", "tbCodigos", "imgQrCode", "btnCopiar", "btnMostrarQr", "btnExportar",
                                  "btnFechar", "edDia"}));

    QApplication::clipboard()->clear();
    QTest::keyClick(dialog.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); }, 2000));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), mOpen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// "Histórico..." (Alt+H) opens the dialog, through the window's dialog runner, on the codes the
// window handed out today.
TEST_F(FormMainTest, TheHistoryButtonOpensTheDayOfCodesHandedOut)
{
    open();
    QTest::mouseClick(find("btrnCopyQrCodeCode"), Qt::LeftButton);
    QStringList shown;
    dialogs = [&shown](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<HistoryDialog*>(&dialog), nullptr);
        const QAbstractItemModel* model = dialog.findChild<QTableView*>("tbCodigos")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 3).data().toString();
        return int(QDialog::Rejected);
    };
    QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsRun == 1; }, 2000));
    EXPECT_EQ(shown, QStringList{"RUELA345"});
}

} // namespace
