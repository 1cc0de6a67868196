#include "app/MaskedEdit.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar ch : text)
        if (ch.isDigit())
            digits += ch;
    return digits;
}

} // namespace

MaskedEdit::MaskedEdit(const QString& inputMask, QWidget* parent)
    : EditField(parent)
{
    setInputMask(inputMask);
}

QString MaskedEdit::Digits() const
{
    return digitsOf(text());
}

void MaskedEdit::SetDigits(const QString& digits)
{
    const QString kept = digitsOf(digits).right(DigitPositions());
    // The mask's blank character fills the optional front positions, so the digits
    // end where the mask ends (a plain blank would be skipped, not placed).
    const QString blank = inputMask().section(QLatin1Char(';'), 1, 1);
    const QChar fill = blank.isEmpty() ? QLatin1Char(' ') : blank.at(0);
    setText(QString(DigitPositions() - kept.size(), fill) + kept);
}

int MaskedEdit::DigitPositions() const
{
    int positions = 0;
    const QString mask = inputMask().section(QLatin1Char(';'), 0, 0);
    for (const QChar ch : mask)
        positions += ch == QLatin1Char('9') || ch == QLatin1Char('0');
    return positions;
}

QString MaskedEdit::CompleteDigits() const
{
    return hasAcceptableInput() ? Digits() : QString();
}

bool MaskedEdit::CanExit()
{
    if (isModified() && !hasAcceptableInput()) {
        QTimer::singleShot(0, this, [this] { emit InvalidInput(); });
        return false;
    }
    // From here on Esc brings back what the field holds as the user leaves it.
    mDigitsOnEntry = Digits();
    setModified(false);
    return true;
}

void MaskedEdit::focusInEvent(QFocusEvent* event)
{
    if (!isModified())
        mDigitsOnEntry = Digits();
    EditField::focusInEvent(event);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isModified()) {
        SetDigits(mDigitsOnEntry);
        setModified(false);
        return;
    }
    EditField::keyPressEvent(event);
}
