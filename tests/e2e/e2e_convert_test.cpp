// The running program driven with pmctl: command 463, a bookmark file in today's
// export shape typed into dialog 503, Convert, Yes to the folder question; the note
// names the count, the open folder list shows the new folder and its file holds
// the links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "process_runner.h"
#include "settings.h"

namespace {

const char kMain[] = "title:Quorrin Lumivane/32776";
const char kDialog[] = "title:Convert Navigator Bookmarks";
const char kFolders[] = "title:Bookmark Folders/32776";
const char kKorvessa[] = "title:Convert Korvessa Bookmarks";

testenv::RunResult Pmctl(const std::vector<std::string>& args) {
  return testenv::Run(testenv::DistPath("pmctl"), args);
}

// With LUMIVANE_SCREENSHOT_DIR set, the window's picture is saved there.
void Picture(const std::string& window, const std::string& name) {
  const char* folder = std::getenv("LUMIVANE_SCREENSHOT_DIR");
  if (!folder) return;
  EXPECT_EQ(Pmctl({"shot", window, std::string(folder) + "/" + name}).status, 0) << name;
}

// The handle of the open message box whose text holds `text`, empty when none.
std::string FindBox(const std::string& text) {
  const std::string list = Pmctl({"list", "--all"}).out;
  const std::regex untitled("(^|\\n)([0-9a-f]+) [0-9]+ (?=\\n)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), untitled); it != std::sregex_iterator(); ++it) {
    const std::string box = (*it)[2];
    if (Pmctl({"text", box + "/100"}).out.find(text) != std::string::npos) return box;
  }
  return "";
}

// Presses button `button` of the box that says `text` once it is open.
void Answer(const std::string& text, int button) {
  std::string box;
  ASSERT_TRUE(testenv::Eventually([&] { return !(box = FindBox(text)).empty(); })) << Pmctl({"list", "--all"}).out;
  ASSERT_EQ(Pmctl({"press", box + "/" + std::to_string(button)}).status, 0);
}

TEST(ConvertProgramTest, NavigatorBookmarksTypedIntoTheDialogLandInTheFolder) {
  testenv::TempDir temp;
  const std::string dir = temp.file("prog");
  ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
  e2e::CopyFile(testenv::DistPath("pellimar.so"), dir + "/pellimar.so");
  SetDefaultSettings(&ProgramSettings);
  ProgramSettings.Browser = 0;
  ProgramSettings.Navigator.AutoLoad = 0;
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  mkdir((dir + "/books").c_str(), 0755);
  mkdir((dir + "/books/netscape").c_str(), 0755);
  const std::string file = temp.file("exported.html");
  testenv::WriteFile(file,
                     "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n"
                     "<DL><p>\r\n    <DT><H3 ADD_DATE=\"1\">Bar</H3>\r\n    <DL><p>\r\n"
                     "        <DT><A HREF=\"http://one.example/?a=1&amp;b=2\" ADD_DATE=\"1\" ICON=\"data:image/png;base64," +
                         std::string(5000, 'A') +
                         "\">Tom &amp; Jerry</A>\r\n"
                         "        <DT><A HREF=\"http://two.example/\" ADD_DATE=\"1\">Two</A>\r\n"
                         "    </DL><p>\r\n    <HR>\r\n    <DT><A HREF=\"http://three.example/\">Three</A>\r\n</DL><p>\r\n");

  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_EQ(Pmctl({"wait", "title:Quorrin Lumivane", "--timeout", "30"}).status, 0);
  // The folder list is open while the converter works: it reloads when told.
  ASSERT_EQ(Pmctl({"command", kMain, "204"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Bookmark Folders", "--timeout", "30"}).status, 0);
  const std::string folders = std::string(kFolders) + "/160";
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", folders}).out.find("netscape") != std::string::npos; }));

  ASSERT_EQ(Pmctl({"command", kMain, "463"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", kDialog, "--timeout", "30"}).status, 0);
  EXPECT_EQ(Pmctl({"text", std::string(kDialog) + "/391"}).out, "bookmark.htm\n");  // ExploreExe names no directory
  ASSERT_EQ(Pmctl({"settext", std::string(kDialog) + "/391", file}).status, 0);
  Picture(kDialog, "navigator_dialog.png");
  ASSERT_EQ(Pmctl({"press", std::string(kDialog) + "/157"}).status, 0);
  // The folder "netscape" is there: Yes makes netsca01 beside it.
  ASSERT_NO_FATAL_FAILURE(Answer("Would you like to create a new Navigator bookmarks folder?", 6));
  ASSERT_NO_FATAL_FAILURE(Answer("[3] bookmark items were converted successfully.", 1));

  EXPECT_TRUE(testenv::Eventually([&] {
    return Pmctl({"records", folders}).out.find("Netscape Navigator Bookmark Items - netsca01") != std::string::npos;
  })) << Pmctl({"records", folders}).out;
  const std::string stored = testenv::ReadFile(dir + "/books/netsca01/bookmarks.txt");
  for (const char* line : {"B\tTom & Jerry\thttp://one.example/?a=1&b=2\t", "B\tTwo\thttp://two.example/\t",
                           "B\tThree\thttp://three.example/\t"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << "\n" << stored;

  // Command 462: dialog 500 with the default directory and the check box on; Esc
  // closes it while no conversion runs.
  ASSERT_EQ(Pmctl({"command", kMain, "462"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", kKorvessa, "--timeout", "30"}).status, 0);
  EXPECT_EQ(Pmctl({"text", std::string(kKorvessa) + "/501"}).out, std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/korvessa\n");
  Picture(kKorvessa, "korvessa_dialog.png");
  ASSERT_EQ(Pmctl({"key", kKorvessa, "esc"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return Pmctl({"text", kKorvessa}).status != 0; }));
}

}  // namespace
