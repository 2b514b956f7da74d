// Splitting of a parameter text into program arguments (internal to the layer).
#pragma once

#include <string>
#include <vector>

namespace pmipc {

// Blanks (space, tab) separate arguments; a double quote starts or ends a quoted
// stretch in which blanks belong to the argument; the quotes themselves are
// dropped. "" alone gives an empty argument.
std::vector<std::string> SplitCommandLine(const char* text);

}  // namespace pmipc
