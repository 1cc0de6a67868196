// dovrel-cli mail: e-mails a payment code and its QR picture the way the e-mail window does.
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PixCommand.h"

#include "mail/core/HtmlTemplate.h"
#include "mail/core/SmtpClient.h"
#include "picture/PixPicture.h"

#include <QBuffer>
#include <QFile>

#include <array>
#include <ostream>
#include <vector>

namespace {

constexpr std::string_view kSummary = "Envia o código Pix e seu QR Code por e-mail (SMTP).";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"to", "ENDEREÇO", "destinatário (obrigatório)"},
    {"server", "HOST", "servidor SMTP (obrigatório)"},
    {"port", "PORTA", "porta do servidor (padrão: 587)"},
    {"user", "LOGIN", "usuário para o AUTH LOGIN; também o remetente"},
    {"password-file", "ARQUIVO", "arquivo cuja primeira linha é a senha"},
    {"from", "ENDEREÇO", "remetente (padrão: o --user)"},
    {"no-tls", "", "envia sem STARTTLS, em texto aberto"},
    {"subject", "TEXTO", "assunto (padrão: Teste de envio de QrCode PIX via e-mail)"},
    {"cafile", "ARQUIVO", "confia nestas autoridades em vez das do sistema"},
});

QString readPassword(const std::string& file)
{
    QFile input(QString::fromStdString(file));
    if (!input.open(QIODevice::ReadOnly))
        throw UsageError("não foi possível ler o arquivo de senha " + file);
    return QString::fromUtf8(input.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

// The picture the main window shows, black on white, as PNG.
QByteArray renderPicture(const std::string& code)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderPixPicture(QByteArray::fromStdString(code), Qt::black, Qt::white).save(&buffer, "PNG"))
        throw std::runtime_error("não foi possível desenhar o QR Code");
    return png;
}

int sendMail(const ParsedOptions& options, const std::string& code, std::ostream& out, std::ostream& err)
{
    SmtpSettings settings;
    settings.host = QString::fromStdString(options.valueOr("server", ""));
    const std::string port = options.valueOr("port", "587");
    bool isNumber = false;
    settings.port = QString::fromStdString(port).toInt(&isNumber);
    if (!isNumber)
        throw UsageError("porta inválida: " + port);
    settings.user = QString::fromStdString(options.valueOr("user", ""));
    if (const auto file = options.value("password-file"))
        settings.password = readPassword(*file);
    settings.useTls = !options.has("no-tls");
    settings.caFile = QString::fromStdString(options.valueOr("cafile", ""));

    MailMessage message;
    message.from = QString::fromStdString(options.valueOr("from", options.valueOr("user", ""))).trimmed();
    message.to = QString::fromStdString(options.valueOr("to", "")).trimmed();
    message.subject = QString::fromStdString(options.valueOr("subject", kDefaultSubject));
    message.html = fillHtmlTemplate(defaultHtmlTemplateLines().join(QStringLiteral("\r\n")), QString::fromStdString(code));
    message.picture = renderPicture(code);
    message.pictureName = QString::fromUtf8(kPixPictureFileName);

    SmtpClient client;
    const auto log = [&err](const QString& line) { err << line.toStdString() << '\n'; };
    QObject::connect(&client, &SmtpClient::status, log);
    QObject::connect(&client, &SmtpClient::workBegin, [&] { log(QString::fromUtf8(kLogWorkBegin)); });
    QObject::connect(&client, &SmtpClient::workEnd, [&] { log(QString::fromUtf8(kLogWorkEnd)); });
    QObject::connect(&client, &SmtpClient::tlsNotAvailable, [&] { log(QString::fromUtf8(kLogTlsNotAvailable)); });
    QObject::connect(&client, &SmtpClient::failedRecipient,
                     [&](const QString& address, int, const QString& reason) {
                         log(refusedRecipientLogLine(address, reason));
                     });

    const SmtpResult result = client.send(settings, message);
    if (!result.delivered) {
        err << "dovrel-cli mail: " << result.error.toStdString() << '\n';
        return kExitFailure;
    }
    out << "Qrcode Enviado !!!\n";
    return kExitOk;
}

int runMail(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const auto [mailArgs, pixArgs] = splitOptions(args, kOptions);
    ParsedOptions options;
    try {
        options = parseOptions(mailArgs, kOptions);
        if (options.has("help")) {
            out << optionsHelp("mail", kSummary, kOptions)
                << "  e as opções do código Pix de dovrel-cli pix (veja dovrel-cli pix --help)\n";
            return kExitOk;
        }
        for (const char* required : {"to", "server"})
            if (!options.has(required))
                throw UsageError(std::string("falta --") + required);
    } catch (const UsageError& error) {
        err << "dovrel-cli mail: " << error.what() << '\n';
        return kExitBadInput;
    }

    std::string text;
    if (const int exitCode = buildPixCode(pixArgs, text, err); exitCode != kExitOk)
        return exitCode;
    try {
        return sendMail(options, text, out, err);
    } catch (const UsageError& error) {
        err << "dovrel-cli mail: " << error.what() << '\n';
        return kExitBadInput;
    }
}

} // namespace

extern const Command mailCommand{"mail", kSummary, runMail};
