#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where a window's messages to the user go: a plain modal box over the window (no
// icon, one OK button, the application's name as caption) that the program waits
// on, or, once a sink is set, the sink instead (tests read the texts there).
class MessageBox {
public:
    using Sink = std::function<void(const QString& text)>;

    explicit MessageBox(QWidget* owner);

    void show(const QString& text) const;
    void setSink(Sink sink);

private:
    QWidget* mOwner;
    Sink mSink;
};
