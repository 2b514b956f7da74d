#include "settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pmprf.h"
#include "program_fixture.h"

namespace {

using Key = std::pair<const char*, const char*>;

void Store(const std::vector<std::pair<Key, std::string>>& values) {
  HINI profile = PrfOpenProfile(0, ProfilePath);
  ASSERT_NE(profile, 0u);
  for (const auto& [key, value] : values) PrfWriteProfileString(profile, key.first, key.second, value.c_str());
  PrfCloseProfile(profile);
}

std::string Stored(const char* app, const char* key) {
  HINI profile = PrfOpenProfile(0, ProfilePath);
  char buffer[9000];
  PrfQueryProfileString(profile, app, key, "<missing>", buffer, sizeof buffer);
  PrfCloseProfile(profile);
  return buffer;
}

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    std::memset(&ProgramSettings, 0, sizeof ProgramSettings);
    BrowserShortName = "";
  }
  testenv::ProgramDirFixture dir_;
};

TEST_F(SettingsTest, AnEmptyProfileGivesTheDefaults) {
  testenv::WriteFile(ProfilePath, "");
  ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
  const ProgramSettingsRecord& s = ProgramSettings;
  EXPECT_EQ(s.WebExplorer.AutoLoad, 0);
  EXPECT_STREQ(s.WebExplorer.ExploreExe, "explore.exe");
  EXPECT_STREQ(s.WebExplorer.ExploreParms, "-q -t 4");
  EXPECT_STREQ(s.WebExplorer.TasklistStr, "IBM WebExplorer");
  EXPECT_STREQ(s.WebExplorer.WindowStr, "IBM WebExplorer");
  EXPECT_STREQ(s.WebExplorer.TBDelim, "-");
  EXPECT_STREQ(s.WebExplorer.AltLocation, "");
  EXPECT_STREQ(s.Navigator.ExploreExe, "netscape.exe");
  EXPECT_STREQ(s.Navigator.ExploreParms, "");
  EXPECT_STREQ(s.Navigator.TasklistStr, "Netscape");
  EXPECT_STREQ(s.Navigator.WindowStr, "Netscape");
  EXPECT_STREQ(s.Navigator.TBDelim, "-");
  EXPECT_EQ(s.Browser, 0);
  EXPECT_EQ(s.LoadPostion, 0);
  EXPECT_EQ(s.ToolBarDesc, 1);
  EXPECT_EQ(s.RecordLog, 1);
  EXPECT_EQ(s.JumpListMin, 40);
  EXPECT_EQ(s.JumpListMax, 60);
  EXPECT_EQ(s.SaveSigSites, 1);
  EXPECT_EQ(s.SigSiteStyle, 0);
  EXPECT_STREQ(s.ProxyPort, "80");
  EXPECT_STREQ(s.FTPPort, "21");
  EXPECT_STREQ(s.ProxyServer, "");
  EXPECT_STREQ(s.ProxyIgnore, "");
  EXPECT_EQ(s.ProxyEnabled, 0);
  EXPECT_EQ(s.Record, 0);  // not a key of the table
  UpdateBrowserShortName();
  EXPECT_STREQ(BrowserShortName, "Navigator");
}

TEST_F(SettingsTest, StoredValuesAreConvertedAndCut) {
  Store({{{"Lumivane", "JumpListMin"}, "70000"},
         {{"Lumivane", "JumpListMax"}, "  -3 apples"},
         {{"Lumivane", "ToolBarDesc"}, "none"},
         {{"Lumivane", "Browser"}, "1"},
         {{"Lumivane", "ProxyPort"}, "123456"},
         {{"NetScape", "ExploreExe"}, std::string(300, 'e')},
         {{"NetScape", "AutoLoad"}, "1"},
         {{"Lumivane", "SigSiteStyle"}, "65537"}});
  ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
  EXPECT_EQ(ProgramSettings.JumpListMin, 4464);  // low 16 bits of 70000
  EXPECT_EQ(ProgramSettings.JumpListMax, -3);
  EXPECT_EQ(ProgramSettings.ToolBarDesc, 0);
  EXPECT_EQ(ProgramSettings.SigSiteStyle, 1);
  EXPECT_STREQ(ProgramSettings.ProxyPort, "1234");
  EXPECT_EQ(std::string(ProgramSettings.Navigator.ExploreExe), std::string(250, 'e'));
  EXPECT_EQ(ProgramSettings.Navigator.AutoLoad, 1);
  EXPECT_EQ(ProgramSettings.WebExplorer.AutoLoad, 0);
  UpdateBrowserShortName();
  EXPECT_STREQ(BrowserShortName, "WebExplorer");
}

