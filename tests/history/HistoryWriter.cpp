// Hands codes out into a history, as a process the tests run twice at once or kill.
//   history_writer FILE PREFIX COUNT   records COUNT codes (COUNT 0: until killed), printing
//                                      each one's number once it is recorded
#include "history/HandOutLog.h"
#include "tests/history/HistoryTestCode.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::cerr << "usage: history_writer FILE PREFIX COUNT\n";
        return 2;
    }
    HandOutLog log(std::filesystem::u8path(argv[1]));
    const std::string prefix = argv[2];
    const long long count = std::atoll(argv[3]);
    for (long long i = 0; count == 0 || i < count; ++i) {
        const std::string code = historyTestCode("12345678909", std::to_string(i % 1000 + 1), prefix + std::to_string(i));
        if (const auto problem = log.record(code, "dovrel-cli pix")) {
            std::cerr << *problem << '\n';
            return 1;
        }
        std::cout << i << std::endl;
    }
    return 0;
}
