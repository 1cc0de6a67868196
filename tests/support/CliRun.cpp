#include "tests/support/CliRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

CliRun runDovrelCli(const QStringList& args, const QByteArray& input, const QStringList& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // A history and a Config.cfg of the suite's own, unless a test names others: not the files
    // beside the built program.
    static const QTemporaryDir historyFolder;
    variables.insert(QStringLiteral("DOVREL_HISTORY"), historyFolder.filePath(QStringLiteral("Historico.db")));
    // No payment account but the one a test stores: not the user's Config.cfg.
    variables.insert(QStringLiteral("DOVREL_CONFIG"), historyFolder.filePath(QStringLiteral("Config.cfg")));
    for (const QString& entry : environment)
        variables.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));

    // DOVREL_CLI_COMMAND runs another build of the same program instead, with the words before
    // it: "<build-windows>/wine-run <build-windows>/cli/dovrel-cli.exe" tries Windows' under Wine.
    QStringList command = QProcessEnvironment::systemEnvironment()
                              .value(QStringLiteral("DOVREL_CLI_COMMAND"), QStringLiteral(DOVREL_CLI_PATH))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString program = command.takeFirst();

    QProcess process;
    process.setProcessEnvironment(variables);
    process.start(program, command + args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}
