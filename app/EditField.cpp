#include "app/EditField.h"

#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace {

class LetterCaseValidator : public QValidator {
public:
    LetterCaseValidator(EditField::LetterCase letterCase, QObject* parent)
        : QValidator(parent), mLetterCase(letterCase)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        input = mLetterCase == EditField::LetterCase::Upper ? input.toUpper() : input.toLower();
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }

private:
    EditField::LetterCase mLetterCase;
};

// Qt moves the focus on a mouse press before it delivers the press. When a field
// refuses the focus, this swallows the press (and its release) on the widget that
// tried to take it, so the click that was refused does nothing.
class ClickStopper : public QObject {
public:
    explicit ClickStopper(QWidget* taker)
        : QObject(taker)
    {
        taker->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
               || type == QEvent::MouseButtonDblClick;
    }
};

bool isEnterKey(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isFocusKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

// The character a key event types, or 0 for keys that type none (arrows, Delete ...).
QChar typedCharacter(const QKeyEvent& event)
{
    if (isFocusKey(event))
        return QChar(9);
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Delete: // X11 and Wayland give it the text DEL, yet it edits, it does not type
        return QChar(0);
    default:
        return event.text().isEmpty() ? QChar(0) : event.text().at(0);
    }
}

} // namespace

EditField::EditField(QWidget* parent)
    : QLineEdit(parent)
{
    addPaletteRule(this, [this](QPalette& shown) {
        if (mFontColor)
            setThemedTextColor(shown, QPalette::Text, QPalette::Base, *mFontColor);
    });
}

void EditField::SetKeyFilter(KeyFilter filter)
{
    mKeyFilter = std::move(filter);
}

QChar EditField::FilterKey(QChar key) const
{
    return mKeyFilter ? mKeyFilter(key) : key;
}

void EditField::SetEnterButton(QAbstractButton* button)
{
    mEnterButton = button;
}

void EditField::SetLetterCase(LetterCase letterCase)
{
    delete validator();
    setValidator(letterCase == LetterCase::AsTyped ? nullptr : new LetterCaseValidator(letterCase, this));
}

QColor EditField::FontColor() const
{
    return palette().color(QPalette::Text);
}

void EditField::SetFontColor(const QColor& color)
{
    mFontColor = color;
    applyPaletteRules(this);
}

bool EditField::event(QEvent* event)
{
    // Tab never reaches keyPressEvent, so characters are caught here.
    if (event->type() == QEvent::KeyPress) {
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        // A command, not a character: no entry rule sees it.
        if (mEnterButton && isEnterKey(keyEvent)) {
            if (CanExit()) {
                emit Exit();
                mEnterButton->click();
            }
            return true;
        }
        const QChar key = typedCharacter(keyEvent);
        // A rule may drop tab, but never keep the user inside the field.
        if (!key.isNull() && FilterKey(key).isNull() && !isFocusKey(keyEvent))
            return true;
    }
    // Dead keys and compose sequences (how accents are typed on Brazilian keyboards)
    // deliver their characters through the input method: each meets the rule too.
    if (event->type() == QEvent::InputMethod) {
        const auto& input = static_cast<const QInputMethodEvent&>(*event);
        QString kept;
        for (const QChar key : input.commitString())
            if (const QChar taken = FilterKey(key); !taken.isNull())
                kept += taken;
        if (kept != input.commitString()) {
            QInputMethodEvent filtered(input.preeditString(), input.attributes());
            filtered.setCommitString(kept, input.replacementStart(), input.replacementLength());
            return QLineEdit::event(&filtered);
        }
    }
    return QLineEdit::event(event);
}

void EditField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (!CanExit()) {
        if (QWidget* taker = QApplication::focusWidget(); taker && taker != this && event->reason() == Qt::MouseFocusReason)
            new ClickStopper(taker);
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    emit Exit();
}
