// The archive search beside grep -F -i -h TEXT on the same generated monthly logs,
// the two in turn over several rounds; both write the lines found to a file, and
// the two files must hold the same bytes.
//   doventa_bench [MEGABYTES, 256 by default] [ROUNDS, 5 by default]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "log_search.h"
#include "test_env.h"

namespace {

// grep -F -i is the standard tool for this very search (a fixed text, ASCII case
// ignored, every matching line as it is) and reads the same bytes from the page
// cache; the scan shares the logs over all cores, so it is to take no longer than
// grep on one core even on a loaded machine.
constexpr double kGoal = 1.0;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Twelve logs a year of plausible lines; about one line in 2,000 holds the text.
std::vector<std::string> GenerateLogs(const std::string& dir, size_t megabytes) {
  static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::mt19937 random(7);
  std::vector<std::string> files;
  const size_t perFile = (megabytes << 20) / 24 + 1;
  for (int i = 0; i < 24; ++i) {
    std::string path = dir + "/" + months[i % 12] + std::to_string(1996 + i / 12) + ".LOG";
    std::string bytes;
    bytes.reserve(perFile + 512);
    while (bytes.size() < perFile) {
      unsigned r = random();
      char line[400];
      const char* marker = r % 2000 == 0 ? "The QuorRin Archive" : "A page about things";
      int n = std::snprintf(line, sizeof line, "%s %u \x04 http://www.site%u.example/path/%u/index.html \x04 "
                            "1997/%02u/%02u \x04 %02u:%02uam\r\n",
                            marker, r % 100000, r % 5000, r % 977, r % 12 + 1, r % 28 + 1, r % 12 + 1, r % 60);
      bytes.append(line, size_t(n));
    }
    std::ofstream(path, std::ios::binary) << bytes;
    files.push_back(path);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::max(1ul, std::strtoul(argv[1], nullptr, 10)) : 256;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  testenv::TempDir dir;
  const std::vector<std::string> files = GenerateLogs(dir.path(), megabytes);
  const std::string text = "quorrin";
  const std::string grepOut = dir.file("grep.out"), searchOut = dir.file("search.out");
  std::vector<std::string> grep = {"grep", "-F", "-i", "-h", text};
  grep.insert(grep.end(), files.begin(), files.end());

  uint64_t found = 0;
  const auto search = [&] {
    doventa::SearchProgress progress;
    const double start = Seconds();
    const doventa::SearchResult result = doventa::SearchFiles(files, text, false, searchOut, &progress);
    const double elapsed = Seconds() - start;
    found = result.lines;
    return result.ok ? elapsed : -1.0;
  };
  const auto anchor = [&] { return RunSeconds(grep, "", grepOut); };
  // Once each beforehand, so that both read from the page cache.
  search();
  anchor();

  std::printf("archive search: %zu MB in %zu logs, %d rounds\n", megabytes, files.size(), rounds);
  PrintMachineLoad();
  const Comparison result = CompareRounds("archive search", search, "grep -F -i -h", anchor, rounds, kGoal);
  const bool same = ReadFile(grepOut) == ReadFile(searchOut);
  std::printf("%llu lines found, the same bytes as grep's: %s\n", static_cast<unsigned long long>(found),
              same ? "yes" : "no");
  if (!same) std::printf("archive search: not the lines grep finds FAIL\n");
  return result.pass && same ? 0 : 1;
}
