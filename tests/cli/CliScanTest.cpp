// dovrel-cli scan, run as a user would, on pictures made by another encoder and by Dovrel.
#include "tests/support/CliRun.h"
#include "tests/support/DegradedPictures.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// Payload of two-digit ids and two-digit lengths: 5407 is followed by the seven characters
// 1234.56, and 6304 by the checksum 5222. The tests below rely on that amount and on the final 2,
// so a change to any field needs a new checksum.
const QByteArray kCode = "00020101021126470014br.gov.bcb.pix0125loja.do.ze@example.com.br52045812530398654071234.565802BR"
                         "5913PADARIA DO ZE6009SAO PAULO62120508PEDIDO4263045222";
// After the shared 000201 this one goes on with 26 where kCode has 01, so it sorts after kCode, an
// order the two-symbol test depends on.
const QByteArray kOtherCode = "00020126360014br.gov.bcb.pix0114+5561988887777520400005303986540155802BR5905MARIA"
                              "6005NATAL62070503***6304C6D5";

class DovrelCliScan : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A PNG from Debian's qrencode command.
    QString qrencodePicture(const QString& name, const QByteArray& text)
    {
        QProcess qrencode;
        qrencode.start("qrencode", {"-s", "4", "-m", "4", "-o", path(name), QString::fromLatin1(text)});
        // EXPECT because the fatal ASSERT macros need a function that returns void; the path is
        // returned even when the command failed.
        EXPECT_TRUE(qrencode.waitForFinished(30000) && qrencode.exitCode() == 0) << "qrencode did not run";
        return path(name);
    }

    // The module matrix of text, one pixel a module, from Debian's qrencode.
    QImage modules(const QByteArray& text)
    {
        QProcess qrencode;
        // Margin 0 leaves out the white border a reader needs, so whoever draws this matrix has to
        // supply one. Each call overwrites modules.png, but earlier results keep their pixels, as
        // QImage loads the file when constructed.
        qrencode.start("qrencode", {"-s", "1", "-m", "0", "-o", path("modules.png"), QString::fromLatin1(text)});
        EXPECT_TRUE(qrencode.waitForFinished(30000) && qrencode.exitCode() == 0) << "qrencode did not run";
        return QImage(path("modules.png"));
    }

    QString dovrelPicture(const QString& name, const QByteArray& text, const QStringList& extra = {})
    {
        const CliRun run = runDovrelCli(QStringList{"qr", "--text", QString::fromLatin1(text), "--out", path(name)} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return path(name);
    }

    QString saved(const QImage& image, const QString& name, int quality = -1)
    {
        EXPECT_TRUE(image.save(path(name), nullptr, quality));
        return path(name);
    }

    // The codes scan reports, one per JSON line, with the exit code.
    std::pair<int, std::vector<QJsonObject>> scan(const QStringList& files)
    {
        const CliRun run = runDovrelCli(QStringList{"scan", "--json"} + files);
        std::vector<QJsonObject> objects;
        // A closing line break makes the split yield an empty last piece, which is skipped. A line
        // that is not a JSON object still adds an empty object, so it shows up in the count the
        // tests check.
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty())
                objects.push_back(QJsonDocument::fromJson(line).object());
        return {run.exitCode, objects};
    }

    // GoogleTest builds a new fixture for each test, so file names may recur between tests; the
    // folder and its pictures go when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(DovrelCliScan, ReadsPicturesFromAnotherEncoderAndFromDovrel)
{
    QImage qrencoded(qrencodePicture("qrencode.png", kCode));
    ASSERT_FALSE(qrencoded.isNull());
    QTransform turn;
    // Turning by 33 degrees widens the bounding square by cos 33 + sin 33, about 1.38. Fitting
    // that into 1.7 times the original size leaves modules of 4 × 1.7 / 1.38, roughly 4.9 pixels,
    // on slanted edges.
    turn.rotate(33);
    const QImage turned = qrencoded.transformed(turn, Qt::SmoothTransformation)
                              .scaled(qrencoded.size() * 1.7, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QString pictures[] = {
        path("qrencode.png"),
        dovrelPicture("dovrel.png", kCode),
        dovrelPicture("dovrel.bmp", kCode, {"--pxmag", "2"}),
        saved(turned, "turned.png"),
        saved(qrencoded.scaled(qrencoded.size() * 0.8, Qt::KeepAspectRatio, Qt::SmoothTransformation), "photo.jpg", 60),
    };
    for (const QString& picture : pictures) {
        SCOPED_TRACE(picture.toStdString());
        const auto [exitCode, codes] = scan({picture});
        EXPECT_EQ(exitCode, 0);
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0]["arquivo"].toString(), picture);
        EXPECT_EQ(codes[0]["codigo"].toString().toLatin1(), kCode);
        EXPECT_TRUE(codes[0]["valido"].toBool());
        // Field 54 holds 1234.56 with a point; the report shows it the Brazilian way, point for
        // thousands and comma for decimals.
        EXPECT_EQ(codes[0]["valorFormatado"].toString(), "R$ 1.234,56");
    }
}

