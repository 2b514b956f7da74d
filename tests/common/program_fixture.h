// A program directory of its own for each test: the program paths point into a
// fresh temporary folder with its log and books directories, the settings hold
// their defaults with recording on, the clock stands still at a chosen moment, and
// every seam the recorder has is empty.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

#include "clock.h"
#include "current_page.h"
#include "program_paths.h"
#include "settings.h"
#include "fixed_time.h"
#include "test_env.h"

namespace testenv {


class ProgramDirFixture {
 public:
  ProgramDirFixture() {
    char tooLong[512];
    SetProgramPaths((temp_.path() + "/lumivane").c_str(), tooLong, sizeof tooLong);
    mkdir(LogDir, 0777);
    mkdir(BooksDir, 0777);
    std::memset(&ProgramSettings, 0, sizeof ProgramSettings);
    SetDefaultSettings(&ProgramSettings);
    SetRecording(1);
    ClearCurrentPage();
    SetTime(MakeTime(1997, 3, 1, 14, 5, 9));
  }
  ~ProgramDirFixture() { SetLocalTimeSource({}); }

  void SetTime(const std::tm& t) { SetFixedLocalTime(t); }
  const TempDir& temp() const { return temp_; }
  std::string log(const std::string& name) const { return std::string(LogDir) + "/" + name; }
  std::string program(const std::string& name) const { return std::string(ProgramDir) + "/" + name; }

 private:
  TempDir temp_;
};

}  // namespace testenv

#include <signal.h>
#include <sys/resource.h>

namespace testenv {

// Makes every write beyond maxBytes of a file fail (EFBIG) for its lifetime: a
// full disk that works also for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t maxBytes) {
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = maxBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

}  // namespace testenv
