#pragma once
// The payment code of `dovrel-cli pix`, for commands that take the same options.
#include <iosfwd>
#include <span>
#include <string>

// Builds the code from the pix options into code. Returns the exit code, having
// reported any failure to err as `dovrel-cli pix` does.
int buildPixCode(std::span<const std::string> args, std::string& code, std::ostream& err);
