#include "app/PictureBox.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Screen readers meet the box as a picture, not as an empty pane.
QAccessibleInterface* pictureInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(pictureInterface), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
}

bool PictureBox::event(QEvent* event)
{
    // X11 follows the menu key with a context menu event at the mouse pointer; the key
    // itself opens the menu here, under the picture.
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
        return true;
    return QWidget::event(event);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu
                         || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!menuKey || contextMenuPolicy() != Qt::ActionsContextMenu || actions().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QMenu::exec(actions(), mapToGlobal(rect().center()), nullptr, this);
}

void PictureBox::SetPicture(const QImage& picture)
{
    mPicture = picture;
    update();
}

void PictureBox::SetStretch(bool stretch)
{
    mStretch = stretch;
    update();
}

void PictureBox::SetNotice(const QString& notice)
{
    mNotice = notice;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (mStretch)
        painter.drawImage(rect(), mPicture);
    else if (!mPicture.isNull())
        painter.drawImage(QPoint((width() - mPicture.width()) / 2, (height() - mPicture.height()) / 2), mPicture);
    if (!mNotice.isEmpty()) {
        // Greyed, and the notice on a band across its middle, so that no one scans it.
        QColor veil = palette().color(QPalette::Window);
        veil.setAlpha(210);
        painter.fillRect(rect(), veil);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        const QRect text = painter.boundingRect(rect().adjusted(8, 0, -8, 0), flags, mNotice);
        painter.fillRect(QRect(0, text.top() - 8, width(), text.height() + 16), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, flags, mNotice);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
