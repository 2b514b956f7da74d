#include "log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

LogReader::LogReader(const char* path, Pieces pieces, Buffer buffer, size_t blockSize)
    : maxPiece_(pieces == Pieces::LineBuffer ? kLogLineBuffer - 1 : SIZE_MAX) {
  fd_ = open(path, O_RDONLY | O_CLOEXEC);
  opened_ = fd_ >= 0;
  if (!opened_) return;
  capacity_ = blockSize > 0 ? blockSize : 1;
  if (buffer == Buffer::WholeFile) {
    // One read at the size the file has now (one byte more to see its end), then
    // on until the end, should it still grow.
    struct stat info;
    if (fstat(fd_, &info) == 0 && info.st_size > 0) capacity_ = static_cast<size_t>(info.st_size) + 1;
  }
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  if (buffer == Buffer::WholeFile) {
    while (Fill()) {
    }
  }
}

LogReader::~LogReader() {
  if (fd_ >= 0) close(fd_);
}

bool LogReader::Fill() {
  if (fd_ < 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    // A line longer than the block, or a file read whole that grew.
    auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  for (;;) {
    const ssize_t n = read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    end_ += static_cast<size_t>(n);
    return true;
  }
}

bool LogReader::Next(const char** piece, size_t* length) {
  if (!opened_) return false;
  do {
    const char* p = buffer_.get() + begin_;
    const size_t left = end_ - begin_;
    size_t n = 0;
    if (const void* lineFeed = std::memchr(p, '\n', left < maxPiece_ ? left : maxPiece_)) {
      n = static_cast<size_t>(static_cast<const char*>(lineFeed) - p) + 1;
    } else if (left >= maxPiece_) {
      n = maxPiece_;
    }
    if (n > 0) {
      *piece = p;
      *length = n;
      begin_ += n;
      return true;
    }
  } while (Fill());
  // The end of the file: what is left is its last line, without a line end.
  if (begin_ == end_) return false;
  *piece = buffer_.get() + begin_;
  *length = end_ - begin_;
  begin_ = end_;
  return true;
}
