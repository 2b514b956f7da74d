#include "site_log.h"

#include <cstdio>

#include "files.h"
#include "program_paths.h"
#include "settings.h"
#include "site_lock.h"
#include "site_text.h"
#include "url_record.h"

void AppendSiteAccess(const char* url, const char* dateText, const char* timeText) {
  if (!LoadSetting(ProgramSettings.SaveSigSites)) return;
  SigSitesLockGuard lock;
  FILE* log = OpenToAppendLine(SigSitesLogPath);
  if (!log) return;
  char site[kUrlSize];
  CutSite(url, LoadSetting(ProgramSettings.SigSiteStyle), site, sizeof site);
  std::fprintf(log, "%s%c%s%c%s%c\r\n", dateText, kSiteSeparator, timeText, kSiteSeparator, site, kSiteSeparator);
  std::fclose(log);
}
