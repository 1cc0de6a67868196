/*
 * Hands the text to the sink if one is set, otherwise blocks in a modal box until the user closes
 * it.
 */
#include "ui/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

MessageBox::MessageBox(QWidget* owner)
    : mOwner(owner)
{
}

void MessageBox::show(const QString& text) const
{
    if (mSink) {
        mSink(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, mOwner);
    box.exec();
}

void MessageBox::setSink(Sink sink)
{
    mSink = std::move(sink);
}
