// Reads the lines of sigsites.log or sigsites.tot in large blocks and hands them
// out in place, cut as the files have always been read: a line ends after its LF or
// after 1,022 bytes, whichever comes first, so that the rest of a longer line is
// read as a line of its own; the last line may lack its LF.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

constexpr size_t kSiteLineMax = 1022;

// Takes the first line, with its line end, off the front of lines (a text that
// begins at the start of a line).
std::string_view TakeSiteLine(std::string_view& lines);

class SiteLineReader {
 public:
  // Reads the open file fd (not closed here) in blocks of about blockSize bytes.
  explicit SiteLineReader(int fd, size_t blockSize = size_t{1} << 20);

  // The next run of whole lines, at least one, valid until the next call; split
  // it with TakeSiteLine. false at the end of the file or when reading failed
  // (failed() tells which).
  bool NextLines(std::string_view& lines);
  bool failed() const { return failed_; }

 private:
  void Fill();

  int fd_;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};
