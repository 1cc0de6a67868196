#pragma once

#include <QString>
#include <QStringList>

// The initial HTML of the "Mensagem" page; "%CODIGO%" marks where the payment code goes.
// Laid out for any width from a phone's up: the code breaks anywhere, the picture shrinks.
const QStringList& defaultHtmlTemplateLines();

// Replaces every "%CODIGO%" (case-sensitive) by the code, HTML-escaped so that the
// payer reads and copies exactly the code.
QString fillHtmlTemplate(const QString& templateText, const QString& code);
