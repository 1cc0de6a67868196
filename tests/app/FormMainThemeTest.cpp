// The windows under a dark or high-contrast palette, switched on while they are open:
// every text readable, the warning red still a red, the QR picture dark on light; and
// the light look's own colours once the default palette is back.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/HistoryDialog.h"
#include "app/PictureBox.h"
#include "app/RecipientDialog.h"
#include "history/HandOutLog.h"
#include "tests/support/QrDecodeImage.h"
#include "tests/support/TextContrast.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <optional>

namespace {

using ::testing::IsEmpty;

const QColor kSilver(0xC0, 0xC0, 0xC0);

struct ThemeCase {
    const char* name;
    QPalette (*palette)();
};

class ThemeTest : public FormMainTest, public ::testing::WithParamInterface<ThemeCase> {};

// Eleven characters, which the entry rule paints red.
void cityNearItsLimit(EditField* city)
{
    city->setText(QString(10, 'A'));
    QTest::keyClick(city, Qt::Key_A);
    ASSERT_EQ(city->FontColor(), kRed);
}

void expectStillRed(const QColor& shown)
{
    EXPECT_EQ(shown.hue(), 0) << shown.name().toStdString();
    EXPECT_GT(shown.saturation(), 100) << shown.name().toStdString();
}

TEST_P(ThemeTest, MainWindowStaysReadableWhenThePaletteChanges)
{
    open();
    cityNearItsLimit(find<EditField>("edCidade"));
    QTest::mouseClick(find("Button1"), Qt::LeftButton); // the code of the fields, not veiled as stale
    const ApplicationPalette theme(GetParam().palette());

    EXPECT_THAT(unreadableTexts(form.get()), IsEmpty());
    expectStillRed(find<EditField>("edCidade")->FontColor());

    auto* result = find<EditField>("EditResultPix");
    const QImage shown = find<PictureBox>("QrCodeImg")->grab().toImage();
    const QImage& picture = find<PictureBox>("QrCodeImg")->Picture();
    const QPoint corner((shown.width() - picture.width()) / 2, (shown.height() - picture.height()) / 2);
    EXPECT_EQ(shown.pixelColor(corner), QColor(Qt::white)) << "the quiet zone stays white";
    const auto decoded = decodeImage(shown);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), result->text());

    // A stale code is greyed, yet still to be read.
    type(find<EditField>("EdTEXID"), "B");
    ASSERT_FALSE(result->isEnabled());
    EXPECT_GE(shownTextContrast(result), 4.5);
}

// Opened under the palette, then back to the default one and again away from it, open all along.
TEST_P(ThemeTest, RecipientDialogStaysReadable)
{
    std::optional<ApplicationPalette> theme(std::in_place, GetParam().palette());
    RecipientDialog dialog({"ZEZINHO", "CAMPO LARGO", "MECANICA DO ZE"}, 11);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_THAT(unreadableTexts(&dialog), IsEmpty());
    auto* city = dialog.findChild<QLineEdit*>("edCidade");
    expectStillRed(city->palette().color(QPalette::Text));

    theme.reset();
    EXPECT_EQ(city->palette().color(QPalette::Text), kRed);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edPagador")->palette().color(QPalette::Text), kBlack);

    theme.emplace(GetParam().palette());
    EXPECT_THAT(unreadableTexts(&dialog), IsEmpty());
}

// A day with a code, its picture shown and a failed export told in the dialog's red.
TEST_P(ThemeTest, HistoryDialogStaysReadable)
{
    HandOutLog log(historyPath());
    ASSERT_EQ(log.record(kExampleCode.toStdString(), "TXT"), std::nullopt);
    const ApplicationPalette theme(GetParam().palette());
    HistoryDialog dialog(log);
    ASSERT_TRUE(QDir(folder.path()).mkdir("pasta.csv"));
    dialog.SetSaveDialog([this](QWidget*, const SaveFileQuestion&) { return folder.filePath("pasta.csv"); });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QPushButton*>("btnMostrarQr")->click();
    dialog.findChild<QPushButton*>("btnExportar")->click();
    ASSERT_TRUE(dialog.findChild<QLabel*>("lbAviso")->isVisible());
    EXPECT_THAT(unreadableTexts(&dialog), IsEmpty());
    const auto decoded = decodeImage(dialog.findChild<PictureBox*>("imgQrCode")->grab().toImage());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), kExampleCode);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemeTest,
                         ::testing::Values(ThemeCase{"Dark", darkPalette},
                                           ThemeCase{"HighContrast", highContrastPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

// Back from a dark palette, the fields, counters and warnings show the light look's
// fixed colours again.
TEST_F(FormMainTest, DefaultPaletteKeepsTheFixedColours)
{
    open();
    auto* city = find<EditField>("edCidade");
    cityNearItsLimit(city);
    {
        const ApplicationPalette theme(darkPalette());
        ASSERT_NE(find<EditField>("EditResultPix")->palette().color(QPalette::Base), kSilver);
    }
    for (const char* field : {"edChavePixMonitor", "EditResultPix"})
        EXPECT_EQ(find<EditField>(field)->palette().color(QPalette::Base), kSilver) << field;
    EXPECT_EQ(find<EditField>("EditResultPix")->palette().color(QPalette::Disabled, QPalette::Text),
              QColor(Qt::darkGray));
    for (const char* panel : {"plTextoLivre", "plMarchant", "plTXID", "plCidade"})
        EXPECT_EQ(find<QLabel>(panel)->palette().color(QPalette::Window), QColor(Qt::yellow)) << panel;
    EXPECT_EQ(city->FontColor(), kRed);
    city->setText(QString(5, 'A'));
    QTest::keyClick(city, Qt::Key_A);
    EXPECT_EQ(city->FontColor(), kBlack);
}

} // namespace
