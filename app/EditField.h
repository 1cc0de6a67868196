#pragma once

#include <QLineEdit>

// A line edit that reports typed characters before they take effect (so a rule can
// drop them) and the moment the focus leaves it for another control of the window.
class EditField : public QLineEdit {
    Q_OBJECT
public:
    enum class LetterCase { AsTyped, Upper, Lower };

    explicit EditField(QWidget* parent = nullptr);

    // Typed and pasted letters become this case.
    void SetLetterCase(LetterCase letterCase);

    // The text colour, as the entry rules paint it.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

signals:
    // A character arrived, typed or composed (backspace is 8, tab 9). Setting key to 0 drops it.
    void KeyPress(QChar& key);
    // The focus moved to another control of the window.
    void Exit();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Whether the focus may go; a refusing field takes the focus back.
    virtual bool CanExit() { return true; }
};
