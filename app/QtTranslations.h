#pragma once
// Qt's own texts (the file, print and colour dialogs, standard buttons, context menus)
// in the user's language, so they match the Portuguese window.
#include <QLocale>

class QCoreApplication;
class QTranslator;

// Installs Qt's translation for locale from Qt's translations folder (Debian's
// qt6-translations-l10n); a Portuguese locale without a file of its own takes the
// Brazilian one. Returns the translator (owned by application), or null when none fits.
QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale);
