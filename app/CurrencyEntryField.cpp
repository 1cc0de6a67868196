#include "app/CurrencyEntryField.h"

#include "app/rules/CurrencyEntry.h"

#include <QLineEdit>

QChar FormatarComoMoeda(QObject* Componente, QChar Key, const RegionalSettings& settings)
{
    auto* field = qobject_cast<QLineEdit*>(Componente);
    if (!field || !field->inputMask().isEmpty())
        return Key;
    const CurrencyEntryStep step = CurrencyEntryKey(field->text().toStdString(), Key.unicode(), settings);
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
