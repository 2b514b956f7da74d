#include "command_line.h"

#include "text.h"

LONG OptionIp;
LONG OptionBp;
LONG OptionCi;
char CommandArgument[kCommandArgumentSize];

void ReadCommandLine(int argc, char** argv) {
  struct Option {
    const char* name;
    const char* reversed;
    LONG* flag;
  };
  const Option options[] = {{"ip", "pi", &OptionIp}, {"bp", "pb", &OptionBp}, {"ci", "ic", &OptionCi}};
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '/' && arg[0] != '-') continue;
    const char* rest = arg + 1;
    for (const Option& option : options) {
      if (!EqualNoCase(rest, option.name) && !EqualNoCase(rest, option.reversed)) continue;
      *option.flag = 1;
      if (i + 1 < argc) CopyText(CommandArgument, sizeof CommandArgument, argv[i + 1]);
      break;
    }
  }
}
