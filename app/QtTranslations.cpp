/*
 * Loads Qt's "qtbase" translation for the locale, or the Brazilian one for a Portuguese locale
 * that has none, and installs it in the application.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* installQtTranslations(QCoreApplication& application, const QLocale& locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&application);
    const bool loaded = translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
                        || (locale.language() == QLocale::Portuguese
                            && translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                                QStringLiteral("_"), folder));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would stay with its parent, the application, until that
        // ends.
        delete translator;
        return nullptr;
    }
    return translator;
}
