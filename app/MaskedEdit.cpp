#include "app/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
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

void MaskedEdit::SetPasteRule(PasteRule rule)
{
    mPasteRule = std::move(rule);
}

void MaskedEdit::Paste(const QString& text)
{
    if (isReadOnly())
        return;
    std::optional<QString> digits;
    if (mPasteRule)
        digits = mPasteRule(text);
    else if (const QString all = digitsOf(text); all.size() <= DigitPositions())
        digits = all;
    if (!digits) {
        QApplication::beep();
        return;
    }
    SetDigits(*digits);
    // A pasted number is the user's change: it must be complete before the field is left.
    setModified(true);
    setCursorPosition(int(QLineEdit::text().size()));
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste(QApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape && isModified()) {
        SetDigits(mDigitsOnEntry);
        setModified(false);
        return;
    }
    EditField::keyPressEvent(event);
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // X11's middle-click paste of the selection.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        Paste(QApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    EditField::mouseReleaseEvent(event);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's paste is the action wired to QLineEdit::paste.
    for (QAction* action : menu->actions())
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste)
            || disconnect(action, SIGNAL(triggered(bool)), this, SLOT(paste()))) {
            action->setObjectName(QStringLiteral("edit-paste"));
            connect(action, &QAction::triggered, this, [this] { Paste(QApplication::clipboard()->text()); });
        }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MaskedEdit::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText() || isReadOnly()) {
        EditField::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // In the field, so that leaving it takes the number as a key.
    setFocus(Qt::MouseFocusReason);
    Paste(event->mimeData()->text());
}
