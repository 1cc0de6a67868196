#include "config/ConfigMessages.h"

#include <iostream>
#include <utility>

namespace {

void printToStderr(const std::string& message)
{
    std::cerr << message << '\n';
}

// The one place read errors are routed through; the GUI replaces it at start-up.
ConfigMessageHandler& currentHandler()
{
    static ConfigMessageHandler handler = printToStderr;
    return handler;
}

} // namespace

ConfigMessageHandler setConfigMessageHandler(ConfigMessageHandler handler)
{
    if (!handler)
        handler = printToStderr;
    return std::exchange(currentHandler(), std::move(handler));
}

void showConfigMessage(const std::string& message)
{
    currentHandler()(message);
}
