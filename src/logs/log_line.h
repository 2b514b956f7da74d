// The line of the jump list MAINLOG.FIL and of the monthly logs: title, URL, date
// and time, each followed by a blank, the byte 0x04 and a blank, the line ended by
// CR LF.
#pragma once

#include <cstddef>

#include "url_record.h"

constexpr char kLogSeparator = 0x04;
// Size of a line buffer of the log readers (1,022 characters and the NUL).
constexpr size_t kLogLineBuffer = 1023;

// Writes the line of texts, CR LF included, into line (size bytes); returns its
// length, or 0 when it does not fit.
size_t FormatLogLine(char* line, size_t size, const UrlTexts& texts);
// Turns the bytes that would end a line or a field of a log line (CR, LF and the
// separator 0x04) into blanks, in place: titles and addresses come from web pages,
// and one of them must not forge a line or shift the fields of its own.
void BlankLineBreaks(char* text);
// Fills texts from one log line and returns 1 when the line holds at least one
// separator, else 0 with texts empty. Writes NULs into line. A five-character date
// (MM/DD) of old lines gets its year: 1996 for months above 8, else 1997.
ULONG ParseLogLine(char* line, UrlTexts* texts);
// The path of the monthly log: the log directory, the month's abbreviation and the
// four-digit year, as in MAR1997.LOG. month is 1 to 12.
void MonthlyLogPath(char* path, size_t size, const char* logDir, int month, int year);
