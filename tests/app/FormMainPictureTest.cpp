// The QR picture: rendering, stretching, copying and saving.
#include "tests/app/FormMainFixture.h"

#include "app/ColorPicker.h"
#include "app/EditField.h"
#include "app/PictureBox.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QrDecodeImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>


namespace {

// Checks the QR picture on its way from generation to the screen, the clipboard and Qrcode.png.
// Button1 draws it anew with the current options, and the PictureBox keeps it at natural size even
// while showing it stretched. Copying and saving both start from that natural picture, so the
// tests compare pixels with Picture() and decode the result where it must still scan. Messages add
// up over a test, so one that generates first clears them before checking what a later button
// reports.
TEST_F(FormMainTest, StretchAndColoursShowAtTheNextGeneration)
{
    open();
    auto* pictureBox = find<PictureBox>("QrCodeImg");
    // Held by value, so it still has the old pixels after the box gets a new picture.
    const QImage before = pictureBox->Picture();
    find<QCheckBox>("cbCheckBox")->setChecked(true);
    find<ColorPicker>("qrsymbolColor")->Select(Qt::red);
    EXPECT_FALSE(pictureBox->Stretch());
    // Choosing options touches neither the box nor its picture; both wait for the click on
    // Button1.
    EXPECT_EQ(pictureBox->Picture(), before);

    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_TRUE(pictureBox->Stretch());
    const QImage after = pictureBox->Picture();
    EXPECT_EQ(after.size(), before.size()) << "stretching shows, the picture stays natural";
    // A black and white symbol would be all grey, so this shows that the red was used.
    EXPECT_TRUE(after.allGray() == false);
    const QImage shown = pictureBox->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white)) << "stretched over the whole box";
    // The coloured symbol must still scan, and to the code in the result field.
    EXPECT_EQ(QString::fromStdString(decodeImage(after).at(0).bytes), find<EditField>("EditResultPix")->text());
}

TEST_F(FormMainTest, ThePictureIsOneSymbolAtThreePixelsPerModule)
{
    writeSettings({"edChavePix: 12345678989"});
    open();
    const QImage& picture = find<PictureBox>("QrCodeImg")->Picture();
    // 137 bytes need version 7: 45 modules and a four-module quiet zone each side.
    EXPECT_EQ(picture.size(), QSize(159, 159));
    const auto decoded = decodeImage(picture);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), kExampleCode);
}

TEST_F(FormMainTest, CopyTextPutsTheCodeOnTheClipboard)
{
    open();
    // Emptied first, so that text left by an earlier test cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::mouseClick(find("btrnCopyQrCodeCode"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), find<EditField>("EditResultPix")->text());
    EXPECT_EQ(messages, QStringList{"Código Pix Copiado para Área de Transferência"});
}

TEST_F(FormMainTest, CopyPictureIsTheUnscaledSymbolTopLeftOnWhite)
{
    writeSettings({"edChavePix: 12345678989"});
    open();
    // Stretching is switched on to show that it does not reach the copied picture.
    find<QCheckBox>("cbCheckBox")->setChecked(true);
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    // Generating reports a message of its own, which would otherwise come before the one expected
    // from copying.
    messages.clear();
    QTest::mouseClick(find("btrnCopyQrCodeImg"), Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(208, 197));
    const QImage& picture = find<PictureBox>("QrCodeImg")->Picture();
    // Both sides are converted because QImage's comparison also takes the pixel format into
    // account, and the clipboard may hand back another one.
    EXPECT_EQ(copied.copy(0, 0, 159, 159).convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    // A point to the right of and below the 159-pixel symbol, in the white area that fills the
    // rest.
    EXPECT_EQ(copied.pixelColor(200, 190), QColor(Qt::white));
    EXPECT_EQ(messages, QStringList{"Imagem do QrCode copiado com sucesso.\n Cole em seu aplicativo."});
}

// A cut symbol cannot be read: where the box is smaller than the symbol, the copy is not.
TEST_F(FormMainTest, CopyPictureNeverCutsTheSymbol)
{
    writeSettings({"edChavePix: 12345678989"});
    open();
    auto* pictureBox = find<PictureBox>("QrCodeImg");
    pictureBox->resize(120, 180);
    QTest::mouseClick(find("btrnCopyQrCodeImg"), Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    // Each side is the larger of box and symbol: 159 wide, because the box has only 120, and 180
    // high, because the symbol has only 159.
    ASSERT_EQ(copied.size(), QSize(159, 180));
    EXPECT_EQ(copied.copy(0, 0, 159, 159).convertToFormat(QImage::Format_RGB32),
              pictureBox->Picture().convertToFormat(QImage::Format_RGB32));
    // Row 170 is below the symbol, which ends at row 158.
    EXPECT_EQ(copied.pixelColor(100, 170), QColor(Qt::white));
    const auto decoded = decodeImage(copied);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), kExampleCode);
}

TEST_F(FormMainTest, SavingWritesARealPngBesideTheProgram)
{
    TFormMain& w = open();
    auto* save = find<QPushButton>("btnSalvarQrCode");
    EXPECT_FALSE(save->isEnabled());
    // The button is disabled after open(), and a disabled button ignores clicks, so the test
    // enables it itself.
    save->setEnabled(true);
    QTest::mouseClick(save, Qt::LeftButton);
    // The second click finds Qrcode.png already there and must replace it, again with a message.
    QTest::mouseClick(save, Qt::LeftButton);
    QFile file(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage saved(file.fileName());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              find<PictureBox>("QrCodeImg")->Picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(messages, QStringList(2, "Imagem do QrCode salva na pasta do programa"));

    // A folder where the picture goes: the folder itself stays, as the history the window keeps
    // open there does (and Windows removes no open file).
    file.close();
    ASSERT_TRUE(QFile::remove(file.fileName()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Qrcode.png")));
    // Called directly, so that the exception reaches the test. Through the button, as in the next
    // test, a failure arrives as a message.
    EXPECT_THROW(w.SaveQrCodePicture(), std::runtime_error);
}

// A write that fails half way (here: the file size limit, as a full disk would) keeps
// the picture saved before, leaves no partial file behind and is reported.
TEST_F(FormMainTest, AFailedSaveKeepsTheOldPictureAndIsReported)
{
    SKIP_WITHOUT_FULL_DISK();
    TFormMain& w = open();
    // Makes the picture that must survive. The direct call adds no message, so the single one
    // counted below comes from the failed click.
    w.SaveQrCodePicture();
    QFile saved(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    // Makes sure there is a real picture to lose; comparing two empty files would prove nothing.
    ASSERT_GT(before.size(), 200);

    auto* save = find<QPushButton>("btnSalvarQrCode");
    save->setEnabled(true);
    {
        // Lives only for the click. The block ends before the file is read back and the folder
        // listed.
        const FullDisk full;
        QTest::mouseClick(save, Qt::LeftButton);
    }

    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains("Qrcode.png")) << messages[0].toStdString();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    // Exactly one file in the folder: a temporary file left by the failed write would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Qrcode.png"});
}

} // namespace
