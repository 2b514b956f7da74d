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
    if (c == '"') {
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
