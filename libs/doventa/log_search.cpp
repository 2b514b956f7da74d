/*
 * Copies every line of a list of files that holds a literal text into a result file, using a
 * Hyperscan block-mode literal database. Each file is mapped into memory and cut into pieces at
 * line ends. Worker threads claim pieces by index and scan each one into a string of its own. The
 * calling thread writes those strings in piece order, so the output keeps file and line order. One
 * mutex and condition variable guard the claim counter, the per-piece ready flags and the count of
 * pieces written. The stop flag in SearchProgress cuts scans short, and the writer drops
 * everything after the first piece that was cut short.
 */
#include "log_search.h"

#include <fcntl.h>
#include <hs/hs.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace doventa {
namespace {

// Pieces of about this size end after a line end; the workers take them in turn.
constexpr size_t kPieceSize = 8u << 20;

// Owns one read-only mapping. Copying is deleted so that a mapping is unmapped exactly once. A
// file that was not mapped keeps a null pointer and a size of 0.
struct MappedFile {
  const char* data = nullptr;
  size_t size = 0;
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data) munmap(const_cast<char*>(data), size);
  }
};

// A span inside a MappedFile that owns nothing itself, so it is valid only while that mapping
// lives.
struct Piece {
  const char* data;
  size_t size;
  bool endsFile;
};

struct Matcher {
  hs_database_t* database = nullptr;
  ~Matcher() { hs_free_database(database); }
};

// One piece's scan: the lines holding a match, each once.
struct ScanState {
  const Piece* piece;
  std::string* out;
  size_t doneUpTo = 0;  // offset after the last line copied
  SearchProgress* progress;
};

// The `to` argument is the offset just past the end of the match. Because the text holds no line
// end, the last '\n' before `to` lies before the match starts. For example, with the piece
// "ab\ncxd\n" and the text "x", `to` is 5. memrchr finds '\n' at 2, so start is 3; memchr finds
// '\n' at 6, so end is 7. The line "cxd\n" is copied and doneUpTo becomes 7, so any later match in
// that line is skipped.
int OnMatch(unsigned int, unsigned long long, unsigned long long to, unsigned int, void* context) {
  auto* state = static_cast<ScanState*>(context);
  if (to <= state->doneUpTo) return 0;  // the rest of a line already copied
  const char* data = state->piece->data;
  size_t size = state->piece->size;
  const char* before = static_cast<const char*>(memrchr(data, '\n', to));
  size_t start = before ? size_t(before - data) + 1 : 0;
  const char* after = static_cast<const char*>(std::memchr(data + to, '\n', size - to));
  size_t end = after ? size_t(after - data) + 1 : size;
  state->out->append(data + start, end - start);
  if (!after) state->out->append("\r\n");
  state->doneUpTo = end;
  // Returning 1 makes hs_scan return HS_SCAN_TERMINATED, which the worker records as a stop.
  if (state->progress) state->progress->linesFound.fetch_add(1, std::memory_order_relaxed);
  // A stop ends the scan of this piece at once.
  return state->progress && state->progress->stop.load(std::memory_order_relaxed) ? 1 : 0;
}

// Each piece ends just after the first '\n' at or beyond 8 MiB past its start, or at the end of
// the file. No line is split, so every match and its whole line lie inside one piece. A file with
// no line end after its first 8 MiB becomes a single piece.
void SplitIntoPieces(const MappedFile& file, std::vector<Piece>& pieces) {
  size_t offset = 0;
  while (offset < file.size) {
    size_t end = std::min(file.size, offset + kPieceSize);
    if (end < file.size) {
      const char* lineEnd = static_cast<const char*>(std::memchr(file.data + end, '\n', file.size - end));
      end = lineEnd ? size_t(lineEnd - file.data) + 1 : file.size;
    }
    pieces.push_back({file.data + offset, end - offset, end == file.size});
    offset = end;
  }
}

// Files that are empty, not regular or not mappable return false and are skipped. The descriptor
// is closed right away because the mapping stays valid without it.
bool MapFile(const std::string& path, MappedFile& file) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool mapped = false;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void* data = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      madvise(data, size_t(info.st_size), MADV_SEQUENTIAL | MADV_WILLNEED);
      file.data = static_cast<const char*>(data);
      file.size = size_t(info.st_size);
      mapped = true;
    }
  }
  close(fd);
  return mapped;
}

// Retries after EINTR. A write that returns 0 counts as a failure, so the loop cannot spin
// forever.
bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += size_t(n);
  }
  return true;
}

}  // namespace

