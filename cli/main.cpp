// dovrel-cli: Dovrel's headless tools, one subcommand per job.
#include "cli/Command.h"
#include "cli/Options.h"

#include "pix/PixPayload.h"
#include "platform/ProcessEnd.h"
#include "platform/Terminal.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

// The command table: one line per command, each defined in cli/<Name>Command.cpp.
extern const Command pixCommand;
extern const Command qrCommand;
extern const Command mailCommand;
extern const Command checkCommand;
extern const Command scanCommand;
extern const Command posterCommand;
extern const Command historyCommand;
extern const Command paymentsCommand;
extern const Command cobCommand;

namespace {

// The help lists commands in this order, and one not listed is unknown to runCommand. Holding
// addresses keeps the table independent of the order in which the command files are initialised.
const Command* const kCommands[] = {
    &pixCommand,
    &qrCommand,
    &mailCommand,
    &checkCommand,
    &scanCommand,
    &posterCommand,
    &historyCommand,
    &paymentsCommand,
    &cobCommand,
};

void printUsage(std::ostream& stream)
{
    stream << "Uso: dovrel-cli <comando> [opções]\n\nComandos:\n";
    // Pads names to a column of 10: "pix" gets 7 spaces, and a name of 10 or more still gets one.
    for (const Command* command : kCommands)
        stream << "  " << command->name
               << std::string(command->name.size() < 10 ? 10 - command->name.size() : 1, ' ')
               << command->summary << '\n';
    stream << "\nUse \"dovrel-cli <comando> --help\" para as opções de cada comando.\n";
}

// Bad input (the command line, or a value a payment code cannot hold) exits 2, anything else 1.
int exitCodeFor(const std::exception& error)
{
    // Casting pointers gives null on a mismatch, where casting references would throw.
    const bool badInput = dynamic_cast<const UsageError*>(&error) || dynamic_cast<const PixError*>(&error);
    return badInput ? kExitBadInput : kExitFailure;
}

int runCommand(int argc, char* argv[])
{
    const std::vector<std::string> args = commandLineArguments(argc, argv);
    // Done before the first message, since the texts hold accented characters.
    useUtf8Output();
    if (args.empty()) {
        std::cerr << "dovrel-cli: falta o comando (use dovrel-cli --help)\n";
        return kExitBadInput;
    }
    // Help that was asked for goes to standard output with success; a missing command is an error
    // on std::cerr.
    if (args.front() == "--help" || args.front() == "help") {
        printUsage(std::cout);
        return kExitOk;
    }
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command* c) { return c->name == args.front(); });
    if (command == std::end(kCommands)) {
        std::cerr << "dovrel-cli: comando desconhecido: " << args.front()
                  << " (use dovrel-cli --help)\n";
        return kExitBadInput;
    }
    try {
        // The command gets its arguments without its own name. The span points into args, which
        // lives until run returns.
        return (*command)->run(std::span(args).subspan(1), std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Commands report bad input by throwing; the command's name is added here, so their
        // messages need not carry it.
        std::cerr << "dovrel-cli " << args.front() << ": " << error.what() << '\n';
        return exitCodeFor(error);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // runCommand has returned by now, so its locals are destroyed before the process is ended with
    // its exit code.
    endProcess(runCommand(argc, argv));
}
