#include "bench_log.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

const char* const kWords[] = {"Weather",  "News",    "Forum",   "Release", "Notes",   "Guide",   "Recipes", "Travel",
                              "Photos",   "Archive", "Support", "Download", "Museum", "Library", "Garden",  "Music",
                              "Football", "Science", "History", "Maps",    "Review",  "Blog",    "Shop",    "Weekly"};
const char* const kHosts[] = {"www.example.org", "news.example.com", "forum.example.net", "docs.example.io",
                              "shop.example.co.uk", "museum.example.de", "www.example.fr", "blog.example.jp"};

}  // namespace

long WriteMonthlyLog(const std::string& path, long lines, long maxBytes) {
  FILE* log = std::fopen(path.c_str(), "wb");
  if (!log) return 0;
  unsigned seed = 4711;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  long written = 0, bytes = 0;
  for (; written < lines && (maxBytes < 0 || bytes < maxBytes); ++written) {
    std::string title;
    const unsigned words = 2 + next() % 6;
    for (unsigned w = 0; w < words; ++w) {
      std::string word = kWords[next() % 24];
      if (next() % 3 == 0) word[0] = static_cast<char>(word[0] - 'A' + 'a');
      title += (w ? " " : "") + word;
    }
    title += " - " + std::to_string(next() % 10000);
    const std::string url = "http://" + std::string(kHosts[next() % 8]) + "/" + std::to_string(next() % 100000) + "/" +
                            kWords[next() % 24] + "/page" + std::to_string(written) + ".html?id=" + std::to_string(next());
    const long i = written;
    const int n = std::fprintf(log, "%s \x04 %s \x04 1997/%02ld/%02ld \x04 %02ld:%02ld%s \x04\r\n", title.c_str(),
                               url.c_str(), i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 60, i % 2 ? "am" : "pm");
    if (n > 0) bytes += n;
  }
  return std::fclose(log) == 0 ? written : 0;
}

long FileBytes(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}
