// Times TotalSites over an access log of 100,000 and 1,000,000 lines on 20,000
// sites (half of them already in the totals), beside awk counting the same log.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench_util.h"
#include "clock.h"
#include "program_paths.h"
#include "site_text.h"
#include "site_totals.h"

namespace {

constexpr int kSites = 20000;

std::string SiteName(unsigned n) { return "host" + std::to_string(n) + ".example.com"; }

void WriteInputs(long lines, const char* date) {
  FILE* totals = std::fopen(SigSitesTotPath, "wb");
  for (unsigned s = 0; s < kSites / 2; ++s) {
    std::fprintf(totals, "%s\x04%s\x04%s\x04%u\x04\r\n", date, "09:00am", SiteName(s).c_str(), s % 50 + 1);
  }
  std::fclose(totals);
  FILE* log = std::fopen(SigSitesLogPath, "wb");
  unsigned seed = 12345;
  for (long i = 0; i < lines; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Mixed case: the totals find a site without regard to case.
    std::string site = SiteName((seed >> 8) % kSites);
    if (i % 7 == 0) site[0] = 'H';
    std::fprintf(log, "%s\x04%02ld:%02ldpm\x04%s\x04\r\n", date, i % 12 + 1, i % 60, site.c_str());
  }
  std::fclose(log);
}

}  // namespace

int main() {
  std::tm now = QueryLocalTime();
  char date[16];
  FormatSiteDate(now, date, sizeof date);
  std::printf("%-10s %12s %12s %10s %12s\n", "lines", "TotalSites", "per line", "awk", "log bytes");
  double previous = 0;
  for (long lines : {100000L, 1000000L}) {
    BenchProgramDir dir;
    WriteInputs(lines, date);
    double awk = AwkSeconds(SigSitesLogPath);
    FILE* log = std::fopen(SigSitesLogPath, "rb");
    std::fseek(log, 0, SEEK_END);
    long bytes = std::ftell(log);
    std::fclose(log);
    double start = Seconds();
    ULONG ok = TotalSites(nullptr);
    double elapsed = Seconds() - start;
    std::printf("%-10ld %10.3f s %9.0f ns %8.3f s %12ld%s\n", lines, elapsed, elapsed / lines * 1e9, awk, bytes,
                ok ? "" : "  (failed)");
    if (previous > 0) std::printf("growth 100,000 -> 1,000,000 lines: x%.1f\n", elapsed / previous);
    previous = elapsed;
  }
  return 0;
}
