// How old a page is, from the date of its Last-Modified header.
#pragma once

#include <cstddef>

// 1 to 12 for the first three letters of an English month name (any case), else 0.
int MonthFromName(const char* text);

// Days from the start of 1980 to the given date (1 January 1981 is 367); -1 for
// 1980 and earlier. Two-digit years below 50 are 20xx, from 50 to 99 19xx.
// February has 29 days in every year divisible by 4.
int DayNumber(int year, int month, int day);

// The age text for a Last-Modified value, measured against today's date:
// "Current Today", "Current Yesturday" or "%d Days Old" (negative for a date in
// the future). Reads both "Sun, 06 Nov 1994 ..." and "Sunday, 06-Nov-94 ...".
void PageAgeText(const char* lastModified, char* text, size_t size);
void PageAgeTextOn(const char* lastModified, int todayYear, int todayMonth, int todayDay, char* text,
                   size_t size);
