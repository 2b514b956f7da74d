#include "bench_util.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "program_paths.h"

BenchProgramDir::BenchProgramDir() {
  char tooLong[512];
  SetProgramPaths(temp_.file("lumivane").c_str(), tooLong, sizeof tooLong);
  mkdir(LogDir, 0777);
}

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double AwkSeconds(const std::string& file) {
  std::string command = "awk -F'\\004' '{n[$3]++} END {for (s in n) print s, n[s]}' '" + file + "' > /dev/null";
  double start = Seconds();
  int rc = std::system(command.c_str());
  double elapsed = Seconds() - start;
  return rc == 0 ? elapsed : -1.0;
}