TEST_F(SettingsTest, TextsAreCutToWholeUtf8Characters) {
  const std::string e248(248, 'e');
  struct Case {
    std::string stored;
    std::string read;  // ExploreExe holds 250 bytes
  } cases[] = {
      {e248 + "\xc3\xa9", e248 + "\xc3\xa9"},                  // 2-byte character, fits
      {e248 + "e\xc3\xa9", e248 + "e"},                          // would be cut in two
      {e248.substr(1) + "\xe2\x82\xac", e248.substr(1) + "\xe2\x82\xac"},  // 3-byte, fits
      {e248 + "\xe2\x82\xac", e248},                            // 3-byte, one byte too many
      {e248 + "\xf0\x9f\x98\x80", e248},                        // 4-byte
      {e248 + "e\xe9x", e248 + "e\xe9"},                         // a Latin-1 byte is a character
  };
  for (const Case& c : cases) {
    Store({{{"NetScape", "ExploreExe"}, c.stored}});
    ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
    EXPECT_EQ(std::string(ProgramSettings.Navigator.ExploreExe), c.read) << c.stored.size();
  }
}

// A hand edit the format does not write, and a damaged line: the profile is read
// line by line, the damaged line is named, and writing keeps it as it was.
TEST_F(SettingsTest, AHandEditedProfileIsReadLineByLine) {
  const std::string damaged = "JumpListMax=\"70";
  testenv::WriteFile(ProfilePath, "[NetScape]\nExploreExe=/usr/bin/firefox\n[Lumivane]\nJumpListMin = 25\n" + damaged +
                                      "\nBrowser=1\n");
  ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
  EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "/usr/bin/firefox");
  EXPECT_EQ(ProgramSettings.JumpListMin, 25);
  EXPECT_EQ(ProgramSettings.JumpListMax, 60);  // the default
  EXPECT_EQ(ProgramSettings.Browser, 1);
  ASSERT_EQ(UnreadProfileLines.count, 1u);
  EXPECT_EQ(UnreadProfileLines.first[0], 5u);

  ProgramSettings.JumpListMin = 30;
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  EXPECT_EQ(Stored("Lumivane", "JumpListMin"), "30");
  EXPECT_NE(testenv::ReadFile(ProfilePath).find("\n" + damaged + "\n"), std::string::npos);
  EXPECT_EQ(ReadSettings(&ProgramSettings), 1u);
  EXPECT_EQ(UnreadProfileLines.count, 1u);

  testenv::WriteFile(ProfilePath, "[Lumivane]\nJumpListMax=\"70\"\n");
  ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
  EXPECT_EQ(UnreadProfileLines.count, 0u);
}

TEST_F(SettingsTest, AnUnknownBrowserLeavesTheShortName) {
  Store({{{"Lumivane", "Browser"}, "2"}});
  ASSERT_EQ(ReadSettings(&ProgramSettings), 1u);
  UpdateBrowserShortName();
  EXPECT_STREQ(BrowserShortName, "");
}

TEST_F(SettingsTest, PortsThatReadAsZeroAreWrittenAsTheDefault) {
  struct Case {
    const char* stored;
    const char* proxyWritten;
    const char* ftpWritten;
  } cases[] = {{"0", "80", "21"}, {"", "80", "21"}, {"x80", "80", "21"}, {"8080", "8080", "8080"}, {" 21", " 21", " 21"}};
  for (const Case& c : cases) {
    SetDefaultSettings(&ProgramSettings);
    std::strcpy(ProgramSettings.ProxyPort, c.stored);
    std::strcpy(ProgramSettings.FTPPort, c.stored);
    ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
    EXPECT_STREQ(ProgramSettings.ProxyPort, c.proxyWritten) << '"' << c.stored << '"';
    EXPECT_STREQ(ProgramSettings.FTPPort, c.ftpWritten) << '"' << c.stored << '"';
    EXPECT_EQ(Stored("Lumivane", "ProxyPort"), c.proxyWritten);
    EXPECT_EQ(Stored("Lumivane", "FTPPort"), c.ftpWritten);
  }
}

