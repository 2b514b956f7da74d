// Profiles: queries with defaults and cutting, byte-exact round trips, deleting,
// refusing places that are no file, two writers, the user profile.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "pmprf.h"
#include "test_env.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::TempDir;
using testenv::WriteFile;

std::string QueryString(HINI hini, const char* app, const char* key, const char* def, ULONG size, ULONG* returned = nullptr) {
  std::string buffer(size + 4, '#');
  ULONG n = PrfQueryProfileString(hini, app, key, def, buffer.data(), size);
  if (returned) *returned = n;
  return std::string(buffer.c_str());
}

TEST(PrfProfile, OpenCreatesTheFileAndQueriesCutToTheBufferLessOne) {
  TempDir dir;
  const std::string path = dir.file("lumivane.ini");
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  EXPECT_TRUE(FileExists(path));
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "ExploreExe", "netscape.exe"));
  ULONG n = 0;
  struct Row {
    const char* key;
    const char* def;
    ULONG size;
    const char* expected;
    ULONG returned;
  } rows[] = {
      {"ExploreExe", "x", 100, "netscape.exe", 13},
      {"ExploreExe", "x", 5, "nets", 5},
      {"ExploreExe", "x", 1, "", 1},
      {"Missing", "explore.exe", 100, "explore.exe", 12},
      {"Missing", "explore.exe", 4, "exp", 4},
      {"Missing", nullptr, 10, "", 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(QueryString(hini, "Lumivane", r.key, r.def, r.size, &n), r.expected) << r.key << " " << r.size;
    EXPECT_EQ(n, r.returned) << r.key << " " << r.size;
  }
  EXPECT_TRUE(PrfCloseProfile(hini));
  EXPECT_FALSE(PrfCloseProfile(hini));
  EXPECT_EQ(QueryString(hini, "Lumivane", "ExploreExe", "closed", 100), "closed");
}

TEST(PrfProfile, EveryByteValueRoundTripsInNamesAndValues) {
  TempDir dir;
  const std::string path = dir.file("bytes.ini");
  std::string all, text;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  text = all.substr(1);  // names and texts end at their NUL
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  ASSERT_TRUE(PrfWriteProfileData(hini, text.c_str(), text.c_str(), all.data(), all.size()));
  ASSERT_TRUE(PrfWriteProfileString(hini, text.c_str(), "text", text.c_str()));
  ASSERT_TRUE(PrfWriteProfileString(hini, "[#;=]", "[#;=\"]", "\"quoted\" \\ back"));
  PrfCloseProfile(hini);

  hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  std::string back(300, '\0');
  ULONG size = back.size();
  ASSERT_TRUE(PrfQueryProfileData(hini, text.c_str(), text.c_str(), back.data(), &size));
  EXPECT_EQ(back.substr(0, size), all);
  EXPECT_EQ(QueryString(hini, text.c_str(), "text", "", 300), text);
  ASSERT_TRUE(PrfQueryProfileSize(hini, text.c_str(), "text", &size));
  EXPECT_EQ(size, 256u);  // a text is stored with its NUL
  EXPECT_EQ(QueryString(hini, "[#;=]", "[#;=\"]", "", 100), "\"quoted\" \\ back");
  PrfCloseProfile(hini);
  // The file stays a text file: one entry per line, no raw control bytes, UTF-8
  // throughout for a text editor.
  const std::string written = ReadFile(path);
  for (char c : written) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
  EXPECT_TRUE(testenv::IsUtf8(written));
}

