#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  std::vector<std::string> args;
  LONG ip, bp, ci;
  const char* argument;
};

TEST(ReadCommandLine, OptionsFlagsAndArgument) {
  const Expected cases[] = {
      {{"/IP", "agent1"}, 1, 0, 0, "agent1"},
      {{"-pb"}, 0, 1, 0, ""},
      {{"/ci", "one", "/bp", "two"}, 0, 1, 1, "two"},
      {{"/x", "/ip"}, 1, 0, 0, ""},
      {{"/ip", "/bp"}, 1, 1, 0, "/bp"},
      {{"agent1"}, 0, 0, 0, ""},
      {{"/ipx", "a"}, 0, 0, 0, ""},
      {{"-Ic", "folder"}, 0, 0, 1, "folder"},
      {{"ip", "x"}, 0, 0, 0, ""},
      {{"/pi", std::string(400, 'a')}, 1, 0, 0, nullptr},
  };
  for (const Expected& c : cases) {
    OptionIp = OptionBp = OptionCi = 0;
    CommandArgument[0] = '\0';
    std::vector<std::string> storage = {"lumivane"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string());
    EXPECT_EQ(OptionIp, c.ip) << label;
    EXPECT_EQ(OptionBp, c.bp) << label;
    EXPECT_EQ(OptionCi, c.ci) << label;
    if (c.argument)
      EXPECT_STREQ(CommandArgument, c.argument) << label;
    else
      EXPECT_EQ(std::string(CommandArgument), std::string(300, 'a')) << "cut to 300 characters";
  }
}

}  // namespace
