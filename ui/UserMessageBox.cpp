/*
 * Hands each text to a sink if one is set, and otherwise blocks in a modal box built for that one
 * call. The two sinks are independent: with only one set, the other method still opens its box.
 * Setting an empty function brings the box back.
 */
#include "ui/UserMessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

UserMessageBox::UserMessageBox(QWidget* owner)
    : mOwner(owner)
{
}

void UserMessageBox::show(const QString& text) const
{
    if (mSink) {
        mSink(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, mOwner);
    box.exec();
}

void UserMessageBox::setSink(Sink sink)
{
    mSink = std::move(sink);
}

bool UserMessageBox::ask(const QString& question) const
{
    if (mQuestionSink)
        return mQuestionSink(question);
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), question, QMessageBox::NoButton, mOwner);
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Dismissing the box then counts as clicking this button, so the comparison below gives false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void UserMessageBox::setQuestionSink(QuestionSink sink)
{
    mQuestionSink = std::move(sink);
}