TEST(PrfProfile, DataSizesAndDeletion) {
  TempDir dir;
  HINI hini = PrfOpenProfile(0, dir.file("p.ini").c_str());
  ASSERT_NE(hini, 0u);

  USHORT style = 0x0102;
  ASSERT_TRUE(PrfWriteProfileData(hini, "Lumivane", "DisplayStyle", &style, sizeof style));
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(hini, "Lumivane", "DisplayStyle", &size));
  EXPECT_EQ(size, 2u);
  unsigned char one = 0;
  size = 1;
  EXPECT_FALSE(PrfQueryProfileData(hini, "Lumivane", "DisplayStyle", &one, &size));  // too small
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(one, 0x02);
  size = 4;
  EXPECT_FALSE(PrfQueryProfileData(hini, "Lumivane", "Missing", &one, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(PrfQueryProfileSize(hini, "Lumivane", "Missing", &size));

  // Names: the applications, then the keys of one, each with its NUL.
  ASSERT_TRUE(PrfWriteProfileString(hini, "NetScape", "AutoLoad", "1"));
  ASSERT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &size));
  EXPECT_EQ(size, 19u);
  std::string apps(64, '#');
  size = apps.size();
  ASSERT_TRUE(PrfQueryProfileData(hini, nullptr, nullptr, apps.data(), &size));
  EXPECT_EQ(apps.substr(0, size), std::string("Lumivane\0NetScape\0\0", 19));

  // Deleting a key, then a whole application.
  ASSERT_TRUE(PrfWriteProfileString(hini, "Lumivane", "JumpListMin", nullptr));
  EXPECT_EQ(QueryString(hini, "Lumivane", "JumpListMin", "gone", 10), "gone");
  EXPECT_TRUE(PrfQueryProfileSize(hini, "Lumivane", "DisplayStyle", &size));
  ASSERT_TRUE(PrfWriteProfileData(hini, "Lumivane", nullptr, nullptr, 0));
  EXPECT_FALSE(PrfQueryProfileSize(hini, "Lumivane", "DisplayStyle", &size));
  EXPECT_EQ(QueryString(hini, "NetScape", "AutoLoad", "", 10), "1");
  EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "k", "v"));
  PrfCloseProfile(hini);
}

TEST(PrfProfile, PlacesThatAreNoFileAreRefused) {
  TempDir dir;
  EXPECT_EQ(PrfOpenProfile(0, dir.path().c_str()), 0u);  // a directory
  WriteFile(dir.file("plain"), "x");
  EXPECT_EQ(PrfOpenProfile(0, dir.file("plain/lumivane.ini").c_str()), 0u);  // no such place
  EXPECT_EQ(PrfOpenProfile(0, nullptr), 0u);

  // A profile that became a directory after it was opened: writes fail.
  const std::string path = dir.file("gone.ini");
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
  EXPECT_FALSE(PrfWriteProfileString(hini, "Lumivane", "Browser", "1"));
  EXPECT_EQ(QueryString(hini, "Lumivane", "Browser", "dflt", 10), "dflt");
  PrfCloseProfile(hini);
  // Invalid handles, 0 among them (the result of a failed open).
  EXPECT_FALSE(PrfWriteProfileString(0, "Lumivane", "Browser", "1"));
  EXPECT_EQ(QueryString(0, "Lumivane", "Browser", "dflt", 10), "dflt");
}

TEST(PrfProfile, TwoWritingProcessesLoseNoWrite) {
  TempDir dir;
  const std::string path = dir.file("shared.ini");
  const int kKeys = 40;
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      HINI hini = PrfOpenProfile(0, path.c_str());
      bool ok = hini != 0;
      for (int k = 0; k < kKeys && ok; ++k) {
        std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        ok = PrfWriteProfileString(hini, "Lumivane", key.c_str(), key.c_str());
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HINI hini = PrfOpenProfile(0, path.c_str());
  ASSERT_NE(hini, 0u);
  for (int w = 0; w < 2; ++w)
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      EXPECT_EQ(QueryString(hini, "Lumivane", key.c_str(), "lost", 20), key);
    }
  PrfCloseProfile(hini);
}

TEST(PrfProfile, UserProfileIsCreatedOnFirstWrite) {
  TempDir dir;
  EXPECT_EQ(QueryString(HINI_USERPROFILE, "Lumivane", "JumpWindowPos", "none", 10), "none");
  EXPECT_FALSE(FileExists(dir.file("user.ini")));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Lumivane", "JumpWindowPos", "1 2"));
  EXPECT_TRUE(FileExists(dir.file("user.ini")));
  EXPECT_EQ(QueryString(HINI_USERPROFILE, "Lumivane", "JumpWindowPos", "none", 10), "1 2");

  unsetenv("PM_USER_PROFILE");
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Lumivane", "SigSiteWindowPos", "3 4"));
  EXPECT_TRUE(FileExists(dir.file("config/lumivane/user.ini")));
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
