// Site totalling on real files: the input is a totals file and an access log
// (split at the first "@@@\n"; without it all of it is the log) in a program
// directory of its own, totalled once. Whatever the bytes, the run succeeds, leaves
// no aside log and no next totals, and writes exactly the totals that folding the
// log into them gives: each log line counted to the first record of its site
// without regard to case (or to a new one at the end), the last date and time
// taken from it, sites of the last four months kept, in file order.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clock.h"
#include "pmseam.h"
#include "program_paths.h"
#include "site_line_reader.h"
#include "site_text.h"
#include "site_totals.h"
#include "text.h"

namespace {

constexpr std::string_view kMarker = "@@@\n";
std::string programDir;

void RemoveProgramDir() {
  std::error_code ignored;
  std::filesystem::remove_all(programDir, ignored);
}

void WriteBytes(const char* path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void EmptyLogDir() {
  DIR* dir = opendir(LogDir);
  if (!dir) std::abort();
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") unlink((std::string(LogDir) + "/" + name).c_str());
  }
  closedir(dir);
}

void Fail(const char* what) {
  std::fprintf(stderr, "site totals: %s\n", what);
  std::abort();
}

// The totals that folding log into totals gives, written as the totals file holds
// them; none when there is no site at all (the totals file is then left alone).
std::optional<std::string> ExpectedTotals(std::string_view totals, std::string_view log, LONG cutoff) {
  struct Record {
    SiteTotal fields;
    int64_t count;
  };
  std::vector<Record> records;
  std::unordered_map<std::string, size_t> firstOfSite;
  auto key = [](std::string_view site) {
    std::string lower(site);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
  };
  while (!totals.empty()) {
    SiteLine line = SplitSiteLine(TakeSiteLine(totals));
    Record record{};
    StoreSiteLine(line, &record.fields);
    record.count = record.fields.accessCount;
    firstOfSite.emplace(key(line.site), records.size());
    records.push_back(record);
  }
  while (!log.empty()) {
    SiteLine line = SplitSiteLine(TakeSiteLine(log));
    auto [it, added] = firstOfSite.emplace(key(line.site), records.size());
    if (added) {
      Record record{};
      StoreSiteField(line.site, record.fields.site);
      records.push_back(record);
    }
    Record& record = records[it->second];
    if (record.count < INT32_MAX) ++record.count;  // a count at the top stays there
    StoreSiteField(line.date, record.fields.lastDate);
    StoreSiteField(line.time, record.fields.lastTime);
    record.fields.monthNumber = MonthNumber(record.fields.lastDate);
  }
  std::string out;
  char text[1024];
  for (const Record& r : records) {
    if (r.fields.monthNumber < cutoff) continue;
    std::snprintf(text, sizeof text, "%s\x04%s\x04%s\x04%lld\x04\r\n", r.fields.lastDate, r.fields.lastTime,
                  r.fields.site, static_cast<long long>(r.count));
    out += text;
  }
  if (records.empty()) return std::nullopt;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // tmpfs where there is one: the run replaces the totals with fsync.
  std::string base = Exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/lumivane-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("no temporary program directory");
  programDir = pattern;
  std::atexit(RemoveProgramDir);
  char tooLong[512];
  if (!SetProgramPaths((programDir + "/lumivane").c_str(), tooLong, sizeof tooLong)) Fail("program paths");
  mkdir(LogDir, 0700);
  // One fixed day, so that the cut-off is the same for every run.
  SetLocalTimeSource([] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 12;
    return t;
  });
  // A failure is a finding, not a line on stderr.
  PmSetMessageBoxHook([](const PmMessageBoxCall& call) -> ULONG {
    std::fprintf(stderr, "site totals reported: %s\n", call.text ? call.text : "");
    std::abort();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view totals, log = input;
  bool haveTotals = false;
  if (size_t at = input.find(kMarker); at != std::string_view::npos) {
    totals = input.substr(0, at);
    log = input.substr(at + kMarker.size());
    haveTotals = true;
  }
  EmptyLogDir();
  if (haveTotals) WriteBytes(SigSitesTotPath, totals);
  WriteBytes(SigSitesLogPath, log);

  char today[16];
  FormatSiteDate(QueryLocalTime(), today, sizeof today);
  const std::optional<std::string> expected = ExpectedTotals(totals, log, MonthNumber(today) - 3);

  if (TotalSites(nullptr) != 1) Fail("the run failed");
  if (Exists(std::string(SigSitesLogPath) + ".counting")) Fail("an aside log is left");
  if (Exists(std::string(SigSitesTotPath) + ".next")) Fail("next totals are left");
  if (!expected) {
    // Nothing to count: the totals stay as they were, the log stays if it was there.
    if (haveTotals && ReadBytes(SigSitesTotPath) != totals) Fail("totals changed without a site");
  } else {
    if (Exists(SigSitesLogPath)) Fail("the counted log is left");
    if (ReadBytes(SigSitesTotPath) != *expected) Fail("the totals are not the log folded into them");
  }
  return 0;
}
