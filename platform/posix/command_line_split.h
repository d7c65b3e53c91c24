// Splitting a Windows command line into the argument vector that the started program's C runtime
// would make of it.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

// The items of `commandLine` as the Microsoft C runtime splits them: the first item (the program)
// ends at the first blank or tab outside double quotes, and its quotes only group; every later
// item follows the backslash rules (2n backslashes and a quote: n backslashes and the quote
// groups; 2n+1 and a quote: n backslashes and a literal quote; "" inside quotes: a literal
// quote). Empty for an empty command line.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace platform::posix
