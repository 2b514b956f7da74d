#include "cmdline.h"

namespace pmipc {

std::vector<std::string> SplitCommandLine(const char* text) {
  std::vector<std::string> args;
  if (!text) return args;
  std::string current;
  bool inArg = false;
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '\\') {
      // Backslashes are plain characters unless a double quote follows them: then
      // each pair gives one backslash, and an odd one makes the quote a character.
      size_t count = 0;
      while (p[count] == '\\') ++count;
      p += count - 1;
      inArg = true;
      if (p[1] != '"') {
        current.append(count, '\\');
        continue;
      }
      current.append(count / 2, '\\');
      if (count % 2 == 1) {
        current.push_back('"');
        ++p;
      }
    } else if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current.push_back(c);
      inArg = true;
    }
  }
  if (inArg) args.push_back(current);
  return args;
}

}  // namespace pmipc