TEST_F(SettingsTest, WritingStoresEveryKeyAndReadsBackTheSame) {
  SetDefaultSettings(&ProgramSettings);
  ProgramSettings.JumpListMin = -2;
  ProgramSettings.Browser = 1;
  ProgramSettings.ProxyEnabled = 1;
  std::strcpy(ProgramSettings.ProxyIgnore, "a.example,b.example");
  std::strcpy(ProgramSettings.WebExplorer.AltLocation, "1,2,3");
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);

  const Key keys[] = {{"Lumivane", "AutoLoad"},     {"Lumivane", "ExploreExe"},  {"Lumivane", "ExploreParms"},
                      {"Lumivane", "TasklistStr"},  {"Lumivane", "WindowStr"},   {"Lumivane", "TBDelim"},
                      {"Lumivane", "AltLocation"},  {"NetScape", "AutoLoad"},    {"NetScape", "ExploreExe"},
                      {"NetScape", "ExploreParms"}, {"NetScape", "TasklistStr"}, {"NetScape", "WindowStr"},
                      {"NetScape", "TBDelim"},      {"NetScape", "AltLocation"}, {"Lumivane", "Browser"},
                      {"Lumivane", "LoadPostion"},  {"Lumivane", "ToolBarDesc"}, {"Lumivane", "RecordLog"},
                      {"Lumivane", "JumpListMin"},  {"Lumivane", "JumpListMax"}, {"Lumivane", "SaveSigSites"},
                      {"Lumivane", "SigSiteStyle"}, {"Lumivane", "PMLikeHtm"},   {"Lumivane", "PMLikeZip"},
                      {"Lumivane", "ProxyServer"},  {"Lumivane", "ProxyPort"},   {"Lumivane", "FTPServer"},
                      {"Lumivane", "FTPPort"},      {"Lumivane", "ProxyIgnore"}, {"Lumivane", "ProxyEnabled"}};
  for (const Key& key : keys) EXPECT_NE(Stored(key.first, key.second), "<missing>") << key.first << " " << key.second;
  EXPECT_EQ(Stored("Lumivane", "JumpListMin"), "-2");
  EXPECT_EQ(Stored("NetScape", "AltLocation"), "");

  ProgramSettingsRecord written = ProgramSettings;
  ProgramSettingsRecord read;
  std::memset(&read, 0, sizeof read);
  ASSERT_EQ(ReadSettings(&read), 1u);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST_F(SettingsTest, TheBrowserSwitchWritesOnlyItsKey) {
  Store({{{"Lumivane", "JumpListMin"}, "12"}});
  SetDefaultSettings(&ProgramSettings);
  ProgramSettings.Browser = 1;
  ASSERT_EQ(WriteBrowserSetting(), 1u);
  EXPECT_EQ(Stored("Lumivane", "Browser"), "1");
  EXPECT_EQ(Stored("Lumivane", "JumpListMin"), "12");
  EXPECT_EQ(Stored("Lumivane", "JumpListMax"), "<missing>");
}

TEST_F(SettingsTest, TheActiveBlockFollowsTheBrowser) {
  ProgramSettings.Browser = 0;
  EXPECT_EQ(ActiveBrowserProfile(), &ProgramSettings.Navigator);
  ProgramSettings.Browser = 1;
  EXPECT_EQ(ActiveBrowserProfile(), &ProgramSettings.WebExplorer);
  ProgramSettings.Browser = 2;
  EXPECT_EQ(ActiveBrowserProfile(), nullptr);
}

TEST_F(SettingsTest, AnUnopenableProfileGivesTheDefaultsNotZeros) {
  testenv::WriteFile(dir_.program("notadir"), "");
  std::strcpy(ProfilePath, dir_.program("notadir/lumivane.ini").c_str());
  ProgramSettings.Record = 1;
  EXPECT_EQ(ReadSettings(&ProgramSettings), 0u);
  EXPECT_EQ(ProgramSettings.JumpListMin, 40);
  EXPECT_EQ(ProgramSettings.JumpListMax, 60);
  EXPECT_EQ(ProgramSettings.ToolBarDesc, 1);
  EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "netscape.exe");
  EXPECT_EQ(ProgramSettings.Record, 1);
  EXPECT_EQ(WriteSettings(&ProgramSettings), 0u);
  EXPECT_EQ(WriteBrowserSetting(), 0u);
}

}  // namespace
