#include "bench_util.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "program_paths.h"

std::string MakeBenchProgramDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  char tooLong[512];
  SetProgramPaths((pattern + "/lumivane").c_str(), tooLong, sizeof tooLong);
  mkdir(LogDir, 0777);
  return pattern;
}

void RemoveBenchProgramDir(const std::string& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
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
