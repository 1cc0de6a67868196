// dovrel-cli mail: e-mails a payment code and its QR picture the way the e-mail window does.
#include "cli/Command.h"
#include "cli/PixCode.h"

#include "mail/core/HtmlTemplate.h"
#include "mail/core/PaymentMailText.h"
#include "mail/core/SmtpClient.h"
#include "picture/FileWriting.h"
#include "picture/PixPicture.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

namespace {

constexpr std::string_view kSummary = "Envia o código Pix e seu QR Code por e-mail (SMTP).";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"to", "ENDEREÇO", "destinatário (obrigatório)"},
    {"server", "HOST", "servidor SMTP (obrigatório)"},
    {"port", "PORTA", "porta do servidor (padrão: 587)"},
    {"user", "LOGIN", "usuário para o AUTH LOGIN; também o remetente, se for um e-mail"},
    {"password-file", "ARQUIVO", "arquivo cuja primeira linha é a senha"},
    {"from", "ENDEREÇO", "remetente (padrão: o --user; obrigatório se o login não for um e-mail)"},
    {"no-tls", "", "envia sem SSL, em texto aberto (com SSL: porta 465 direto, as outras por STARTTLS)"},
    {"subject", "TEXTO", "assunto (padrão: Teste de envio de QrCode PIX via e-mail)"},
    {"cafile", "ARQUIVO", "confia nestas autoridades em vez das do sistema"},
});

// A password file is short; reading stops after this many bytes, so /dev/zero is refused too.
constexpr qint64 kMaxPasswordFileSize = 4096;

QString readPassword(const std::string& file)
{
    QFile input(QString::fromStdString(file));
    if (!input.open(QIODevice::ReadOnly))
        throw UsageError("não foi possível ler o arquivo de senha " + file);
    // Asking for one byte beyond the limit tells a file of exactly 4096 bytes, which is accepted,
    // from a longer one.
    const QByteArray content = input.read(kMaxPasswordFileSize + 1);
    if (content.size() > kMaxPasswordFileSize)
        throw UsageError("arquivo de senha longo demais (mais de " + std::to_string(kMaxPasswordFileSize)
                         + " bytes): " + file);
    const qsizetype lineEnd = content.indexOf('\n');
    const QByteArray firstLine = lineEnd < 0 ? content : content.left(lineEnd);
    // Just the line ending is removed, with the '\r' of a CRLF file; spaces stay part of the
    // password. An empty file gives an empty password.
    return QString::fromUtf8(firstLine.endsWith('\r') ? firstLine.chopped(1) : firstLine);
}

// The picture the main window shows, black on white, as PNG.
QByteArray renderPicture(const std::string& code)
{
    const QByteArray png = EncodedPicture(RenderPixPicture(QByteArray::fromStdString(code), Qt::black, Qt::white), "PNG");
    if (png.isEmpty())
        throw std::runtime_error("não foi possível desenhar o QR Code");
    return png;
}

// Fills in the settings and the whole message, picture included, before the client is created, so
// a bad option, an unreadable password file or a failed drawing throws before there is anything to
// send.
void sendMail(const ParsedOptions& options, const std::string& code, std::ostream& out, std::ostream& err)
{
    SmtpSettings settings;
    settings.host = QString::fromStdString(options.valueOr("server", ""));
    settings.port = integerOption(options, "port", 587, kMinSmtpPort, kMaxSmtpPort);
    settings.user = QString::fromStdString(options.valueOr("user", "")).trimmed();
    if (const auto file = options.value("password-file"))
        settings.password = readPassword(*file);
    // The port must be settled first, since the kind of TLS depends on it as well as on --no-tls.
    settings.tls = smtpTlsFor(!options.has("no-tls"), settings.port);
    settings.caFile = QString::fromStdString(options.valueOr("cafile", ""));

    MailMessage message;
    // A login such as "loja" cannot stand in as sender, so it needs --from. Without --user this
    // test passes and the sender stays empty for smtpInputProblem to see.
    if (!options.has("from") && !settings.user.isEmpty() && !isMailAddress(settings.user))
        throw UsageError("o login " + settings.user.toStdString()
                         + " não é um endereço de e-mail: informe o remetente com --from");
    // A given --from wins over the login even when its value is empty, because has looks at
    // presence and not at content.
    message.from = options.has("from") ? QString::fromStdString(options.valueOr("from", "")).trimmed() : settings.user;
    message.to = QString::fromStdString(options.valueOr("to", "")).trimmed();
    message.subject = QString::fromStdString(options.valueOr("subject", kDefaultSubject));
    message.html = fillHtmlTemplate(defaultHtmlTemplateLines().join(QStringLiteral("\r\n")), QString::fromStdString(code));
    message.text = paymentMailText(QString::fromStdString(code));
    message.picture = renderPicture(code);
    message.pictureName = QString::fromUtf8(kPixPictureFileName);
    // Runs on the finished settings and message; whatever it reports ends as a UsageError instead
    // of a connection attempt.
    if (const auto problem = smtpInputProblem(settings, message))
        throw UsageError(problem->toStdString());

    SmtpClient client;
    // The log must be connected before send to show its lines. It goes to err, which leaves out
    // with nothing but the confirmation. The lambda keeps a reference to err, so err has to
    // outlive client.
    connectSmtpLog(client, &client, [&err](const QString& line) { err << line.toStdString() << '\n'; });

    client.send(settings, message);
    // Reached when send returns normally; an exception from it skips this line and also the
    // history record made by runMail.
    out << "Qrcode Enviado !!!\n";
}

int runMail(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    // "--port 25 --amount 1,90" puts "--port 25" in mailArgs and the rest in pixArgs. A word
    // neither command knows also lands in pixArgs, where PixHandOut refuses it.
    const auto [mailArgs, pixArgs] = splitOptions(args, kOptions);
    const ParsedOptions options = parseOptions(mailArgs, kOptions);
    if (options.has("help")) {
        out << optionsHelpWithPixCode("mail", kSummary, kOptions);
        return kExitOk;
    }
    // Presence is all that is tested here; "--to=" gets past this loop with an empty recipient.
    for (const char* required : {"to", "server"})
        if (!options.has(required))
            throw UsageError(std::string("falta --") + required);
    // The code is built first, then mailed, then recorded. Keep this order: a bad payment option
    // stops before any mail, and a send that throws leaves no history entry.
    PixHandOut handOut(pixArgs);
    sendMail(options, handOut.code(), out, err);
    handOut.handedOut("mail", err);
    return kExitOk;
}

} // namespace

// A const at namespace scope is local to its source file by default; extern makes it linkable from
// others.
extern const Command mailCommand{"mail", kSummary, runMail};
