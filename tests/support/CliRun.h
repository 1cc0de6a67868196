#pragma once
// Runs the built dovrel-cli as a user would.
#include <QByteArray>
#include <QStringList>

struct CliRun {
    int exitCode = -1; // -1 when it did not exit normally
    QByteArray out;
    QByteArray err;
};

// input goes to standard input (bytes that arguments cannot carry); environment holds
// extra "NAME=value" entries on top of this process's environment. DOVREL_CLI_COMMAND, when set,
// names the program to run instead of the one built beside the tests. The history and
// Config.cfg are files of the suite's own (DOVREL_HISTORY, DOVREL_CONFIG) unless environment
// names others.
CliRun runDovrelCli(const QStringList& args, const QByteArray& input = {}, const QStringList& environment = {});
