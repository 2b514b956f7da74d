#include "site_log.h"

#include <cstdio>

#include "clock.h"
#include "program_paths.h"
#include "settings.h"
#include "site_lock.h"
#include "site_text.h"
#include "url_record.h"

void AppendSiteAccess(const char* url, const char* timeText) {
  if (!ProgramSettings.SaveSigSites) return;
  std::tm now = QueryLocalTime();
  char date[16];
  FormatSiteDate(now, date, sizeof date);

  SigSitesLockGuard lock;
  FILE* log = std::fopen(SigSitesLogPath, "ab");
  if (!log) return;
  char site[kUrlSize];
  CutSite(url, ProgramSettings.SigSiteStyle, site, sizeof site);
  std::fprintf(log, "%s%c%s%c%s%c\r\n", date, kSiteSeparator, timeText, kSiteSeparator, site, kSiteSeparator);
  std::fclose(log);
}
