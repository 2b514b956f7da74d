// Shared pieces of the timing programs: a scratch program directory, a clock and
// the awk reference run.
#pragma once

#include <string>

#include "test_env.h"

// A scratch program directory with its log directory; the program paths point
// there while it lives, and it is removed at its end.
class BenchProgramDir {
 public:
  BenchProgramDir();

 private:
  testenv::TempDir temp_;
};
// Seconds since an arbitrary start.
double Seconds();
// Seconds that awk takes to count the third 0x04-separated field of file; a
// negative value when awk cannot be run.
double AwkSeconds(const std::string& file);
