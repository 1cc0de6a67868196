/*
 * Supplies the built-in HTML message as lines and puts a Pix code into a template's text. The
 * lines have to be joined into one string before fillHtmlTemplate() can take them. What ties the
 * two functions together is the marker %CODIGO%: the built-in page holds it once, in the red
 * monospaced span, and the replacement looks for exactly that spelling. The picture is a separate
 * matter: the page names it cid:qrcode, so the message must carry an image part with the
 * Content-ID qrcode.
 */
#include "mail/core/HtmlTemplate.h"

// The list is made on the first call and kept until the program ends, and each call returns a
// reference to that same list. Initialising a local static is thread-safe; a caller that wants
// other lines changes a copy.
const QStringList& defaultHtmlTemplateLines()
{
    // The looks of the card, its texts and the code stand both in the style block and inline,
    // because some mail programs drop the block; a change belongs in both. Inline wins where they
    // differ: the heading has class texto with 16px but shows at 18px. Accents are written as
    // entities, which keeps the page plain ASCII. Raw strings spare the quotes their escapes, but
    // a closing parenthesis right before a double quote would end the literal early.
    static const QStringList lines = {
        QStringLiteral(R"(<!DOCTYPE html>)"),
        QStringLiteral(R"(<html lang="pt-BR">)"),
        QStringLiteral(R"(<head>)"),
        QStringLiteral(R"(<meta charset="utf-8">)"),
        QStringLiteral(R"(<meta name="viewport" content="width=device-width, initial-scale=1">)"),
        QStringLiteral(R"(<title>QrCode PIX</title>)"),
        QStringLiteral(R"(<style type="text/css">)"),
        QStringLiteral(R"(<!--)"),
        QStringLiteral(R"(body {margin: 0; padding: 0; background-color: #F4F4F4; -webkit-text-size-adjust: 100%;})"),
        QStringLiteral(R"(table {border-collapse: collapse;})"),
        QStringLiteral(R"(img {border: 0; max-width: 100%; height: auto;})"),
        QStringLiteral(R"(.cartao {width: 100%; max-width: 480px; background-color: #FFFFFF;})"),
        QStringLiteral(R"(.texto {font-family: Arial, Helvetica, sans-serif; font-size: 16px; line-height: 24px; color: #333333;})"),
        QStringLiteral(R"(.style1 {font-size: 12px})"),
        QStringLiteral(R"(.style3 {font-size: 12px; color: #FF0000; word-break: break-all; overflow-wrap: anywhere;})"),
        QStringLiteral(R"(-->)"),
        QStringLiteral(R"(</style>)"),
        QStringLiteral(R"(</head>)"),
        QStringLiteral(R"(<body>)"),
        QStringLiteral(R"(<table width="100%" border="0" cellpadding="0" cellspacing="0" role="presentation" style="background-color: #F4F4F4;">)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td align="center" style="padding: 16px 8px;">)"),
        QStringLiteral(R"(      <table class="cartao" width="100%" border="0" cellpadding="0" cellspacing="0" role="presentation" style="width: 100%; max-width: 480px; background-color: #FFFFFF;">)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="center" style="padding: 24px 16px 8px 16px; font-family: Arial, Helvetica, sans-serif; font-size: 18px; font-weight: bold; color: #333333;">Enviamos o seu QrCode</td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="center" style="padding: 8px 16px; font-family: Arial, Helvetica, sans-serif; font-size: 16px; line-height: 24px; color: #333333;">Leia o QrCode no APP do seu banco. </td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td align="center" style="padding: 8px 16px;"><img src="cid:qrcode" width="200" height="200" border="0" alt="QrCode PIX" style="display: block; width: 200px; max-width: 100%; height: auto; border: 0;"></td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="center" style="padding: 8px 16px; font-family: Arial, Helvetica, sans-serif; color: #333333;"><span class="style1" style="font-size: 12px;">Ou copie e cole o C&oacute;digo no seu para pagar. </span></td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td align="center" style="padding: 8px 16px 16px 16px;"><span class="style3" style="font-family: 'Courier New', Courier, monospace; font-size: 12px; color: #FF0000; word-break: break-all; overflow-wrap: anywhere;">%CODIGO%</span></td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="left" style="padding: 8px 16px 0 16px; font-family: Arial, Helvetica, sans-serif; font-size: 14px; line-height: 20px; font-weight: bold; color: #333333;">Como pagar</td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="left" style="padding: 4px 16px; font-family: Arial, Helvetica, sans-serif; font-size: 14px; line-height: 20px; color: #555555;">1. Abra o app do seu banco e escolha pagar com PIX.</td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="left" style="padding: 4px 16px; font-family: Arial, Helvetica, sans-serif; font-size: 14px; line-height: 20px; color: #555555;">2. Aponte a c&acirc;mera para o QrCode ou use o PIX Copia e Cola com o c&oacute;digo acima.</td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(        <tr>)"),
        QStringLiteral(R"(          <td class="texto" align="left" style="padding: 4px 16px 24px 16px; font-family: Arial, Helvetica, sans-serif; font-size: 14px; line-height: 20px; color: #555555;">3. Confira o nome de quem recebe e o valor antes de confirmar.</td>)"),
        QStringLiteral(R"(        </tr>)"),
        QStringLiteral(R"(      </table>)"),
        QStringLiteral(R"(    </td>)"),
        QStringLiteral(R"(  </tr>)"),
        QStringLiteral(R"(</table>)"),
        QStringLiteral(R"(</body>)"),
        QStringLiteral(R"(</html>)"),
    };
    return lines;
}

// templateText is taken as HTML and left as it is apart from the marker. Without a marker it comes
// back unchanged; with several, each is filled.
QString fillHtmlTemplate(const QString& templateText, const QString& code)
{
    QString html = templateText;
    // Escaping keeps the code's own characters from being read as HTML: the & of "A&B" goes in as
    // an entity and shows as & again. Text put in is not searched again, and a marker in small
    // letters stays.
    return html.replace(QStringLiteral("%CODIGO%"), code.toHtmlEscaped(), Qt::CaseSensitive);
}
