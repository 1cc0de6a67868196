#include "app/CurrencyEntryField.h"

#include "entry/CurrencyEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

bool CurrencyEntryField::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)
        && FilterKey(QChar(kKeyDelete)).isNull())
        return true;
    return EditField::event(event);
}

QChar FormatarComoMoeda(QObject* Componente, QChar Key, const RegionalSettings& settings)
{
    auto* field = qobject_cast<QLineEdit*>(Componente);
    if (!field || !field->inputMask().isEmpty())
        return Key;
    const bool wholeSelected = field->hasSelectedText() && field->selectedText() == field->text();
    const CurrencyEntryStep step = CurrencyEntryKey(field->text().toStdString(), Key.unicode(), settings, wholeSelected);
    if (step.text) {
        field->setCursorPosition(int(field->text().size()));
        const QString text = QString::fromStdString(*step.text);
        // An unchanged text keeps the caret at the end, so backspace removes the last
        // digit; a new one puts it at the start.
        if (text != field->text()) {
            field->setText(text);
            field->setCursorPosition(0);
        }
    }
    return step.keyPasses ? Key : QChar();
}