SearchResult SearchFiles(const std::vector<std::string>& files, const std::string& text, bool matchCase,
                         const std::string& resultPath, SearchProgress* progress, unsigned threads) {
  SearchResult result;
  // Forbidding line ends keeps every match inside a single line, which OnMatch and SplitIntoPieces
  // rely on.
  if (text.empty() || text.find_first_of("\r\n") != std::string::npos) {
    result.error = "The search text must not be empty nor hold a line end.";
    return result;
  }
  Matcher matcher;
  hs_compile_error_t* compileError = nullptr;
  if (hs_compile_lit(text.data(), matchCase ? 0 : HS_FLAG_CASELESS, text.size(), HS_MODE_BLOCK, nullptr,
                     &matcher.database, &compileError) != HS_SUCCESS) {
    result.error = std::string("The search text could not be prepared: ") +
                   (compileError && compileError->message ? compileError->message : "unknown error");
    hs_free_compile_error(compileError);
    return result;
  }

  // The pieces point into these mappings, so they must outlive the workers. They are unmapped only
  // when the function returns, after the joins.
  std::vector<MappedFile> mapped(files.size());
  std::vector<Piece> pieces;
  uint64_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!MapFile(files[i], mapped[i])) continue;
    SplitIntoPieces(mapped[i], pieces);
    // The total counts only the files that were mapped.
    total += mapped[i].size;
  }
  if (progress) progress->bytesTotal = total;

  // The result file is truncated before any scan starts. If it cannot be opened, the function
  // returns before any thread starts, and the mappings are released by their destructors.
  int out = open(resultPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    result.error = "The result file " + resultPath + " could not be opened: " + std::strerror(errno);
    return result;
  }

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // For example, 8 cores and 3 pieces give 3 workers, and no pieces give 1 worker that returns at
  // once.
  threads = std::min<unsigned>(threads, std::max<size_t>(1, pieces.size()));
  // Workers run at most this many pieces ahead of the writer, which bounds memory.
  const size_t window = size_t(threads) * 4;

  // `next` is the next piece to claim and `written` counts the pieces the writer has taken. A
  // worker fills found, ready and skipped for its piece under the lock, and the writer reads them
  // under the lock.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> found(pieces.size());
  std::vector<char> ready(pieces.size(), 0), skipped(pieces.size(), 0);
  size_t next = 0, written = 0;
  bool scratchFailed = false;

  auto work = [&](hs_scratch_t* scratch) {
    for (;;) {
      size_t index;
      {
        std::unique_lock<std::mutex> hold(lock);
        // With 4 threads the window is 16, so when `written` is 3, workers may claim pieces up to
        // index 18.
        changed.wait(hold, [&] { return next >= pieces.size() || next < written + window; });
        if (next >= pieces.size()) return;
        index = next++;
      }
      std::string lines;
      // Once a stop is seen, later pieces are not scanned. They are still marked ready and
      // skipped, so the writer never waits forever.
      bool stop = progress && progress->stop.load();
      if (!stop) {
        ScanState state{&pieces[index], &lines, 0, progress};
        hs_error_t scanned = hs_scan(matcher.database, pieces[index].data, unsigned(pieces[index].size), 0, scratch,
                                     OnMatch, &state);
        stop = scanned == HS_SCAN_TERMINATED;
        if (progress) progress->bytesDone.fetch_add(pieces[index].size, std::memory_order_relaxed);
      }
      std::lock_guard<std::mutex> hold(lock);
      found[index] = std::move(lines);
      ready[index] = 1;
      skipped[index] = stop;
      // notify_all wakes both the writer, which waits on `ready`, and the workers, which wait on
      // the window.
      changed.notify_all();
    }
  };

  // Each worker gets its own scratch, cloned from one prototype, because a scratch cannot serve
  // two scans at once.
  hs_scratch_t* prototype = nullptr;
  std::vector<hs_scratch_t*> scratches;
  if (hs_alloc_scratch(matcher.database, &prototype) != HS_SUCCESS) scratchFailed = true;
  for (unsigned i = 0; i < threads && !scratchFailed; ++i) {
    hs_scratch_t* copy = nullptr;
    if (hs_clone_scratch(prototype, &copy) != HS_SUCCESS) scratchFailed = true;
    else scratches.push_back(copy);
  }
  std::vector<std::thread> workers;
  // If any scratch fails, no worker starts and the writer loop below does not run, so nothing
  // waits on the condition.
  if (!scratchFailed)
    for (hs_scratch_t* scratch : scratches) workers.emplace_back(work, scratch);

  bool writeFailed = scratchFailed, stopped = false;
  // Every piece is still taken after a stop or a write failure, and `written` still advances.
  // Workers blocked on the window therefore drain and return, and the joins below can finish.
  for (size_t i = 0; i < pieces.size() && !scratchFailed; ++i) {
    std::string lines;
    bool pieceStopped;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return ready[i] != 0; });
      lines = std::move(found[i]);
      pieceStopped = skipped[i];
    }
    // A stop keeps the lines before it: the first piece cut short ends the output.
    if (!stopped && !writeFailed) {
      if (!WriteAll(out, lines)) writeFailed = true;
      // Every copied line ends in '\n', so counting '\n' counts lines.
      for (char c : lines) result.lines += c == '\n';
    }
    stopped = stopped || pieceStopped;
    std::lock_guard<std::mutex> hold(lock);
    ++written;
    changed.notify_all();
  }
  for (std::thread& worker : workers) worker.join();
  for (hs_scratch_t* scratch : scratches) hs_free_scratch(scratch);
  hs_free_scratch(prototype);
  // A failing close also counts as a write failure.
  if (close(out) != 0) writeFailed = true;
  result.stopped = stopped;
  if (writeFailed) {
    result.error = scratchFailed ? std::string("The search could not get its working memory.")
                                 : "The result file " + resultPath + " could not be written.";
    // On failure the file is truncated again so it holds nothing, as SearchResult promises, and
    // the line count is reset.
    if (int fd = open(resultPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); fd >= 0) close(fd);
    result.lines = 0;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace doventa
