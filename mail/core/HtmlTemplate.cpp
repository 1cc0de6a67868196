#include "mail/core/HtmlTemplate.h"

const QStringList& defaultHtmlTemplateLines()
{
    static const QStringList lines = {
        QStringLiteral(R"(<html><head>)"),
        QStringLiteral(R"(<style type="text/css">)"),
        QStringLiteral(R"(<!--)"),
        QStringLiteral(R"(.style1 {font-size: 12px})"),
        QStringLiteral(R"(.style3 {font-size: 12px; color: #FF0000; })"),
        QStringLiteral(R"(-->)"),
        QStringLiteral(R"(</style>)"),
        QStringLiteral(R"(</head>)"),
        QStringLiteral(R"(<body>)"),
        QStringLiteral(R"(<table width="292" border="0" align="center" cellpadding="0" cellspacing="0">)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td width="10">&nbsp;</td>)"),
        QStringLiteral(R"(    <td width="259"><div align="center">Enviamos o seu QrCode</div></td>)"),
        QStringLiteral(R"(    <td width="23">&nbsp;</td>)"),
        QStringLiteral(R"(  </tr>)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(    <td><div align="center">Leia o QrCode no APP do seu banco. </div></td>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(  </tr>)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(    <td><div align="center"><img src="cid:qrcode" width="200"  height="200" border="0"></div></td>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(  </tr>)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(    <td><div align="center"><span class="style1">Ou copie e cole o C&oacute;digo no seu para pagar. </span></div></td>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(  </tr>)"),
        QStringLiteral(R"(  <tr>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(    <td><div align="center"><span class="style3"></a>%CODIGO%</span></div></td>)"),
        QStringLiteral(R"(    <td>&nbsp;</td>)"),
        QStringLiteral(R"(  </tr> )"),
        QStringLiteral(R"(</table>)"),
        QStringLiteral(R"(</body>)"),
        QStringLiteral(R"(</html>)"),
    };
    return lines;
}

QString fillHtmlTemplate(const QString& templateText, const QString& code)
{
    QString html = templateText;
    return html.replace(QStringLiteral("%CODIGO%"), code.toHtmlEscaped(), Qt::CaseSensitive);
}
