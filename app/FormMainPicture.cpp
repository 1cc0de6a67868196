// The QR picture: rendering, copying and saving.
#include "app/TFormMain.h"

#include "app/ColorPicker.h"
#include "app/EditField.h"
#include "app/PictureBox.h"
#include "picture/FileWriting.h"
#include "picture/PixPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

#include <stdexcept>

void TFormMain::RenderQrCodeImage(const QString& mText)
{
    QrCodeImg->SetPicture(RenderPixPicture(mText.toUtf8(), qrsymbolColor->Selected(), qrBGColor->Selected()));
}

void TFormMain::btrnCopyQrCodeCodeClick()
{
    // Without a code that matches the fields, nothing is copied, recorded or announced.
    if (!CodeOfFields())
        return;
    // copy() takes only the selected text, so the whole code has to be selected first.
    EditResultPix->selectAll();
    EditResultPix->copy();
    HandedOut(btrnCopyQrCodeCode);
    ShowMessage(QStringLiteral("Código Pix Copiado para Área de Transferência"));
}

void TFormMain::btrnCopyQrCodeImgClick()
{
    if (!CodeOfFields())
        return;
    try {
        // What the box holds at natural size from its top-left corner, whatever the stretch;
        // larger than the box when the symbol is, as a cut symbol cannot be read.
        QImage picture(QrCodeImg->size().expandedTo(QrCodeImg->Picture().size()), QImage::Format_RGB32);
        // A new QImage has undefined pixels. White covers what the picture does not: one of 150
        // pixels in a box of 200 gets a white band of 50 at its right and below.
        picture.fill(Qt::white);
        if (!QrCodeImg->Picture().isNull()) {
            QPainter painter(&picture);
            painter.drawImage(QPoint(0, 0), QrCodeImg->Picture());
        }
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setImage(picture);
        // Recorded only once the picture is on the clipboard; an exception before this point skips
        // both the record and the success message.
        HandedOut(btrnCopyQrCodeImg);
        ShowMessage(QStringLiteral("Imagem do QrCode copiado com sucesso.\n Cole em seu aplicativo."));
    } catch (const std::exception& error) {
        ShowMessage(QStringLiteral("Erro: ") + QString::fromUtf8(error.what()));
    }
}

void TFormMain::btnSalvarQrCodeClick()
{
    if (!CodeOfFields())
        return;
    // Throws when the data folder cannot be made, which keeps HandedOut from recording a picture
    // that was not saved.
    SaveQrCodePicture();
    HandedOut(btnSalvarQrCode);
    ShowMessage(QStringLiteral("Imagem do QrCode salva na pasta do programa"));
}

std::filesystem::path TFormMain::QrCodePicturePath() const
{
    // One fixed name, so every save goes to the same path.
    return mSettingsFolders.data / kPixPictureFileName;
}

void TFormMain::SaveQrCodePicture() const
{
    const QImage& picture = QrCodeImg->Picture();
    if (picture.isNull())
        return;
    const QString path = ShownPath(QrCodePicturePath());
    // The folder is prepared before the picture is written into it, and the error names the full
    // path the user would look for.
    if (!prepareDataFolder(mSettingsFolders))
        throw std::runtime_error("Não foi possível criar a pasta de " + path.toStdString());
    SavePixPicture(picture, path);
}
