/*
 * Asks for a path with QFileDialog, then appends the chosen filter's ending if the path has none
 * of those offered.
 */
#include "app/SaveFileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

QString askSaveFile(QWidget* parent, const SaveFileQuestion& question)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString chosenFilter = question.filters.value(0);
    QString path = QFileDialog::getSaveFileName(parent, question.caption, folder + QLatin1Char('/') + question.suggestedName,
                                                question.filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return path;
    // Captures a filter's first ending: "PNG (*.png)" gives ".png". A filter without one, as
    // "(*)", captures an empty text, which counts as known.
    static const QRegularExpression ending(QStringLiteral("\\*(\\.\\w+)"));
    bool known = false;
    for (const QString& filter : question.filters)
        known = known || path.endsWith(ending.match(filter).captured(1), Qt::CaseInsensitive);
    if (!known)
        path += ending.match(chosenFilter).captured(1);
    return path;
}
