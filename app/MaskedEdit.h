#pragma once

#include "app/EditField.h"

// A digits-only field shown through a Qt input mask, such as "(11)91234-5678".
// Its value is the digits alone; optional digits sit at the front of the mask.
// Once the user has changed it, it keeps the focus until every required digit is
// typed (Esc brings back the text it had when the user last entered it).
class MaskedEdit : public EditField {
    Q_OBJECT
public:
    MaskedEdit(const QString& inputMask, QWidget* parent = nullptr);

    // The digits typed, without the mask's literals and blanks.
    QString Digits() const;
    // The digits when every required one is there; empty otherwise.
    QString CompleteDigits() const;
    // Shows digits in the mask, the last digit in the last position.
    void SetDigits(const QString& digits);

signals:
    // The focus was refused because required digits are missing.
    void InvalidInput();

protected:
    bool CanExit() override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int DigitPositions() const;

    QString mDigitsOnEntry;
};
