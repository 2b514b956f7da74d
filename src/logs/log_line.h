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
// The four fields of one log line, as views into its bytes, each as long as it
// stands in the line (not yet cut to the width of its text in a record).
struct LogFields {
  const char* title;
  size_t titleLength;
  const char* url;
  size_t urlLength;
  const char* date;
  size_t dateLength;
  const char* time;
  size_t timeLength;
  int separators;  // the fields that ended at a separator, 1 to 4
};
// Reads the fields of one line (length bytes, not NUL-terminated; a NUL ends its
// text) and returns true when it holds at least one separator. A field is the text
// before the character that precedes its separator (the blank), and the next one
// starts two characters after that separator; without a further separator the
// remaining fields stay empty. Nothing is written, nothing is cleared.
bool ParseLogFields(const char* line, size_t length, LogFields* fields);
// The title's length as a record keeps it: at most 100 characters, never cutting
// a UTF-8 character.
size_t StoredTitleLength(const LogFields& fields);
// Writes the four fields into texts, each cut to the width of its text and ended by
// a NUL; the bytes after each NUL stay as they were. A five-character date (MM/DD)
// of old lines gets its year: 1996 for months above 8, else 1997.
void CopyLogFields(const LogFields& fields, UrlTexts* texts);
// Fills texts, zero-filled first, from one NUL-terminated log line and returns 1
// when the line holds at least one separator, else 0 with texts empty.
ULONG ParseLogLine(const char* line, UrlTexts* texts);
// The path of the monthly log: the log directory, the month's abbreviation and the
// four-digit year, as in MAR1997.LOG. month is 1 to 12.
void MonthlyLogPath(char* path, size_t size, const char* logDir, int month, int year);
