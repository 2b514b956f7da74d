#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Writes text to path whole or not at all.
bool WriteWhole(const std::string& path, const std::string& text) {
  FILE* f = std::fopen((path + ".part").c_str(), "w");
  if (!f) return false;
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --wait FILE: writes its pid to FILE and waits to be ended.
  if (argc >= 3 && std::strcmp(argv[1], "--wait") == 0) {
    if (!WriteWhole(argv[2], std::to_string(getpid()) + "\n")) return 1;
    for (;;) pause();
  }
  // --echo FILE: the same, and answers each line written to the fifo FILE.fifo
  // by writing it to FILE.echo: an answer shows that it still runs.
  if (argc >= 3 && std::strcmp(argv[1], "--echo") == 0) {
    const std::string file = argv[2];
    int fifo = open((file + ".fifo").c_str(), O_RDWR);
    if (fifo < 0 || !WriteWhole(file, std::to_string(getpid()) + "\n")) return 1;
    std::string line;
    char c;
    while (read(fifo, &c, 1) == 1) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!WriteWhole(file + ".echo", line)) return 1;
      line.clear();
    }
    return 1;
  }
  if (argc < 2) return 1;
  FILE* f = std::fopen((std::string(argv[1]) + ".part").c_str(), "w");
  if (!f) return 1;
  for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  const char* extra = std::getenv("PROBE_EXTRA");
  if (extra) std::fprintf(f, "env:%s\n", extra);
  std::fclose(f);
  // Appears whole or not at all.
  return std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]) == 0 ? 0 : 1;
}
