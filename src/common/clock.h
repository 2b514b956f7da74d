// The local date and time the program stamps its records with. Tests replace the
// source to fix the date.
#pragma once

#include <ctime>
#include <functional>

// The local time now, from the installed source (the system clock by default).
std::tm QueryLocalTime();
// Installs a source of local time; an empty function restores the system clock.
void SetLocalTimeSource(std::function<std::tm()> source);
// A four-digit year from the two-digit year of t: 00 to 49 are 2000 to 2049, 50 to
// 99 are 1950 to 1999.
int FourDigitYear(const std::tm& t);
// The date of a log line, "YYYY/MM/DD" with the four-digit year (11 bytes).
void FormatLogDate(const std::tm& t, char* out, size_t size);
// The date of the significant sites files, "MM/DD/YY" (9 bytes).
void FormatSiteDate(const std::tm& t, char* out, size_t size);
