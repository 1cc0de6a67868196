// Updates a Config.cfg in a loop, for the crash and concurrency tests.
//   config_writer keys FILE PREFIX COUNT   sets "<PREFIX><i>:" to i, then "<PREFIX>last:" to i, for i < COUNT
//   config_writer forever FILE START       sets the crash key to crashValue(n), n = START, START+1, ...
#include "config/ConfigFile.h"
#include "tests/config/ConfigWriterValue.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "keys" && argc == 5) {
        const std::string prefix = argv[3];
        const long long count = std::atoll(argv[4]);
        for (long long i = 0; i < count; ++i) {
            writeConfigFileAt(argv[2], prefix + std::to_string(i) + ':', std::to_string(i));
            writeConfigFileAt(argv[2], prefix + "last:", std::to_string(i));
        }
        return 0;
    }
    if (mode == "forever" && argc == 4) {
        for (long long n = std::atoll(argv[3]);; ++n)
            writeConfigFileAt(argv[2], kCrashKey, crashValue(n));
    }
    std::cerr << "usage: config_writer keys FILE PREFIX COUNT | forever FILE START\n";
    return 2;
}
