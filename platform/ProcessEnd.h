#pragma once

// Ends the program with exitCode. Call it last, once everything is saved and every object of
// main is gone: where the system's runtime cannot be trusted to unload its libraries, it does
// not try.
[[noreturn]] void endProcess(int exitCode);
