// Times TotalSites beside awk keeping the count and the last date and time of each
// site of the same log, interleaved over several rounds, at 0.25, 0.5, 1 and 2
// million log lines over 20,000 sites. The log looks like a real one: a few very
// popular sites and a long tail (Zipf), sites in lower case as the recorder writes
// them, lines in time order over four years up to today, so that the three-month
// cut-off drops the sites not visited lately. A totals file of 5,000 sites from
// earlier runs is folded in as well. The goal is 0.3 of awk's time at 1 million
// lines; the per-line times of the rows show whether the cost grows linearly.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_util.h"
#include "clock.h"
#include "program_paths.h"
#include "site_totals.h"

namespace {

constexpr int kSites = 20000;
constexpr int kKnownSites = 5000;
constexpr int kDays = 4 * 365;
constexpr double kGoal = 0.3;

const char* const kWords[] = {"news", "shop", "mail", "photo", "music", "search", "maps", "docs", "blog", "forum",
                              "video", "games", "sport", "travel", "weather", "bank", "school", "city", "radio", "books"};
const char* const kTlds[] = {"com", "org", "net", "de", "co.uk", "fr", "io", "edu"};

// Site n in lower case, as the recorder writes it: mostly hosts, some with a port.
std::string SiteName(unsigned n) {
  std::string site = (n % 3 == 0 ? "www." : n % 3 == 1 ? "" : "static.") + std::string(kWords[n % 20]) +
                     std::to_string(n) + "." + kTlds[n / 20 % 8];
  if (n % 41 == 0) site += ":8080";
  return site;
}

uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

std::string Date(const std::tm& today, int daysBack) {
  std::tm t = today;
  t.tm_mday -= daysBack;
  t.tm_hour = 12;
  std::mktime(&t);
  char text[16];
  FormatSiteDate(t, text, sizeof text);
  return text;
}

struct Inputs {
  std::string log, totals;
  long bytes = 0;
};

// The log of lines accesses (Zipf over the sites, s = 1) and the totals, written
// once to master copies that each round copies into place.
Inputs WriteInputs(const std::string& dir, long lines, const std::tm& today) {
  std::vector<double> cdf(kSites);
  double sum = 0;
  for (int k = 0; k < kSites; ++k) cdf[k] = sum += 1.0 / (k + 1);
  std::vector<std::string> dates(kDays + 1);
  for (int d = 0; d <= kDays; ++d) dates[d] = Date(today, d);

  Inputs in{dir + "/master.log", dir + "/master.tot", 0};
  FILE* totals = std::fopen(in.totals.c_str(), "wb");
  for (unsigned s = 0; s < kKnownSites; ++s) {
    // The known sites are spread over the popularity ranks; some are long gone.
    unsigned site = s * (kSites / kKnownSites) + 1;
    std::fprintf(totals, "%s\x04%02u:%02uam\x04%s\x04%u\x04\r\n", dates[kDays - s % kDays].c_str(), s % 12 + 1, s % 60,
                 SiteName(site).c_str(), s % 300 + 1);
  }
  std::fclose(totals);

  FILE* log = std::fopen(in.log.c_str(), "wb");
  uint64_t state = 12345;
  for (long i = 0; i < lines; ++i) {
    const double u = static_cast<double>(Next(state)) / static_cast<double>(1ull << 53) * sum;
    const auto rank = static_cast<unsigned>(std::lower_bound(cdf.begin(), cdf.end(), u) - cdf.begin());
    // Ranks are scattered over the names, so popular sites are not the first ones.
    const unsigned site = static_cast<unsigned>((rank * 7919ull) % kSites);
    const int daysBack = kDays - static_cast<int>(i * kDays / lines);
    const unsigned minute = static_cast<unsigned>(i * 1440 / std::max(1L, lines / kDays)) % 1440;
    const unsigned hour = minute / 60 % 12 == 0 ? 12 : minute / 60 % 12;
    in.bytes += std::fprintf(log, "%s\x04%02u:%02u%s\x04%s\x04\r\n", dates[daysBack].c_str(), hour, minute % 60,
                             minute < 720 ? "am" : "pm", SiteName(site).c_str());
  }
  std::fclose(log);
  return in;
}

bool CopyFile(const std::string& from, const char* to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  FILE* out = in ? std::fopen(to, "wb") : nullptr;
  bool ok = out != nullptr;
  static char buffer[1 << 16];
  for (size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) ok = std::fwrite(buffer, 1, n, out) == n;
  if (out && std::fclose(out) != 0) ok = false;
  if (in) std::fclose(in);
  return ok;
}

// CPU seconds (user and system) of this thread, or of the ended children.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long CountLines(const char* path) {
  long lines = 0;
  if (FILE* file = std::fopen(path, "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
    std::fclose(file);
  }
  return lines;
}

}  // namespace

