// The reader of the jump list and the monthly logs. It reads the file in large
// blocks (or whole, at once) and hands it out piece by piece, as views into its
// buffer: nothing is copied or cleared per line. Its callers hold LogLock while it
// reads.
#pragma once

#include <cstddef>
#include <memory>

#include "log_line.h"

class LogReader {
 public:
  // How the file is cut: as a line reader with a kLogLineBuffer-byte buffer gives
  // it (up to and including the LF, or the first 1,022 bytes of a longer line, the
  // rest of which then follows as pieces of its own), or into whole lines however
  // long. The last piece of a file that does not end with an LF ends at its end.
  enum class Pieces { LineBuffer, WholeLines };
  // In blocks the pieces stay valid until the next call of Next; a whole file is
  // read at once, before the first piece, and its pieces stay valid as long as the
  // reader.
  enum class Buffer { Blocks, WholeFile };
  static constexpr size_t kBlockSize = size_t{256} << 10;

  explicit LogReader(const char* path, Pieces pieces = Pieces::LineBuffer, Buffer buffer = Buffer::Blocks,
                     size_t blockSize = kBlockSize);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // False when the file could not be opened.
  bool opened() const { return opened_; }
  // The next piece (length > 0); false at the end of the file. A read error ends
  // the file there.
  bool Next(const char** piece, size_t* length);

 private:
  // Reads more of the file behind the bytes not yet handed out; false at its end.
  bool Fill();

  int fd_ = -1;
  bool opened_ = false;
  size_t maxPiece_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t begin_ = 0;  // the next piece starts here
  size_t end_ = 0;    // bytes read into the buffer
};
