#include "prune.h"

#include <cstdio>
#include <cstring>

#include "files.h"
#include "log_line.h"
#include "log_lock.h"
#include "message.h"
#include "pmdos.h"
#include "program_paths.h"
#include "temp_files.h"

ULONG PruneJumpList(const char* path, LONG keep, LONG count) {
  LONG drop = count - keep;
  char tempPath[kTempPathSize];
  // A name is reserved only when the file could be created; otherwise the last name
  // tried belongs to someone else and is neither written nor deleted.
  bool reserved = MakeTempFileName(tempPath, ProgramDir) != 0;

  LogLockGuard lock;
  ULONG result = 1;
  FILE* in = std::fopen(path, "r");
  FILE* out = nullptr;
  if (!in) {
    ShowError("Error pruning URL log.  Could not open (%s).", path);
    result = 0;
  } else {
    out = reserved ? std::fopen(tempPath, "w") : nullptr;
    if (!out) {
      ShowError("Error pruning log (%s).  Could not open temp file (%s).", path, tempPath);
      result = 0;
    }
  }

  if (in && out) {
    char line[kLogLineBuffer];
    LONG number = 0;
    size_t length;
    while ((length = ReadLinePiece(in, line, sizeof line)) > 0) {
      if (number++ < drop) continue;
      if (std::fwrite(line, 1, length, out) != length) {
        ShowError("Error pruning log (%s).  Could not write to temp file (%s).", path, tempPath);
        result = 0;
        break;
      }
    }
  }
  if (in) std::fclose(in);
  if (out && std::fclose(out) != 0 && result) {
    ShowError("Error pruning log (%s).  Could not write to temp file (%s).", path, tempPath);
    result = 0;
  }

  if (out && result) {
    APIRET rc = DosCopy(tempPath, path, DCPY_EXISTING);
    if (rc != NO_ERROR) {
      ShowError("Error (%d) updating log file (%s).  Could not copy data from file (%s).", static_cast<int>(rc), path,
                tempPath);
      result = 0;
    }
  }
  if (reserved) DosDelete(tempPath);
  return result;
}
