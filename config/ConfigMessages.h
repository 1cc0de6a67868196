#pragma once

#include <functional>
#include <string>

// Where configuration read errors go. The default prints the line to stderr; the
// GUI installs a handler that shows a message box.
using ConfigMessageHandler = std::function<void(const std::string& message)>;

// Installs handler (an empty one restores the default) and returns the previous one.
ConfigMessageHandler setConfigMessageHandler(ConfigMessageHandler handler);
void showConfigMessage(const std::string& message);
