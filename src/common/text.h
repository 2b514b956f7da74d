// String helpers on NUL-terminated single-byte texts. Case rules are plain ASCII;
// indices are signed 32-bit, -1 meaning "not found". None keeps memory between
// calls and none shows a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pmtypes.h"

// Index of the first ch in text at or after start; -1 when start is not less than
// the length of text or when there is none.
LONG FindCharFrom(LONG start, char ch, const char* text);
// Index of the last ch in text, -1 when there is none.
LONG FindLastChar(char ch, const char* text);
// A to Z become a to z in place; returns text.
char* LowerCaseAscii(char* text);
// Removes leading and trailing blanks, tabs and newlines in place; returns text.
char* TrimBlanks(char* text);
// Copies the n-th word (from 1) of text into out; see text.cpp for the rules on
// texts with fewer words.
void GetWord(const char* text, char* out, LONG n);
// Rewrites a leading "hh:mm" 24-hour time in place as "hh:mmam" or "hh:mmpm";
// text needs room for 8 bytes.
char* FormatTime12(char* text);

// Copies at most maxBytes bytes of src (and never more than size - 1) into dst of
// size bytes and terminates it. A cut never splits a UTF-8 character: titles from
// today's browsers are UTF-8. Returns dst.
char* CopyText(char* dst, size_t size, const char* src, size_t maxBytes = static_cast<size_t>(-1));
// Length of the longest prefix of src[0..n) that does not end inside a UTF-8
// character.
size_t CutLength(const char* src, size_t n);
// A to Z become a to z; every other byte stays.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Compares two texts without regard to ASCII letter case; 1 when equal.
int EqualNoCase(const char* a, const char* b);
bool EqualNoCase(std::string_view a, std::string_view b);
// 1 when text begins with prefix, without regard to ASCII letter case.
int StartsWithNoCase(const char* text, const char* prefix);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// A copy of text with A to Z as a to z.
std::string LowerCaseCopy(std::string_view text);
// The value of a hexadecimal digit (either case), -1 for any other byte.
int HexDigitValue(char c);
// The standard conversion of a decimal text to an integer: leading white space, an
// optional sign, digits; anything else ends it. Wraps modulo 2^32 instead of
// overflowing.
LONG TextToLong(const char* text);
// The same on the first length bytes of text, which need no NUL after them.
LONG TextToLong(const char* text, size_t length);
