// Profiles with lines that cannot be read: every other line is read, the damaged
// ones are named and kept byte for byte in their place when the file is
// rewritten, and the file written stays UTF-8 wherever it holds text. The reader
// survives any bytes.
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pmprf.h"
#include "test_env.h"

namespace {

using testenv::IsUtf8;
using testenv::ReadFile;
using testenv::TempDir;
using testenv::WriteFile;

std::string Query(HINI hini, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(hini, app, key, &size)) return "<missing>";
  std::string value(size, '\0');
  PrfQueryProfileData(hini, app, key, value.data(), &size);
  return value;
}

std::vector<ULONG> UnreadLines(HINI hini) {
  std::vector<ULONG> lines(PmPrfQueryUnreadLines(hini, nullptr, 0));
  EXPECT_EQ(PmPrfQueryUnreadLines(hini, lines.data(), static_cast<ULONG>(lines.size())), lines.size());
  return lines;
}

std::string Text(const std::string& s) { return s + '\0'; }

enum class Kind { kSection, kRead, kUnread, kComment };

struct Row {
  std::string line;  // without its '\n'
  Kind kind;
  const char* app = nullptr;  // where kRead finds its value
  const char* key = nullptr;
  std::string value;      // the value read, with the NUL of a text
  std::string rewritten;  // how a kRead line is written back
};

const std::string kLong(100000, 'a');

std::vector<Row> DamagedProfile() {
  return {
      {"stray=\"before any application\"", Kind::kUnread},
      {"[Lumivane]", Kind::kSection},
      {"; a comment, kept", Kind::kComment},
      {"ExploreExe=/usr/bin/firefox", Kind::kRead, "Lumivane", "ExploreExe", Text("/usr/bin/firefox"),
       "ExploreExe=\"/usr/bin/firefox\""},
      {"  ExploreParms = -P \"work\" C:\\x41 ", Kind::kRead, "Lumivane", "ExploreParms", Text("-P \"work\" C:\\x41"),
       "ExploreParms=\"-P \\\"work\\\" C:\\x5cx41\""},
      {"Quoted=\"a \\\"b\\\" \\\\ c\\x41\"", Kind::kRead, "Lumivane", "Quoted", Text("a \"b\" \\ cA"),
       "Quoted=\"a \\\"b\\\" \\x5c cA\""},
      {"Empty=", Kind::kRead, "Lumivane", "Empty", Text(""), "Empty=\"\""},
      {"BadEscape=\"\\xZZ\"", Kind::kUnread},
      {"CutEscape=\"ab\\x4\"", Kind::kUnread},
      {"TrailingBackslash=\"ab\\", Kind::kUnread},
      {"OddHex=hex:123", Kind::kUnread},
      {"BadHex=hex:zz", Kind::kUnread},
      {"Data=hex:0102FF", Kind::kRead, "Lumivane", "Data", "\x01\x02\xff", "Data=hex:0102ff"},
      {"Open=\"unclosed", Kind::kUnread},
      {"Closed=\"early\" tail", Kind::kUnread},
      {"no equals sign", Kind::kUnread},
      {std::string("Nul=\"a\0b\"", 9), Kind::kUnread},
      {"Bell=ring\a", Kind::kUnread},
      {"MidCr=a\rb", Kind::kUnread},
      {"WithCrLf=\"value\"\r", Kind::kRead, "Lumivane", "WithCrLf", Text("value"), "WithCrLf=\"value\""},
      {"OpenCrLf=\"value\r", Kind::kUnread},
      {"Latin1=\"caf\xe9\"", Kind::kRead, "Lumivane", "Latin1", Text("caf\xe9"), "Latin1=\"caf\\xe9\""},
      {"LatinPlain=\xff\xfe", Kind::kRead, "Lumivane", "LatinPlain", Text("\xff\xfe"), "LatinPlain=\"\\xff\\xfe\""},
      {"Utf8=caf\xc3\xa9 \xe2\x82\xac", Kind::kRead, "Lumivane", "Utf8", Text("caf\xc3\xa9 \xe2\x82\xac"),
       "Utf8=\"caf\xc3\xa9 \xe2\x82\xac\""},
      {"Bad\xff\xfe=\"x", Kind::kUnread},
      {"Long=\"" + kLong + "\"", Kind::kRead, "Lumivane", "Long", Text(kLong), "Long=\"" + kLong + "\""},
      {"LongOpen=\"" + kLong, Kind::kUnread},
      {"", Kind::kComment},
      {"[Broken", Kind::kUnread},
      {"Hidden=\"under a broken application name\"", Kind::kUnread},
      {"# a comment under it", Kind::kComment},
      {"[NetScape]", Kind::kSection},
      {"TBDelim = \" - \" ", Kind::kRead, "NetScape", "TBDelim", Text(" - "), "TBDelim=\" - \""},
      {"AutoLoad=hex:1", Kind::kUnread},
      {"[Bad\\xZZ]", Kind::kUnread},
      {"Lost=\"under a broken application name\"", Kind::kUnread},
  };
}

