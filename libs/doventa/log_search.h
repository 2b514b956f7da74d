// The search of the archived logs: which log files a search covers, and the scan
// that copies every line holding the text, byte for byte, into the result file.
// The scan maps the files into memory and shares them out in pieces over all
// cores; the pieces' lines reach the result file in file and line order.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace doventa {

// A month's log: MAR1997.LOG, the name in any case.
struct MonthlyLog {
  std::string path;
  int year;
  int month;  // 1 to 12
};

// The monthly logs of the log directory, oldest first.
std::vector<MonthlyLog> FindMonthlyLogs(const std::string& logDir);
// A month as the user types it, "MAR1997" (any case); false for anything else.
bool ParseMonth(const std::string& text, int* year, int* month);

// Shared with the dialog while a scan runs: the dialog reads the counts and sets
// stop; the scan only counts.
struct SearchProgress {
  std::atomic<uint64_t> bytesTotal{0};
  std::atomic<uint64_t> bytesDone{0};
  std::atomic<uint64_t> linesFound{0};
  std::atomic<bool> stop{false};
};

struct SearchResult {
  bool ok = false;         // false: error names what went wrong, the result file is empty
  bool stopped = false;    // the lines up to the stop are in the result file
  uint64_t lines = 0;
  std::string error;
};

// Writes every line of files that holds text (ASCII case ignored unless matchCase)
// to resultPath, replacing what it held. A line keeps its own ending (CR LF or LF);
// a last line without one gets CR LF so that lines of the next file stay apart.
// A file that cannot be read is skipped; the text must not be empty nor hold a
// line end. threads 0: one per core.
SearchResult SearchFiles(const std::vector<std::string>& files, const std::string& text, bool matchCase,
                         const std::string& resultPath, SearchProgress* progress, unsigned threads = 0);

}  // namespace doventa
