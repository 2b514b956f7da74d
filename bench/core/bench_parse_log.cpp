// Times reading a log with ParseLogLine, as the list windows load it: 100,000 lines
// a log of 100 MB and 1,000,000 lines, beside awk counting the third field of the same file.
#include <cstdio>
#include <string>

#include "bench_util.h"
#include "log_line.h"
#include "program_paths.h"

namespace {

long WriteLog(const std::string& path, long targetBytes, long maxLines) {
  FILE* file = std::fopen(path.c_str(), "wb");
  long bytes = 0, lines = 0;
  char line[kLogLineBuffer + 2];
  while (bytes < targetBytes && lines < maxLines) {
    UrlTexts t{};
    std::snprintf(t.title, sizeof t.title, "Page %ld of the example site - a title", lines);
    std::snprintf(t.url, sizeof t.url, "http://www%ld.example.com/docs/section/page%ld.htm", lines % 997, lines);
    std::snprintf(t.date, sizeof t.date, "1997/%02ld/%02ld", lines % 12 + 1, lines % 28 + 1);
    std::snprintf(t.time, sizeof t.time, "%02ld:%02ldpm", lines % 12 + 1, lines % 60);
    size_t n = FormatLogLine(line, sizeof line, t);
    std::fwrite(line, 1, n, file);
    bytes += static_cast<long>(n);
    ++lines;
  }
  std::fclose(file);
  return lines;
}

}  // namespace

int main() {
  std::printf("%-10s %12s %10s %12s %10s %12s\n", "lines", "MB", "parse", "per line", "awk", "records");
  double previous = 0;
  struct Size {
    long bytes;
    long lines;
  };
  const Size sizes[] = {{1L << 40, 100000}, {100L * 1000 * 1000, 1L << 40}, {1L << 40, 1000000}};
  for (const Size& size : sizes) {
    BenchProgramDir dir;
    std::string path = std::string(LogDir) + "/MAR1997.LOG";
    long lines = WriteLog(path, size.bytes, size.lines);
    double awk = AwkSeconds(path);
    double start = Seconds();
    FILE* file = std::fopen(path.c_str(), "r");
    char line[kLogLineBuffer];
    UrlTexts record;
    long records = 0;
    while (std::fgets(line, sizeof line, file)) records += ParseLogLine(line, &record);
    std::fclose(file);
    double elapsed = Seconds() - start;
    long bytes = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      bytes = std::ftell(f);
      std::fclose(f);
    }
    std::printf("%-10ld %12.1f %8.3f s %9.0f ns %8.3f s %12ld\n", lines, bytes / 1e6, elapsed, elapsed / lines * 1e9,
                awk, records);
    if (previous > 0) std::printf("growth from 100,000 lines: x%.1f for x%.1f lines\n", elapsed / previous, lines / 1e5);
    if (previous == 0) previous = elapsed;
  }
  return 0;
}
