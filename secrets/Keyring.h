#pragma once

#include <QString>

#include <chrono>

// The desktop's keyring, where the system has one the program can reach.

enum class KeyringOutcome { Done, NotFound, NoService, Failed };

struct KeyringAnswer {
    KeyringOutcome outcome;
    QString text; // the password read, or the failure's reason
};

// Whether a keyring is running now; false where the system offers none to this program.
bool keyringRunning();

KeyringAnswer readFromKeyring(const QString& service, const QString& account, std::chrono::milliseconds timeout);
KeyringAnswer writeToKeyring(const QString& service, const QString& account, const QString& password,
                             std::chrono::milliseconds timeout);
