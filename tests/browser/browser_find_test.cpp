#include <unistd.h>

#include <cstring>
#include <string>

#include "browser_find.h"
#include "browser_fixture.h"
#include "program_state.h"
#include "settings.h"

namespace {

class BrowserFindTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    ScaleTime("0.01");
    argsFile = temp.file("args.txt");
  }
  // The arguments of every start of the recording program, "---" after each.
  std::string StartedWith() {
    EXPECT_TRUE(PumpUntil([&] { return testenv::ReadFile(argsFile).find("---") != std::string::npos; }));
    return testenv::ReadFile(argsFile);
  }
  std::string argsFile;
};

TEST_F(BrowserFindTest, EntryNeedsTheTitleAndALocatableField) {
  MakePlainFrame("Netscape - [No field]");
  HWND other = MakeExplorer("IBM WebExplorer - x");
  HWND navigator = MakeNavigator("NETSCAPE - [Page]");
  std::strcpy(ProgramSettings.Navigator.TasklistStr, "Netscape");
  EXPECT_EQ(FindBrowser(0, ""), navigator);

  // An empty search string matches every entry: the first with a field is taken.
  UseBrowser(1);
  ProgramSettings.WebExplorer.TasklistStr[0] = '\0';
  EXPECT_EQ(FindBrowser(0, ""), other);

  std::strcpy(ProgramSettings.WebExplorer.TasklistStr, "Mosaic");
  EXPECT_EQ(FindBrowser(0, ""), 0u);
  EXPECT_EQ(BrowserStartThreadId, 0u);
}

TEST_F(BrowserFindTest, FoundBrowserMakesTheProgramDirectoryCurrentAgain) {
  MakeNavigator();
  ASSERT_EQ(chdir(temp.path().c_str()), 0);
  FindBrowser(0, "");
  char current[512];
  ASSERT_TRUE(getcwd(current, sizeof current));
  EXPECT_EQ(std::string(current), temp.path()) << "no main window yet: the directory stays";
  MakeToolbar(100, 30);
  FindBrowser(0, "");
  ASSERT_TRUE(getcwd(current, sizeof current));
  EXPECT_EQ(std::string(current), programDir);
}

TEST_F(BrowserFindTest, WindowWithoutFieldIsNotTheBrowserAndStartsOne) {
  MakePlainFrame("Netscape - [Looks like it]");
  std::string program = MakeRecordingProgram("browser.sh", argsFile);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, program.c_str());
  std::strcpy(ProgramSettings.Navigator.ExploreParms, "-q -t 4");

  EXPECT_EQ(FindBrowser(1, "http://example.com/a b"), 0u);
  TID started = BrowserStartThreadId;
  EXPECT_NE(started, 0u);
  // While it runs no second start is made, and its URL is not opened.
  EXPECT_EQ(FindBrowser(1, "http://example.com/other"), 0u);
  EXPECT_EQ(StartBrowserThread("http://example.com/third"), started);

  // The URL with a blank is one quoted parameter after the settings' parameters.
  EXPECT_EQ(StartedWith(), "-q\n-t\n4\nhttp://example.com/a b\n---\n");
  EXPECT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
  EXPECT_EQ(testenv::ReadFile(argsFile), "-q\n-t\n4\nhttp://example.com/a b\n---\n");
}

TEST_F(BrowserFindTest, StartedBrowserIsFoundAndKeptInBrowserFrame) {
  std::string program = MakeRecordingProgram("browser.sh", argsFile);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, program.c_str());
  ScaleTime("0.2");
  ASSERT_NE(StartBrowserThread(""), 0u);
  EXPECT_EQ(StartedWith(), "---\n") << "an empty URL adds nothing to the parameters";
  HWND frame = MakeNavigator();
  EXPECT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
  EXPECT_EQ(BrowserFrame.load(), frame);
}

// Every address reaches the browser as one argument with its bytes unchanged,
// however it mixes double quotes, blanks and backslashes.
TEST_F(BrowserFindTest, AddressesReachTheBrowserExactly) {
  std::string program = MakeRecordingProgram("browser.sh", argsFile);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, program.c_str());
  std::strcpy(ProgramSettings.Navigator.ExploreParms, "-q");
  const char* urls[] = {
      "http://x/?q=\"a\"",                  // quotes without a blank
      "http://x/?q=\"a b\" -remote \"c",    // quotes and blanks
      "\"",                                 // a quote alone
      "http://x/a\tb",                       // a tab
      "file:///C:\\dir\\page.htm",           // backslashes before no quote
      "http://x/a b\\",                      // a backslash before the closing quote
      "http://x/?q=\\\"x\\\\\" y\\\\",         // backslashes before quotes, with and without a blank
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    testenv::WriteFile(argsFile, "");
    ASSERT_NE(StartBrowserThread(url), 0u);
    EXPECT_EQ(StartedWith(), std::string("-q\n") + url + "\n---\n");
    ASSERT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
  }
}

TEST_F(BrowserFindTest, MissingProgramIsNamedAsTheSettingsHaveIt) {
  testenv::MessageBoxRecorder boxes;
  HWND client = WinWindowFromID(MakeToolbar(100, 30), FID_CLIENT);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, "nosuchbrowser.exe -remote");
  ASSERT_NE(StartBrowserThread("http://example.com/"), 0u);
  EXPECT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "Web browser program (nosuchbrowser.exe -remote) was not found.  Please check your settings and try again.");
  EXPECT_EQ(shown[0].owner, client);
  EXPECT_EQ(shown[0].style, MB_OK | MB_ERROR);
}

TEST_F(BrowserFindTest, AutoStartOnlyWithAutoLoad) {
  std::string program = MakeRecordingProgram("browser.sh", argsFile);
  std::strcpy(ProgramSettings.Navigator.ExploreExe, program.c_str());
  ProgramSettings.Navigator.AutoLoad = 0;
  AutoStartBrowser();
  EXPECT_EQ(BrowserStartThreadId, 0u);
  ProgramSettings.Navigator.AutoLoad = 1;
  AutoStartBrowser();
  EXPECT_NE(BrowserStartThreadId, 0u);
  EXPECT_EQ(StartedWith(), "---\n");
  EXPECT_TRUE(WaitThreadEnd([] { return BrowserStartThreadId.Query(); }));
}

TEST(QuoteTextTest, WrapsInDoubleQuotes) {
  std::string text = "a b";
  QuoteText(text);
  EXPECT_EQ(text, "\"a b\"");
}

}  // namespace
