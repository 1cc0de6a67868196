#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

class QAbstractButton;

// The text colours of the entry rules in the light look.
inline const QColor kNormalColor(0, 0, 0);
inline const QColor kWarningColor(255, 0, 0); // the field is near its limit

// A line edit that passes typed characters through a filter before they take effect
// (so a rule can drop them) and reports the moment the focus leaves it for another
// control of the window.
class EditField : public QLineEdit {
    Q_OBJECT
public:
    enum class LetterCase { AsTyped, Upper, Lower };

    explicit EditField(QWidget* parent = nullptr);

    // Gets each character as it arrives, typed or composed (backspace is 8, tab 9),
    // and returns what the field takes: the character, or a null one to drop it.
    using KeyFilter = std::function<QChar(QChar key)>;
    void SetKeyFilter(KeyFilter filter);
    // What the field does with key: the filter's answer (key itself without a filter).
    QChar FilterKey(QChar key) const;

    // Typed and pasted letters become this case.
    void SetLetterCase(LetterCase letterCase);

    // Enter leaves the field as Tab would (its checks run, Exit is emitted; the focus
    // stays) and then clicks button. Without a button Enter goes on to the window.
    void SetEnterButton(QAbstractButton* button);

    // The text colour, as the entry rules paint it: a colour of the light look (black
    // plain, red near the limit), which follows any other palette readably.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);

signals:
    // The focus moved to another control of the window.
    void Exit();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Whether the focus may go; a refusing field takes the focus back.
    virtual bool CanExit() { return true; }

private:
    KeyFilter mKeyFilter;
    QAbstractButton* mEnterButton = nullptr;
    std::optional<QColor> mFontColor;
};
