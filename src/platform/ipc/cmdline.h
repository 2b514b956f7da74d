// Splitting of a parameter text into program arguments (internal to the layer).
#pragma once

#include <string>
#include <vector>

namespace pmipc {

// As the C runtime splits a command line: blanks (space, tab) separate arguments;
// a double quote starts or ends a quoted stretch in which blanks belong to the
// argument; the quotes themselves are dropped. "" alone gives an empty argument.
// Backslashes followed by a double quote: each pair gives one backslash, and an
// odd one left over makes the quote part of the argument (\" gives "); other
// backslashes are plain characters (C:\dir\ stays as it is).
std::vector<std::string> SplitCommandLine(const char* text);

}  // namespace pmipc
