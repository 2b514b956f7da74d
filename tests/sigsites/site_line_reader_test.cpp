#include "site_line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_env.h"

namespace {

// The lines of bytes as the reader hands them out, read in blocks of blockSize.
std::vector<std::string> ReadLines(const std::string& bytes, size_t blockSize) {
  testenv::TempDir dir;
  const std::string path = dir.file("lines");
  testenv::WriteFile(path, bytes);
  const int fd = open(path.c_str(), O_RDONLY);
  std::vector<std::string> lines;
  SiteLineReader reader(fd, blockSize);
  std::string_view run;
  while (reader.NextLines(run)) {
    EXPECT_FALSE(run.empty());
    while (!run.empty()) lines.emplace_back(TakeSiteLine(run));
  }
  EXPECT_FALSE(reader.failed());
  close(fd);
  return lines;
}

// A line ends after its LF or after 1,022 bytes; the rest of a longer line is a line
// of its own. Whatever the block size, and wherever a block ends, the same lines.
TEST(SiteLineReader, CutsLinesAtTheirLineFeedOrAt1022Bytes) {
  const std::string x1021(1021, 'x'), x1022(1022, 'x');
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "05/02/97\x04" "10:00am\x04site" + std::to_string(i) + "\x04\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"no final line feed", "a\r\nb", {"a\r\n", "b"}},
      {"empty lines", "\n\r\n\n", {"\n", "\r\n", "\n"}},
      {"1,021 bytes and LF", x1021 + "\n", {x1021 + "\n"}},
      {"1,022 bytes and LF", x1022 + "\n", {x1022, "\n"}},
      {"2,500 bytes, no LF", std::string(2500, 'y'), {std::string(1022, 'y'), std::string(1022, 'y'), std::string(456, 'y')}},
      {"NUL bytes stay in the line", std::string("a\0b\n\0\n", 6), {std::string("a\0b\n", 4), std::string("\0\n", 2)}},
  };
  for (const Case& c : cases) {
    for (size_t block : {size_t{1}, size_t{5}, size_t{1023}, size_t{1} << 20})
      EXPECT_EQ(ReadLines(c.bytes, block), c.lines) << c.name << ", blocks of " << block;
  }
  std::vector<std::string> expected;
  for (size_t start = 0, lf; start < many.size(); start = lf + 1) {
    lf = many.find('\n', start);
    expected.push_back(many.substr(start, lf + 1 - start));
  }
  for (size_t block : {size_t{1}, size_t{7}, size_t{4096}, size_t{65536}, size_t{1} << 20})
    EXPECT_EQ(ReadLines(many, block), expected) << "blocks of " << block;
}

}  // namespace
