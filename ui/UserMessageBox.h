#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where a window's messages to the user go: a plain modal box over the window (no
// icon, one OK button, the application's name as caption) that the program waits
// on, or, once a sink is set, the sink instead (tests read the texts there).
class UserMessageBox {
public:
    using Sink = std::function<void(const QString& text)>;

    explicit UserMessageBox(QWidget* owner);

    void show(const QString& text) const;
    void setSink(Sink sink);

    // A yes-or-no question in the same kind of box, with "Sim" and "Não" ("Não" the
    // default, Esc answering it); true for yes. Once a question sink is set, the sink
    // answers instead.
    using QuestionSink = std::function<bool(const QString& question)>;
    bool ask(const QString& question) const;
    void setQuestionSink(QuestionSink sink);

private:
    QWidget* mOwner;
    Sink mSink;
    QuestionSink mQuestionSink;
};
