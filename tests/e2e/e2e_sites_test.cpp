// The running program with a stand-in browser, driven with pmctl: pages typed into
// netscape.exe are counted in the significant sites window and a site goes back
// into the browser with Enter; the "Load a new URL" dialog loads a typed address;
// a path changed in the properties notebook is in the profile once it closes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_program_test.h"

namespace {

const char kSites[] = "title:Lumivane Significant Sites List/32776/151";

class SitesProgramTest : public e2e::ProgramTest {
 protected:
  SitesProgramTest() : ProgramTest({"pellimar.so"}) {}
};

TEST_F(SitesProgramTest, SitesAreCountedAndOpenedTypedAddressesLoadAndPropertiesAreStored) {
  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());
  // Each page is recorded before the next, its site counted in the access log.
  for (int i = 1; i <= 3; ++i) {
    const std::string title = "Page " + std::to_string(i);
    Visit(title, "/p" + std::to_string(i));
    ASSERT_TRUE(testenv::Eventually([&] {
      return testenv::ReadFile(dir + "/log/MAINLOG.FIL").find(title + " \x04") != std::string::npos;
    }));
  }

  // Command 211: the site of the three pages with its count, selected.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "211"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Significant Sites List", "--timeout", "30"}).status, 0);
  const std::regex counted("(^|\\n)\\*\\t[^\\n]*127\\.0\\.0\\.1[^\\t\\n]*\\t3\\t");
  ASSERT_TRUE(testenv::Eventually([&] { return std::regex_search(Pmctl({"records", kSites}).out, counted); }))
      << Pmctl({"records", kSites}).out;

  // Command 207: an address typed into the dialog and Enter load it.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "207"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Load a new URL", "--timeout", "30"}).status, 0);
  server.Route("/typed", e2e::TitledPage("Typed"));
  ASSERT_EQ(Pmctl({"settext", "title:Load a new URL/342", server.Url("/typed")}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:Load a new URL/342", "enter"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return BrowserUrl() == server.Url("/typed") + "\n"; })) << BrowserUrl();
  EXPECT_TRUE(testenv::Eventually([&] { return Pmctl({"text", "title:Load a new URL"}).status != 0; }));

  // Enter on the selected site opens it in the browser.
  ASSERT_EQ(Pmctl({"key", kSites, "enter"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] {
    const std::string url = BrowserUrl();
    return url.rfind("http://127.0.0.1", 0) == 0 && url.find("/typed") == std::string::npos;
  })) << BrowserUrl();

  // Command 272: the Navigator page's path changed, the notebook closed with Esc.
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "272"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Properties", "--timeout", "30"}).status, 0);
  const std::string path = dir + "/netscape.exe";
  ASSERT_EQ(Pmctl({"settext", "title:Lumivane Properties/331/320/311", path}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:Lumivane Properties", "esc"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return testenv::ReadFile(dir + "/lumivane.ini").find(path) != std::string::npos; }))
      << testenv::ReadFile(dir + "/lumivane.ini");
}

}  // namespace
