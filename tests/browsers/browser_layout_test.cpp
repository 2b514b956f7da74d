// The browser's name picks its layout; options before the address are skipped.
#include <gtest/gtest.h>

#include "browser_layout.h"

namespace {

using namespace browser;

TEST(BrowserLayout, NameChoosesLayoutAndTitleFollowsIt) {
  EXPECT_STREQ(LayoutForProgram("/opt/x/EXPLORE.EXE").name, "explore");
  EXPECT_STREQ(LayoutForProgram("explore.exe").name, "explore");
  EXPECT_STREQ(LayoutForProgram("/usr/bin/netscape.exe").name, "netscape");
  EXPECT_STREQ(LayoutForProgram("").name, "netscape");
  EXPECT_EQ(FrameTitle(NetscapeLayout(), "Some Page"), "Netscape - [Some Page]");
  EXPECT_EQ(FrameTitle(ExploreLayout(), "Some Page"), "IBM WebExplorer - Some Page");
  EXPECT_EQ(NetscapeLayout().barId, 1015);
  EXPECT_EQ(NetscapeLayout().fieldId, 1016);
  EXPECT_EQ(ExploreLayout().barId, 106);
}

TEST(BrowserLayout, AddressArgumentSkipsOptions) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    std::string address;
  } cases[] = {
      {{}, ""},
      {{"-q", "-t", "4"}, ""},
      {{"-q", "-t", "4", "http://host/"}, "http://host/"},
      {{"http://host/", "-q"}, "http://host/"},
      {{"-t", "x.html"}, "x.html"},
      {{"", "file:///a b.html"}, "file:///a b.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressArgument(c.args), c.address);
}

}  // namespace
