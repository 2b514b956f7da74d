#include "log_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "test_env.h"

namespace {

using Pieces = std::vector<std::string>;

// The pieces a stdio line reader with a buffer of size bytes gives.
Pieces StdioPieces(const std::string& path, size_t size) {
  Pieces pieces;
  FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<char> buffer(size);
  for (size_t n; (n = ReadLinePiece(file, buffer.data(), size)) > 0;) pieces.emplace_back(buffer.data(), n);
  std::fclose(file);
  return pieces;
}

Pieces ReaderPieces(const std::string& path, LogReader::Pieces cut, LogReader::Buffer buffer, size_t block) {
  LogReader reader(path.c_str(), cut, buffer, block);
  EXPECT_TRUE(reader.opened());
  // Views of a file read whole stay valid to the end; those of blocks until the
  // next piece.
  std::vector<std::pair<const char*, size_t>> views;
  Pieces pieces;
  const char* piece;
  size_t length;
  while (reader.Next(&piece, &length)) {
    views.emplace_back(piece, length);
    pieces.emplace_back(piece, length);
  }
  if (buffer == LogReader::Buffer::WholeFile) {
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(std::string(views[i].first, views[i].second), pieces[i]);
  }
  return pieces;
}

// Whatever the block size, the reader cuts a file as the line reader of the
// program's other log code does: pieces of at most 1,022 bytes, or whole lines
// however long; lines over block boundaries, NULs and lone CRs inside lines, and
// a last line without its line end.
TEST(LogReader, CutsAsALineReaderAtAnyBlockSize) {
  testenv::TempDir dir;
  const std::string path = dir.file("MAR1997.LOG");
  const std::string line = "Title \x04 http://a/ \x04 1997/03/01 \x04 02:05pm \x04\r\n";
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += line;
  bytes += std::string(1022, 'x') + "\n";                                 // exactly one buffer, then its LF
  bytes += std::string(1021, 'y') + "\r\n";                               // the CR fills the buffer
  bytes += "Long \x04 " + std::string(3000, 'u') + " \x04 d \x04 t \x04\r\n";  // longer than small blocks
  bytes += std::string("Nul \x04 a\0b \x04 c \x04\r\n", 17);
  bytes += "lone\rCR \x04 u \x04\r\n\r\n\n";
  bytes += "last line without end \x04";
  testenv::WriteFile(path, bytes);

  const Pieces buffered = StdioPieces(path, kLogLineBuffer);
  const Pieces lines = StdioPieces(path, bytes.size() + 1);
  ASSERT_GT(buffered.size(), lines.size());
  for (size_t block : {size_t{1}, size_t{7}, size_t{1022}, size_t{1023}, size_t{4096}, LogReader::kBlockSize}) {
    EXPECT_EQ(ReaderPieces(path, LogReader::Pieces::LineBuffer, LogReader::Buffer::Blocks, block), buffered) << block;
    EXPECT_EQ(ReaderPieces(path, LogReader::Pieces::WholeLines, LogReader::Buffer::Blocks, block), lines) << block;
  }
  EXPECT_EQ(ReaderPieces(path, LogReader::Pieces::LineBuffer, LogReader::Buffer::WholeFile, 1), buffered);
  EXPECT_EQ(ReaderPieces(path, LogReader::Pieces::WholeLines, LogReader::Buffer::WholeFile, 1), lines);
}

TEST(LogReader, EmptyAndMissingFilesGiveNoPieces) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.file("empty"), "");
  for (const char* name : {"empty", "missing"}) {
    for (LogReader::Buffer buffer : {LogReader::Buffer::Blocks, LogReader::Buffer::WholeFile}) {
      LogReader reader(dir.file(name).c_str(), LogReader::Pieces::LineBuffer, buffer);
      EXPECT_EQ(reader.opened(), std::string(name) == "empty");
      const char* piece;
      size_t length;
      EXPECT_FALSE(reader.Next(&piece, &length)) << name;
    }
  }
}

// A NUL ends a line's text as it does for a C reader of the line: separators
// after it do not count.
TEST(ParseLogFields, ANulEndsTheLine) {
  struct Case {
    std::string line;
    bool record;
    int separators;
    const char* url;
  } cases[] = {
      {std::string("T \x04 u \x04 d \x04 t \x04\r\n"), true, 4, "u"},
      {std::string("T \x04 u\0rl \x04 d \x04 t \x04\r\n", 20), true, 1, ""},
      {std::string("\0T \x04 u \x04\r\n", 10), false, 0, ""},
      {std::string("T \x04\0 u \x04\r\n", 10), true, 1, ""},
  };
  for (const Case& c : cases) {
    LogFields fields;
    ASSERT_EQ(ParseLogFields(c.line.data(), c.line.size(), &fields), c.record) << c.line;
    if (!c.record) continue;
    EXPECT_EQ(fields.separators, c.separators) << c.line;
    EXPECT_EQ(std::string(fields.url, fields.urlLength), c.url) << c.line;
  }
}

}  // namespace