void ExpectDamagedLinesKept(const std::vector<Row>& rows, const std::string& written) {
  for (const Row& row : rows) {
    if (row.kind == Kind::kUnread) {
      EXPECT_NE(written.find(row.line + '\n'), std::string::npos) << row.line;
    }
  }
}

std::string Join(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& row : rows) text += row.line + '\n';
  text.pop_back();  // the last line has no line end
  return text;
}

TEST(PrfDamagedLines, EveryGoodLineIsReadAndTheDamagedOnesAreNamed) {
  TempDir dir;
  const std::string path = dir.file("lumivane.ini");
  const std::vector<Row> rows = DamagedProfile();
  WriteFile(path, Join(rows));
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  std::vector<ULONG> unread;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind == Kind::kUnread) unread.push_back(static_cast<ULONG>(i + 1));
    if (rows[i].kind == Kind::kRead) {
      EXPECT_EQ(Query(hini, rows[i].app, rows[i].key), rows[i].value) << rows[i].line;
    }
  }
  EXPECT_EQ(UnreadLines(hini), unread);
  EXPECT_EQ(Query(hini, "Lumivane", "Hidden"), "<missing>");
  EXPECT_EQ(Query(hini, "NetScape", "Lost"), "<missing>");
  ULONG first[2] = {0, 0};
  EXPECT_EQ(PmPrfQueryUnreadLines(hini, first, 2), unread.size());
  EXPECT_EQ(first[0], unread[0]);
  EXPECT_EQ(first[1], unread[1]);
  // Names of applications and keys come only from lines that were read.
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &size));
  EXPECT_EQ(size, 19u);  // "Lumivane", "NetScape"
  PrfCloseProfile(hini);
  EXPECT_EQ(PmPrfQueryUnreadLines(hini, nullptr, 0), 0u);  // closed
}