TEST_F(DovrelCliScan, JoinsAThreeSymbolSeriesIntoOneCode)
{
    const QString series = dovrelPicture("series.png", kCode, {"--count", "3", "--columns", "3", "--match"});
    const auto [exitCode, codes] = scan({series});
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]["codigo"].toString().toLatin1(), kCode);

    // Without --match the picture holds the first symbol only: the series is incomplete.
    const QString first = dovrelPicture("first.png", kCode, {"--count", "3"});
    const CliRun run = runDovrelCli({"scan", first});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains("série incompleta: 1 de 3")) << run.out.toStdString();
}

TEST_F(DovrelCliScan, ReadsEverySymbolInAPicture)
{
    const QImage left(qrencodePicture("left.png", kCode));
    const QImage right(qrencodePicture("right.png", kOtherCode));
    // As wide as both pictures together and as tall as the taller one. The white fill covers the
    // strip under a shorter picture, which a new QImage leaves uninitialised.
    QImage both(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width(), 0, right);
    }
    const auto [exitCode, codes] = scan({saved(both, "both.png")});
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(codes.size(), 2u);
    QList<QByteArray> found = {codes[0]["codigo"].toString().toLatin1(), codes[1]["codigo"].toString().toLatin1()};
    // Sorted so the test doesn't depend on the order in which the symbols are found.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{kCode, kOtherCode}));
}

