#include "app/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
}

void PictureBox::SetPicture(const QImage& picture)
{
    mPicture = picture;
    update();
}

void PictureBox::SetStretch(bool stretch)
{
    mStretch = stretch;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (mPicture.isNull())
        return;
    QPainter painter(this);
    if (mStretch) {
        painter.drawImage(rect(), mPicture);
        return;
    }
    painter.drawImage(QPoint((width() - mPicture.width()) / 2, (height() - mPicture.height()) / 2), mPicture);
}
