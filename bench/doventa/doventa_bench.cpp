// The archive search beside grep -F -i -h TEXT on the same generated monthly logs.
// Usage: doventa_bench [megabytes, 1024 by default] [directory, a temporary one by
// default]. Both results must be the same bytes; the ratio is grep's time over ours.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "log_search.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  std::string dir;
  char pattern[] = "/tmp/doventa_bench.XXXXXX";
  if (argc > 2) dir = argv[2];
  else if (mkdtemp(pattern)) dir = pattern;
  else return 1;
  std::vector<std::string> files = GenerateLogs(dir, megabytes);
  const std::string text = "quorrin";

  std::string command = "grep -F -i -h " + text;
  for (const std::string& f : files) command += " " + f;
  command += " > " + dir + "/grep.out";
  // Once each beforehand so that both read from the page cache.
  if (std::system(command.c_str()) != 0) return 1;
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return 1;
  double grepSeconds = Seconds(std::chrono::steady_clock::now() - start);

  doventa::SearchProgress progress;
  start = std::chrono::steady_clock::now();
  doventa::SearchResult result = doventa::SearchFiles(files, text, false, dir + "/search.out", &progress);
  double searchSeconds = Seconds(std::chrono::steady_clock::now() - start);
  bool same = result.ok && ReadFile(dir + "/grep.out") == ReadFile(dir + "/search.out");

  std::printf("%zu MB in %zu logs, %llu lines found\n", megabytes, files.size(),
              static_cast<unsigned long long>(result.lines));
  std::printf("grep -F -i -h: %.3f s\nSearchLogs scan: %.3f s\nratio grep/search: %.2f\nsame bytes: %s\n",
              grepSeconds, searchSeconds, grepSeconds / searchSeconds, same ? "yes" : "NO");
  for (const std::string& f : files) unlink(f.c_str());
  unlink((dir + "/grep.out").c_str());
  unlink((dir + "/search.out").c_str());
  if (argc <= 2) rmdir(dir.c_str());
  return same ? 0 : 1;
}
