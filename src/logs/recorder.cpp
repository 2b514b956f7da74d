#include "recorder.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "clock.h"
#include "current_page.h"
#include "files.h"
#include "jump_list.h"
#include "log_line.h"
#include "log_lock.h"
#include "message.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "site_log.h"
#include "text.h"

namespace {

std::mutex seamMutex;
PageTitleReader titleReader;
JumpListRecordAdder recordAdder;

// Appends line to the log file at path as a line of its own; shows the recorder's
// message on failure.
bool AppendLogLine(const char* path, const char* line, size_t length) {
  FILE* file = OpenToAppendLine(path);
  if (!file) {
    ShowError("Error appending to URL log.  Could not open (%s).", path);
    return false;
  }
  bool written = std::fwrite(line, 1, length, file) == length;
  if (std::fclose(file) != 0) written = false;
  if (!written) ShowError("Error appending to URL log.  Could not write to (%s).", path);
  return written;
}

}  // namespace

void SetPageTitleReader(PageTitleReader reader) {
  std::lock_guard<std::mutex> lock(seamMutex);
  titleReader = std::move(reader);
}

void SetJumpListRecordAdder(JumpListRecordAdder adder) {
  std::lock_guard<std::mutex> lock(seamMutex);
  recordAdder = std::move(adder);
}

ULONG IsUnrecordedUrl(const char* url) {
  if (StartsWithNoCase(url, "file:") || StartsWithNoCase(url, "view-source:")) return 1;
  return url[0] != '\0' && url[1] == ':' ? 1 : 0;
}

void RecordUrl(const char* url) {
  if (IsUnrecordedUrl(url)) return;

  std::tm now = QueryLocalTime();
  int year = FourDigitYear(now);
  int month = now.tm_mon + 1;
  UrlRecord record;
  std::memset(&record, 0, sizeof record);
  UrlTexts& page = record.texts;
  FormatLogDate(now, page.date, sizeof page.date);
  char clockText[64];
  std::snprintf(clockText, sizeof clockText, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  FormatTime12(clockText);
  CopyText(page.time, sizeof page.time, clockText);

  PageTitleReader reader;
  {
    std::lock_guard<std::mutex> lock(seamMutex);
    reader = titleReader;
  }
  if (reader) {
    char title[kTitleSize] = "";
    if (reader(BrowserFrame.load(), title, sizeof title)) CopyText(page.title, sizeof page.title, title, kTitleMaxChars);
  }
  CopyText(page.url, sizeof page.url, url);
  BlankLineBreaks(page.title);
  BlankLineBreaks(page.url);
  SetCurrentPage(page);

  char siteDate[16];
  FormatSiteDate(now, siteDate, sizeof siteDate);
  AppendSiteAccess(page.url, siteDate, page.time);

  if (!RecordingOn()) return;
  if (IsInJumpList(page.url)) return;

  char line[kLogLineBuffer + 2];
  size_t length = FormatLogLine(line, sizeof line, page);
  char monthlyLog[kProgramPathSize + 16];
  MonthlyLogPath(monthlyLog, sizeof monthlyLog, LogDir, month, year);

  bool grew;
  {
    LogLockGuard lock;
    grew = AppendLogLine(JumpListPath, line, length);
    if (LoadSetting(ProgramSettings.RecordLog)) AppendLogLine(monthlyLog, line, length);
  }

  if (!grew) return;
  JumpListRecordAdder adder;
  {
    std::lock_guard<std::mutex> lock(seamMutex);
    adder = recordAdder;
  }
  if (adder) adder(record);
}
