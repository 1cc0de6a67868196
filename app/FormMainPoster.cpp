// The QR picture's context menu: posters of the code and colours on screen, and the picture itself.
#include "app/TFormMain.h"

#include "app/ColorPicker.h"
#include "app/EditField.h"
#include "app/PictureBox.h"
#include "app/PosterMenu.h"

void TFormMain::CreatePosterMenu()
{
    auto* menu = new PosterMenu(
        QrCodeImg,
        {[this] {
             bool ready = false;
             return Reported([&] { ready = CodeOfFields(); }) && ready;
         },
         [this] { return EditResultPix->text(); },
         [this] { return PosterColors{qrsymbolColor->Selected(), qrBGColor->Selected()}; },
         [this] { return QrCodeImg->Picture(); },
         [this](const QString& command) { HandedOut(command); }},
        [this](const QString& text) { ShowMessage(text); });
    menu->setObjectName(QStringLiteral("PosterMenu"));
}
