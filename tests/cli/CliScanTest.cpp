// dovrel-cli scan, run as a user would, on pictures made by another encoder and by Dovrel.
#include "tests/support/CliRun.h"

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

const QByteArray kCode = "00020101021126470014br.gov.bcb.pix0125loja.do.ze@example.com.br52045812530398654071234.565802BR"
                         "5913PADARIA DO ZE6009SAO PAULO62120508PEDIDO4263045222";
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
        EXPECT_TRUE(qrencode.waitForFinished(30000) && qrencode.exitCode() == 0) << "qrencode did not run";
        return path(name);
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
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty())
                objects.push_back(QJsonDocument::fromJson(line).object());
        return {run.exitCode, objects};
    }

    QTemporaryDir dir_;
};

TEST_F(DovrelCliScan, ReadsPicturesFromAnotherEncoderAndFromDovrel)
{
    QImage qrencoded(qrencodePicture("qrencode.png", kCode));
    ASSERT_FALSE(qrencoded.isNull());
    QTransform turn;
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
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{kCode, kOtherCode}));
}

TEST_F(DovrelCliScan, RefusesPicturesWithoutACodeAndGoesOnWithTheOthers)
{
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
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

TEST_F(DovrelCliScan, AnInvalidCodeInAPictureFails)
{
    QByteArray wrongCrc = kCode;
    wrongCrc.back() = '3';
    const auto [exitCode, codes] = scan({qrencodePicture("wrong.png", wrongCrc)});
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]["erros"].toArray().at(0).toObject()["objeto"].toString(), "63");
}

} // namespace
