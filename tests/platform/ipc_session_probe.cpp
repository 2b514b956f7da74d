#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--wait") == 0) {
    FILE* f = std::fopen((std::string(argv[2]) + ".part").c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
    if (std::rename((std::string(argv[2]) + ".part").c_str(), argv[2]) != 0) return 1;
    for (;;) pause();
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