TEST(PrfDamagedLines, ARewriteKeepsDamagedLinesByteForByteInPlace) {
  TempDir dir;
  const std::string path = dir.file("lumivane.ini");
  std::vector<Row> rows = DamagedProfile();
  WriteFile(path, Join(rows));
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "ExploreExe", "/usr/bin/chromium"));

  std::string expected = "# Lumivane profile\n";
  for (Row& row : rows) {
    if (row.kind == Kind::kRead && std::string(row.key) == "ExploreExe") row.rewritten = "ExploreExe=\"/usr/bin/chromium\"";
    expected += (row.kind == Kind::kRead ? row.rewritten : row.line) + '\n';
  }
  const std::string written = ReadFile(path);
  EXPECT_EQ(written, expected);
  // Where the values are text, the file is UTF-8 for an editor.
  size_t start = 0;
  while (start < written.size()) {
    size_t end = written.find('\n', start);
    std::string line = written.substr(start, end - start);
    start = end + 1;
    if (line.rfind("Latin", 0) == 0 || line.rfind("Utf8", 0) == 0) {
      EXPECT_TRUE(IsUtf8(line)) << line;
    }
  }

  // The damaged lines stay damaged, one line further down under the heading, and a
  // new key goes where it can be read again, not under a broken application name.
  std::vector<ULONG> before = UnreadLines(hini);
  ASSERT_TRUE(PrfWriteProfileString(hini, "NetScape", "ExploreExe", "netscape.exe"));
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "Added", "new"));
  EXPECT_EQ(Query(hini, "NetScape", "ExploreExe"), Text("netscape.exe"));
  EXPECT_EQ(Query(hini, "Lumivane", "Added"), Text("new"));
  EXPECT_EQ(Query(hini, "Lumivane", "Long"), Text(kLong));
  EXPECT_EQ(UnreadLines(hini).size(), before.size());
  ExpectDamagedLinesKept(rows, ReadFile(path));

  // Deleting keys and applications leaves the damaged lines where they were.
  ASSERT_TRUE(PrfWriteProfileString(hini, "NetScape", nullptr, nullptr));
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "Quoted", nullptr));
  EXPECT_EQ(Query(hini, "NetScape", "TBDelim"), "<missing>");
  EXPECT_EQ(UnreadLines(hini).size(), before.size());
  ExpectDamagedLinesKept(rows, ReadFile(path));
  PrfCloseProfile(hini);

  // A key added to an application goes after its last key, before the damaged
  // lines and blank lines that end it.
  WriteFile(path, "[Lumivane]\nA=\"1\"\nB=\"open\n\n[NetScape]\nC=\"3\"\n");
  hini = PrfOpenProfile(0, path.c_str());
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "D", "4"));
  EXPECT_EQ(ReadFile(path), "# Lumivane profile\n[Lumivane]\nA=\"1\"\nD=\"4\"\nB=\"open\n\n[NetScape]\nC=\"3\"\n");
  PrfCloseProfile(hini);
}

// Random bytes in every place a line can hold them: nothing crashes, the good
// lines around the garbage are read, a write keeps the garbage and can be read
// back, and writing the same again changes nothing.
TEST(PrfDamagedLines, AnyBytesAreSurvivedAndGoodLinesStillRead) {
  TempDir dir;
  const std::string path = dir.file("garbage.ini");
  std::mt19937 random(20261217);
  auto bytes = [&](size_t n, bool lineBreaks) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      char c = static_cast<char>(random() & 0xFF);
      if (!lineBreaks && (c == '\n' || c == '[')) c = '=';
      out += c;
    }
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    std::string text = round % 2 ? bytes(random() % 400, true) : "[Lumivane]\n";
    std::vector<std::string> keys;
    if (round % 2 == 0) {
      for (int k = 0; k < 6; ++k) {
        keys.push_back("Good" + std::to_string(k));
        text += keys.back() + "=\"v" + std::to_string(k) + "\"\n" + bytes(random() % 80, false) + "\n";
      }
    }
    WriteFile(path, text);
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, 0u) << round;
    for (size_t k = 0; k < keys.size(); ++k)
      EXPECT_EQ(Query(hini, "Lumivane", keys[k].c_str()), Text("v" + std::to_string(k))) << round;
    size_t unread = UnreadLines(hini).size();
    ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "Probe", "1")) << round;
    const std::string once = ReadFile(path);
    EXPECT_EQ(Query(hini, "Lumivane", "Probe"), Text("1")) << round;
    EXPECT_EQ(UnreadLines(hini).size(), unread) << round;
    ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "Probe", "2"));
    ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "Probe", "1"));
    EXPECT_EQ(ReadFile(path), once) << round;
    PrfCloseProfile(hini);
  }
}

}  // namespace
