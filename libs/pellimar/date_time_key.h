// The sort key of a date and a time as the list windows show them.
#pragma once

#include <cstdint>

namespace pellimar {

// Larger for a later date and time. Dates YYYY/MM/DD or MM/DD (a date without a
// year sorts before every dated one), times hh:mmam / hh:mmpm (12:30am is half an
// hour after midnight, 12:30pm after noon). Parts that cannot be read count as 0.
uint32_t MakeDateTimeKey(const char* date, const char* time);

}  // namespace pellimar
