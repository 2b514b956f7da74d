#include "site_line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

std::string_view TakeSiteLine(std::string_view& lines) {
  const size_t limit = lines.size() < kSiteLineMax ? lines.size() : kSiteLineMax;
  const auto* lf = static_cast<const char*>(std::memchr(lines.data(), '\n', limit));
  const size_t length = lf ? static_cast<size_t>(lf - lines.data()) + 1 : limit;
  const std::string_view line = lines.substr(0, length);
  lines.remove_prefix(length);
  return line;
}

SiteLineReader::SiteLineReader(int fd, size_t blockSize)
    // Room for a whole line beside the block, so that no line is ever split.
    : fd_(fd), capacity_(blockSize + kSiteLineMax), buffer_(new (std::nothrow) char[capacity_]) {
  if (!buffer_) failed_ = true;
}

// Moves what is left to the front and reads until at least one whole line is
// buffered or the file ends.
void SiteLineReader::Fill() {
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  do {
    const ssize_t n = read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n > 0) {
      end_ += static_cast<size_t>(n);
    } else if (n == 0) {
      atEnd_ = true;
    } else if (errno != EINTR) {
      failed_ = true;
      atEnd_ = true;
    }
  } while (end_ < kSiteLineMax && !atEnd_);
}

bool SiteLineReader::NextLines(std::string_view& lines) {
  if (failed_) return false;
  if (!atEnd_) {
    Fill();
    if (failed_) return false;
  }
  const char* start = buffer_.get() + begin_;
  size_t length = end_ - begin_;
  if (length == 0) return false;
  if (!atEnd_) {
    // Every LF ends a line, so the run ends after the last one; without any, the
    // buffer holds lines of the full 1,022 bytes.
    const auto* lf = static_cast<const char*>(memrchr(start, '\n', length));
    length = lf ? static_cast<size_t>(lf - start) + 1 : length / kSiteLineMax * kSiteLineMax;
  }
  lines = std::string_view(start, length);
  begin_ += length;
  return true;
}
