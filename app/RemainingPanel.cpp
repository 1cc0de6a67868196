/*
 * Writes a count into a label, and the same count behind a description into its accessible name,
 * both in SetRemaining so that they cannot differ.
 */
#include "app/RemainingPanel.h"

#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

RemainingPanel::RemainingPanel(const QString& whatIsLeft, QWidget* parent)
    : QLabel(parent), mWhatIsLeft(whatIsLeft)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("Restando"));
    addPaletteRule(this, [](QPalette& shown) {
        setThemedBackground(shown, QPalette::Window, QPalette::WindowText, QColor(Qt::yellow));
    });
    setAutoFillBackground(true);
    // Gives both texts a value until the owner sets a real count.
    SetRemaining(99);
}

void RemainingPanel::SetRemaining(qsizetype count)
{
    const QString number = QString::number(count);
    setText(number);
    setAccessibleName(mWhatIsLeft + QStringLiteral(": ") + number);
}