// Arguments, when given, are the sizes to run in millions of lines (default 0.25 0.5 1 2).
int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<long>(std::atof(argv[i]) * 1e6));
  if (sizes.empty()) sizes = {250000L, 500000L, 1000000L, 2000000L};
  const std::tm today = QueryLocalTime();
  struct Row {
    long lines;
    double median;
  };
  std::vector<Row> rows;
  bool pass = true;
  for (long lines : sizes) {
    BenchProgramDir dir;
    const Inputs in = WriteInputs(LogDir, lines, today);
    const std::vector<std::string> awk = {
        "awk", "-F\\004",
        "{n[$3]++; d[$3] = $1; t[$3] = $2} END {for (s in n) print d[s] \"\\004\" t[s] \"\\004\" s \"\\004\" n[s]}",
        in.log};
    long kept = 0;
    // Beside the wall-clock times, the CPU time of both: on a machine shared with
    // other work it shows the cost of each apart from the waits for a core.
    std::vector<double> oursCpu, awkCpu;
    auto ours = [&] {
      if (!CopyFile(in.totals, SigSitesTotPath) || !CopyFile(in.log, SigSitesLogPath)) return -1.0;
      const double cpu = CpuSeconds(RUSAGE_THREAD);
      const double start = Seconds();
      const ULONG ok = TotalSites(nullptr);
      const double elapsed = Seconds() - start;
      oursCpu.push_back(CpuSeconds(RUSAGE_THREAD) - cpu);
      struct stat st;
      if (!ok || stat(SigSitesLogPath, &st) == 0) return -1.0;
      return elapsed;
    };
    char name[64];
    std::snprintf(name, sizeof name, "TotalSites %.2f M lines (%.0f MB)", lines / 1e6, in.bytes / 1e6);
    auto anchor = [&] {
      const double cpu = CpuSeconds(RUSAGE_CHILDREN);
      const double elapsed = RunSeconds(awk);
      awkCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
      return elapsed;
    };
    const Comparison c = CompareRounds(name, ours, "awk", anchor, lines > 1000000 ? 5 : 9, kGoal);
    const RoundStats oursCpuStats = StatsOf(oursCpu), awkCpuStats = StatsOf(awkCpu);
    std::printf("  CPU time: ours median %.4f s | awk median %.4f s | ratio %.2f\n", oursCpuStats.median,
                awkCpuStats.median, awkCpuStats.median > 0 ? oursCpuStats.median / awkCpuStats.median : -1.0);
    kept = CountLines(SigSitesTotPath);
    std::printf("  %ld sites kept in the totals, %.0f ns a line (awk %.0f ns)\n", kept, c.ours.median / lines * 1e9,
                c.anchor.median / lines * 1e9);
    if (lines == 1000000L) pass = c.pass;
    rows.push_back({lines, c.ours.median});
  }
  std::printf("growth: ");
  for (const Row& row : rows)
    std::printf("%.2f M lines %.1f ns/line%s", row.lines / 1e6, row.median / row.lines * 1e9,
                &row == &rows.back() ? "\n" : ", ");
  std::printf("TotalSites at 1 M lines against awk: %s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
