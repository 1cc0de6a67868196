#include "app/RemainingPanel.h"

RemainingPanel::RemainingPanel(const QString& whatIsLeft, QWidget* parent)
    : QLabel(parent), mWhatIsLeft(whatIsLeft)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("Restando"));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::yellow);
    setPalette(colors);
    setAutoFillBackground(true);
    SetRemaining(99);
}

void RemainingPanel::SetRemaining(qsizetype count)
{
    const QString number = QString::number(count);
    setText(number);
    setAccessibleName(mWhatIsLeft + QStringLiteral(": ") + number);
}