TEST_F(DovrelCliScan, RefusesPicturesWithoutACodeAndGoesOnWithTheOthers)
{
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The suffix promises a PNG but the content is plain text; it must be closed, and so flushed,
    // before the other process reads it.
    QFile text(path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a picture\n");
    text.close();
    QFile empty(path("empty.png"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {saved(blank, "blank.png"), "nenhum símbolo QR"},
        {path("notes.png"), "figura"},
        {path("empty.png"), "figura"},
        {path("missing.png"), "não encontrado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The bad file comes first and a good one second: the error must be on the first line, and
        // the good code must still be printed although the exit code is 1.
        const CliRun human = runDovrelCli({"scan", c.file, qrencodePicture("good.png", kCode)});
        EXPECT_EQ(human.exitCode, 1);
        const QByteArray firstLine = human.out.left(human.out.indexOf('\n'));
        EXPECT_TRUE(firstLine.startsWith((c.file + ": erro: ").toUtf8()) && firstLine.contains(c.message))
            << human.out.toStdString();
        EXPECT_TRUE(human.out.contains(path("good.png").toUtf8() + ": " + kCode)) << human.out.toStdString();

        const auto [exitCode, codes] = scan({c.file});
        EXPECT_EQ(exitCode, 1);
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_FALSE(codes[0]["valido"].toBool());
        EXPECT_TRUE(codes[0]["erros"].toArray().at(0).toObject()["mensagem"].toString().contains(QString::fromUtf8(c.message)));
    }
}

// The first base brings the picture helpers and the folder, the second GetParam().
class DovrelCliScanCondition : public DovrelCliScan, public testing::WithParamInterface<PictureCondition> {};

// Two dozen photographs in each condition, of two codes, every one read.
TEST_P(DovrelCliScanCondition, ReadsEveryPicture)
{
    const QImage symbols[] = {modules(kCode), modules(kOtherCode)};
    QStringList files;
    for (int variant = 0; variant < 24; ++variant)
        files << saved(degradedPicture(symbols[variant % 2], GetParam(), variant), QString("v%1.png").arg(variant));
    const auto [exitCode, codes] = scan(files);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(codes.size(), 24u);
    // Relies on results coming in the order of the arguments, one per file: even variants hold
    // kCode, odd ones kOtherCode.
    for (int variant = 0; variant < 24; ++variant)
        EXPECT_EQ(codes[variant]["codigo"].toString().toLatin1(), variant % 2 ? kOtherCode : kCode)
            << files[variant].toStdString();
}

INSTANTIATE_TEST_SUITE_P(HardConditions, DovrelCliScanCondition,
                         testing::Values(PictureCondition::LowContrast, PictureCondition::LightGreyOnWhite,
                                         PictureCondition::BlackOnDarkGrey, PictureCondition::Inverted),
                         [](const auto& info) {
                             std::string name(conditionName(info.param));
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so blanks have to go.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(DovrelCliScan, ReadsA48MegapixelPhoto)
{
    const QImage symbol = modules(kCode);
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(QColor(236, 232, 225));
    {
        QPainter painter(&photo);
        // The matrix has no margin of its own, so the white patch starts 100 pixels before it and
        // ends 100 after: 100 / 14, about seven modules of quiet zone on each side.
        painter.fillRect(2900, 1900, symbol.width() * 14 + 200, symbol.height() * 14 + 200, Qt::white);
        painter.drawImage(QRect(3000, 2000, symbol.width() * 14, symbol.height() * 14), symbol);
    }
    const auto [exitCode, codes] = scan({saved(photo, "photo.jpg", 90)});
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]["codigo"].toString().toLatin1(), kCode);
}

// A BMP header announcing a picture of width x height at 24 bits, with no pixels after it.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    // BMP fields are little-endian, while QDataStream writes big-endian unless told otherwise.
    // writeRawData puts down the two letters without a length prefix.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.writeRawData("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header. No row padding is counted, which
    // is exact when 3 × width is a multiple of 4, as 36000 is; 12000 × 12000 gives 432000054,
    // within the signed 32-bit range.
    stream << quint32(54 + 3 * width * height) << quint32(0) << quint32(54); // file size, reserved, data offset
    stream << quint32(40) << width << height << quint16(1) << quint16(24);   // info header
    stream << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return header;
}

TEST_F(DovrelCliScan, NamesWhyAFileIsRefused)
{
    QFile huge(path("huge.bmp"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Only 54 bytes reach the disk, so the size quoted in the expected message has to come from
    // the header.
    huge.write(bmpHeader(12000, 12000));
    huge.close();
    ASSERT_TRUE(QDir(path("")).mkdir("pictures"));

    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {path("pictures"), "é uma pasta"},
        {path("huge.bmp"), "12000 × 12000 pixels"},
    };
    for (const auto& c : cases) {
        const CliRun run = runDovrelCli({"scan", c.file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.startsWith((c.file + ": erro: ").toUtf8()) && run.out.contains(c.message))
            << run.out.toStdString();
    }
}

TEST_F(DovrelCliScan, AnInvalidCodeInAPictureFails)
{
    QByteArray wrongCrc = kCode;
    // Turns the checksum 5222 into 5223 and leaves the rest intact, so the symbol still reads but
    // field 63 no longer matches.
    wrongCrc.back() = '3';
    const auto [exitCode, codes] = scan({qrencodePicture("wrong.png", wrongCrc)});
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]["erros"].toArray().at(0).toObject()["objeto"].toString(), "63");
}

} // namespace
