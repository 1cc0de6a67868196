#pragma once
// The question a save dialog asks, and the system's dialog that answers it; the windows take
// any other answerer, so that tests can answer them.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Its caption, the file it suggests and the file types offered, in QFileDialog's filter form;
// the first is the default.
struct SaveFileQuestion {
    QString caption;
    QString suggestedName;
    QStringList filters;
};

// Returns the chosen file, empty when cancelled.
using SaveFileDialog = std::function<QString(QWidget* parent, const SaveFileQuestion& question)>;

// The system's save dialog, opened in the user's documents folder. The file's ending comes
// from the chosen type when the user typed none of those offered.
QString askSaveFile(QWidget* parent, const SaveFileQuestion& question);
