// Lumivane: the browser companion's entry.
#include <cstdio>

#include "program_paths.h"
#include "run_program.h"
#include "startup.h"

int main(int argc, char** argv) {
  char executable[4096];
  if (!QueryExecutablePath(argc > 0 ? argv[0] : nullptr, executable, sizeof executable)) {
    std::fprintf(stderr, "lumivane: the path of the program cannot be found\n");
    return kExitPathTooLong;
  }
  return RunProgram(executable, argc, argv);
}
