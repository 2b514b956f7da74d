// Reads a monthly log of 100 MB with the log reader, each line parsed in place as
// the list windows, the jump list look-up and the monitor's start take it, beside
// `wc -l` (the goal: at most 3x its time) and awk splitting the same file into its
// fields. Then the same at 0.25, 0.5, 1 and 2 million lines, to show that the time
// grows linearly with the lines.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_log.h"
#include "bench_util.h"
#include "log_lock.h"
#include "log_reader.h"
#include "program_paths.h"

namespace {

constexpr int kRounds = 7;

// Seconds to read and parse the file, or -1 when it cannot be opened. records and
// urlBytes count what was found, so that nothing of the work can be left out.
double ParseSeconds(const std::string& path, long* records, long* urlBytes) {
  const double start = Seconds();
  LogLockGuard lock;
  LogReader reader(path.c_str());
  if (!reader.opened()) return -1.0;
  const char* piece;
  size_t length;
  LogFields fields;
  long found = 0, bytes = 0;
  while (reader.Next(&piece, &length)) {
    if (!ParseLogFields(piece, length, &fields)) continue;
    ++found;
    bytes += static_cast<long>(fields.urlLength);
  }
  *records = found;
  *urlBytes = bytes;
  return Seconds() - start;
}

// The machine is shared: its load goes beside the figures.
void PrintLoad(const char* when) {
  char load[128] = "";
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(load, sizeof load, file)) load[0] = '\0';
    std::fclose(file);
  }
  std::printf("load average %s: %s", when, load[0] ? load : "unknown\n");
}

}  // namespace

int main() {
  PrintLoad("at start");
  BenchProgramDir dir;
  const std::string path = std::string(LogDir) + "/MAR1997.LOG";
  long records = 0, urlBytes = 0;
  const auto ours = [&] { return ParseSeconds(path, &records, &urlBytes); };
  const auto wc = [&] { return RunSeconds({"wc", "-l", path}); };
  const auto awk = [&] { return RunSeconds({"awk", "-F\\004", "{n += length($2)} END {print NR, n}", path}); };

  const long lines = WriteMonthlyLog(path, 1L << 40, 100L * 1000 * 1000);
  std::printf("100 MB monthly log: %ld lines, %ld bytes\n", lines, FileBytes(path));
  const Comparison toWc = CompareRounds("parse 100 MB log", ours, "wc -l", wc, kRounds, 3.0);
  CompareRounds("parse 100 MB log", ours, "awk fields", awk, kRounds, 1.0);
  if (records != lines) std::printf("only %ld of %ld lines read as records\n", records, lines);

  std::printf("growth (ours, median of %d):\n", kRounds);
  double firstPerLine = 0;
  for (const long size : {250000L, 500000L, 1000000L, 2000000L}) {
    WriteMonthlyLog(path, size);
    const Comparison c = CompareRounds(std::to_string(size) + " lines", ours, "wc -l", wc, kRounds, 3.0);
    const double perLine = c.ours.median / static_cast<double>(size);
    if (firstPerLine == 0) firstPerLine = perLine;
    std::printf("  %8ld lines: %6.1f ns a line, x%.2f the time a line at 250,000 lines\n", size, perLine * 1e9,
                perLine / firstPerLine);
  }
  PrintLoad("at end");
  std::printf("%s\n", toWc.pass ? "log parsing: PASS" : "log parsing: FAIL");
  return 0;
}
