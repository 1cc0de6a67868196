/*
 * Builds the plain-text body from the payment code, leaving out the merchant or the amount when
 * the code yields none.
 */
#include "mail/core/PaymentMailText.h"

#include "brcode/BrCode.h"

#include <QStringList>

QString paymentMailText(const QString& code)
{
    const BrCode read = readBrCode(code.toStdString());
    QStringList lines = {QStringLiteral("Olá!"), QString(), QStringLiteral("Enviamos o seu QrCode para pagamento via PIX.")};
    if (!read.name.empty())
        lines << QStringLiteral("Recebedor: ") + QString::fromStdString(read.name);
    // The line is dropped in two cases: the code has no amount, or formatReais returns nothing for
    // it.
    if (const auto reais = read.amount ? formatReais(*read.amount) : std::nullopt)
        lines << QStringLiteral("Valor: ") + QString::fromStdString(*reais);
    lines << QString() << QStringLiteral("Leia o QrCode no APP do seu banco.")
          << QStringLiteral("Ou copie e cole o código abaixo no app do seu banco para pagar:") << QString() << code << QString()
          << QStringLiteral("Antes de confirmar, confira no app o nome de quem recebe e o valor.");
    // join puts no break after the last line, so it is added here.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
