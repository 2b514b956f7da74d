#include "http_header_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Parsed {
  bool ended, complete;
  LONG status;
  std::string location, lastModified, headerText;
  size_t taken;
};

// Feeds bytes in pieces of `piece` bytes (0: all at once).
Parsed Parse(const std::string& bytes, size_t piece = 0) {
  HeaderBlockReader reader;
  size_t taken = 0;
  const size_t step = piece == 0 ? bytes.size() + 1 : piece;
  for (size_t at = 0; at < bytes.size() && !reader.ended() && !reader.overrun(); at += step)
    taken += reader.Take(bytes.data() + at, std::min(step, bytes.size() - at));
  const ResponseHeaders& h = reader.headers();
  return {reader.ended(), reader.complete(), h.statusCode, h.location, h.lastModified, h.headerText, taken};
}

TEST(HeaderBlockReader, ReadsStatusDatesLocationAndText) {
  const std::string longLine = "X-Long: " + std::string(2000, 'x');
  struct Row {
    const char* name;
    std::string bytes;
    bool complete;
    LONG status;
    std::string location, lastModified, headerText;
  } rows[] = {
      {"CR LF lines, values trimmed, any case",
       "HTTP/1.0 302 Found\r\nLOCATION:  /new \r\nlast-modified:\tSun, 06 Nov 1994 08:49:37 GMT\r\n\r\n", true, 302,
       "/new", "Sun, 06 Nov 1994 08:49:37 GMT",
       "HTTP/1.0 302 Found\r\nLOCATION:  /new \r\nlast-modified:\tSun, 06 Nov 1994 08:49:37 GMT"},
      {"LF lines", "HTTP/1.1 200 OK\nServer: x\n\n", true, 200, "", "", "HTTP/1.1 200 OK\r\nServer: x"},
      {"the last status line counts", "HTTP/1.1 100 Continue\r\nHTTP/1.1 404 No\r\n\r\n", true, 404, "", "",
       "HTTP/1.1 100 Continue\r\nHTTP/1.1 404 No"},
      {"no status number", "HTTP/1.0 OK\r\n\r\n", false, 0, "", "", "HTTP/1.0 OK"},
      {"status out of range", "HTTP/1.0 1000 Big\r\n\r\n", false, 0, "", "", "HTTP/1.0 1000 Big"},
      {"no status line", "SSH-2.0-x\r\n\r\n", false, 0, "", "", "SSH-2.0-x"},
      {"long lines are cut, and left out of the text when they do not fit",
       "HTTP/1.0 200 OK\r\n" + longLine + "\r\nLocation: " + std::string(1500, 'l') + "\r\n\r\n", true, 200,
       std::string(799, 'l'), "", "HTTP/1.0 200 OK"},
      {"a NUL ends a line's text", std::string("HTTP/1.0 200 OK\r\nA\0B\r\n\r\n", 24), true, 200, "", "",
       "HTTP/1.0 200 OK\r\nA"},
  };
  for (const Row& row : rows) {
    for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
      const Parsed p = Parse(row.bytes, piece);
      EXPECT_TRUE(p.ended) << row.name;
      EXPECT_EQ(p.complete, row.complete) << row.name << " piece " << piece;
      EXPECT_EQ(p.status, row.status) << row.name;
      EXPECT_EQ(p.location, row.location) << row.name;
      EXPECT_EQ(p.lastModified, row.lastModified) << row.name;
      EXPECT_EQ(p.headerText, row.headerText + "\r\n") << row.name << " piece " << piece;
    }
  }
}

TEST(HeaderBlockReader, StopsAtTheEmptyLineOrAtTheBound) {
  const std::string block = "HTTP/1.0 200 OK\r\n\r\n";
  const Parsed p = Parse(block + "body bytes");
  EXPECT_TRUE(p.complete);
  EXPECT_EQ(p.taken, block.size());

  HeaderBlockReader reader;
  const std::string filler(64 * 1024, 'f');
  size_t taken = 0;
  while (!reader.overrun() && taken <= kMaxHeaderBytes) taken += reader.Take(filler.data(), filler.size());
  EXPECT_TRUE(reader.overrun());
  EXPECT_FALSE(reader.ended());
  EXPECT_EQ(taken, kMaxHeaderBytes);
  EXPECT_EQ(reader.Take("\r\n\r\n", 4), 0u);
}

TEST(NextAddressOf, FollowsOnlyRedirectsWithALocation) {
  struct Row {
    LONG status;
    std::string location;
    int step;
    const char* next;
  } rows[] = {
      {302, "http://other/x", 1, "http://other/x"},
      {301, "/new", 1, "http://host:81/new"},
      {302, "", 0, ""},
      {303, "/new", 0, ""},
      {200, "/new", 0, ""},
      {302, "http://other/" + std::string(900, 'p'), -1, ""},
  };
  for (const Row& row : rows) {
    char next[800] = "";
    EXPECT_EQ(NextAddressOf("http://host:81/a/b", row.status, row.location.c_str(), next, sizeof next), row.step)
        << row.status << " " << row.location;
    if (row.step == 1) {
      EXPECT_STREQ(next, row.next);
    }
  }
}

}  // namespace
