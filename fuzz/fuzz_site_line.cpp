// A line of sigsites.log or sigsites.tot, and the site cut from an address: the
// readers' buffer of 1,022 bytes, then the date keys of what was read.
#include <cstdint>
#include <cstring>

#include "site_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char line[kSiteLineBuffer];
  const size_t n = size < sizeof line - 1 ? size : sizeof line - 1;
  std::memcpy(line, data, n);
  line[n] = '\0';
  SiteTotal record;
  ParseSiteLine(line, &record);
  MonthNumber(record.lastDate);
  LastAccessKey(record.lastDate, record.lastTime);
  char site[kSiteSize];
  CutSite(line, 0, site, sizeof site);
  CutSite(line, 1, site, sizeof site);
  return 0;
}
