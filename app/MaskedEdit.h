#pragma once

#include "app/EditField.h"

#include <functional>
#include <optional>

// A digits-only field shown through a Qt input mask, such as "(11)91234-5678".
// Its value is the digits alone; optional digits sit at the front of the mask.
// Once the user has changed it, it keeps the focus until every required digit is
// typed (Esc brings back the text it had when the user last entered it).
// A paste or drop replaces the whole number with the digits its text means, rather
// than letting the mask fit its characters one by one ("+55 (11) ..." would put the
// country code in the area code).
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

    // The digits a pasted or dropped text means, or nothing to refuse it. Without a
    // rule: the text's digits, when the mask has room for them.
    using PasteRule = std::function<std::optional<QString>(const QString& text)>;
    void SetPasteRule(PasteRule rule);

signals:
    // The focus was refused because required digits are missing.
    void InvalidInput();

protected:
    bool CanExit() override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int DigitPositions() const;
    void Paste(const QString& text);

    PasteRule mPasteRule;
    QString mDigitsOnEntry;
};
