// The program set up as its windows expect it, for benchmarks that open them: a
// scratch program directory, the main thread's anchor block and message queue,
// default settings, the companion libraries from the build, the program's
// resources, and message boxes written to stderr instead of waiting for a click.
#pragma once

#include "bench_util.h"
#include "pmwin.h"

class BenchProgram {
 public:
  // companionDir: where the build put the companion libraries. Windows run
  // offscreen unless QT_QPA_PLATFORM says otherwise.
  explicit BenchProgram(const char* companionDir);
  ~BenchProgram();
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  HAB hab() const { return hab_; }

 private:
  BenchProgramDir dir_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};
