#include "text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FindChar, FromStartAndLast) {
  EXPECT_EQ(FindCharFrom(0, '/', "a/b/c"), 1);
  EXPECT_EQ(FindCharFrom(2, '/', "a/b/c"), 3);
  EXPECT_EQ(FindCharFrom(4, '/', "a/b/c"), -1);
  EXPECT_EQ(FindCharFrom(5, 'c', "a/b/c"), -1);  // start at the length
  EXPECT_EQ(FindCharFrom(0, 'x', ""), -1);
  EXPECT_EQ(FindLastChar('/', "/usr/local/bin"), 10);
  EXPECT_EQ(FindLastChar('/', "name"), -1);
}

TEST(LowerCaseAscii, OnlyAsciiLettersChange) {
  char text[] = "D:/APPS/Lumivane.EXE \xC4\xD6";
  EXPECT_EQ(LowerCaseAscii(text), text);
  EXPECT_STREQ(text, "d:/apps/lumivane.exe \xC4\xD6");
}

TEST(TrimBlanks, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\t  a b \n", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\r x \r", "\r x \r"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_STREQ(TrimBlanks(text), c.out) << c.in;
  }
}

TEST(GetWord, WordsAndWhatHappensWithFewer) {
  struct Case {
    const char* text;
    LONG n;
    const char* out;  // "=" marks out left unchanged
  } cases[] = {
      {"  prog.exe -q", 1, "prog.exe"},
      {"", 1, ""},
      {" \t\n", 1, ""},
      {"prog.exe -q", 2, "-q"},
      {"a\tb\nc", 3, "c"},
      {"a b ", 3, ""},   // exactly n-1 words and a separator: emptied
      {"a b", 3, "="},   // n-1 words, nothing after: unchanged
      {"a ", 3, "="},    // fewer than n-1 words: unchanged
      {"a b  ", 4, "="},
  };
  for (const Case& c : cases) {
    char out[32] = "old";
    GetWord(c.text, out, c.n);
    EXPECT_STREQ(out, std::strcmp(c.out, "=") == 0 ? "old" : c.out) << '"' << c.text << "\" n=" << c.n;
  }
}

TEST(GetWord, OnlyTheFirst1025CharactersFormWords) {
  std::string text(1020, ' ');
  text += "abcdefghij";  // indices 1020..1029: the word is cut at index 1024
  char out[64] = "";
  GetWord(text.c_str(), out, 1);
  EXPECT_STREQ(out, "abcde");

  std::string beyond(1030, ' ');
  beyond += "word";
  std::strcpy(out, "old");
  GetWord(beyond.c_str(), out, 1);
  EXPECT_STREQ(out, "");
  // One word, then the characters beyond index 1024 count as a separator.
  std::string one = "first" + std::string(1020, 'x') + "yz";
  one[5] = ' ';
  std::strcpy(out, "old");
  GetWord(one.c_str(), out, 3);
  EXPECT_STREQ(out, "");
}

TEST(FormatTime12, TwelveHourClock) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"00:05:09", "12:05am"}, {"11:59:00", "11:59am"}, {"12:30:00", "12:30pm"},
               {"23:59:59", "11:59pm"}, {"14:05:00", "02:05pm"}, {"00:30", "12:30am"}};
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.in);
    EXPECT_STREQ(FormatTime12(text), c.out) << c.in;
  }
}

TEST(CopyText, CutsAtTheWidthWithoutSplittingUtf8) {
  char out[6];
  EXPECT_STREQ(CopyText(out, sizeof out, "abcdefgh"), "abcde");
  // "ab" then a two-byte character at bytes 4..5 of a 5-byte limit would be cut
  // inside it: it is left out whole.
  EXPECT_STREQ(CopyText(out, sizeof out, "abcd\xC3\xA9z"), "abcd");
  EXPECT_STREQ(CopyText(out, sizeof out, "abc\xC3\xA9z"), "abc\xC3\xA9");
  EXPECT_STREQ(CopyText(out, sizeof out, "abcdefgh", 2), "ab");
  // A three-byte character cut after its second byte.
  EXPECT_STREQ(CopyText(out, sizeof out, "abc\xE2\x82\xAC"), "abc");
  // Latin-1 bytes that are no UTF-8 are cut at the width.
  EXPECT_STREQ(CopyText(out, sizeof out, "abcd\xE9\xE9"), "abcd\xE9");
}

TEST(TextToLong, LikeTheStandardConversion) {
  struct Case {
    const char* text;
    LONG value;
  } cases[] = {{"40", 40},   {"  -12x", -12}, {"+7", 7},  {"", 0},
               {"abc", 0},   {"0", 0},         {" 80", 80}, {"4294967336", 40}};
  for (const Case& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << c.text;
}

// The C texts and the sized ones (which may hold NUL bytes) follow one rule: ASCII
// letters only, every other byte compared as it is.
TEST(CaseFreeComparison, EqualAndPrefix) {
  const struct {
    std::string_view a, b;
    bool equal, startsWith;
  } cases[] = {
      {"HTTP://X", "http://x", true, true},
      {"http://x", "http://xy", false, false},
      {"VIEW-SOURCE:http://x", "view-source:", false, true},
      {"file", "file:", false, false},
      {"\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9", true, true},  // bytes past ASCII stay as they are
      {"\xC3\x89", "\xC3\xA9", false, false},
      {"", "", true, true},
  };
  for (const auto& c : cases) {
    const std::string a(c.a), b(c.b);
    EXPECT_EQ(EqualNoCase(a.c_str(), b.c_str()) != 0, c.equal) << a << " | " << b;
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << a << " | " << b;
    EXPECT_EQ(StartsWithNoCase(a.c_str(), b.c_str()) != 0, c.startsWith) << a << " | " << b;
    EXPECT_EQ(StartsWithNoCase(c.a, c.b), c.startsWith) << a << " | " << b;
  }
  // A sized text is compared to its end, past a NUL.
  EXPECT_FALSE(EqualNoCase(std::string_view("ab\0c", 4), std::string_view("AB\0D", 4)));
  EXPECT_TRUE(StartsWithNoCase(std::string_view("ab\0c", 4), std::string_view("AB\0", 3)));
}

TEST(LowerCaseCopy, AndHexDigitValue) {
  EXPECT_EQ(LowerCaseCopy("Netscape.EXE \xC3\x89"), "netscape.exe \xC3\x89");
  EXPECT_EQ(LowerCaseCopy(std::string_view("A\0B", 3)), std::string("a\0b", 3));
  const struct {
    char c;
    int value;
  } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'\0', -1}};
  for (const auto& d : digits) EXPECT_EQ(HexDigitValue(d.c), d.value) << int(d.c);
}

}  // namespace
