// Generated monthly logs for the benchmarks: lines as the recorder writes them,
// with titles of a few common words in mixed case and a number, addresses on a
// handful of hosts with paths and queries, dates and times over a month.
#pragma once

#include <string>

// Writes lines log lines to path, stopping early once maxBytes are written; returns
// the number of lines written (0 when the file cannot be written).
long WriteMonthlyLog(const std::string& path, long lines, long maxBytes = -1);
// The size of the file at path in bytes, -1 when it cannot be read.
long FileBytes(const std::string& path);
