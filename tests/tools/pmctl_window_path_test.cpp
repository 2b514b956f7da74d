// How pmctl reads window names and key names.
#include <gtest/gtest.h>

#include "window_path.h"

namespace {

using pmctl::KeyFromName;
using pmctl::KeyParams;
using pmctl::ParseWindowPath;
using pmctl::WindowPath;

TEST(PmctlWindowPath, HandlesTitlesAndIdSteps) {
  struct Case {
    const char* text;
    bool ok;
    HWND hwnd;
    bool byTitle;
    const char* prefix;
    std::vector<USHORT> ids;
  } cases[] = {
      {"eeb00010", true, 0xEEB00010u, false, "", {}},
      {"0x00a00012/1015", true, 0x00A00012u, false, "", {1015}},
      {"title:Netscape/1015/1016", true, 0, true, "Netscape", {1015, 1016}},
      {"title:IBM WebExplorer - http://h/a/106", true, 0, true, "IBM WebExplorer - http://h/a", {106}},
      {"title:", true, 0, true, "", {}},
      {"title:Page/x/7", true, 0, true, "Page/x", {7}},
      {"title:A/70000", true, 0, true, "A/70000", {}},  // not a 16-bit id: part of the title
      {"123456789", false, 0, false, "", {}},
      {"zz", false, 0, false, "", {}},
      {"", false, 0, false, "", {}},
  };
  for (const auto& c : cases) {
    WindowPath winPath;
    std::string reason;
    ASSERT_EQ(ParseWindowPath(c.text, &winPath, &reason), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(reason.empty());
      continue;
    }
    EXPECT_EQ(winPath.hwnd, c.hwnd) << c.text;
    EXPECT_EQ(winPath.byTitle, c.byTitle) << c.text;
    EXPECT_EQ(winPath.titlePrefix, c.prefix) << c.text;
    EXPECT_EQ(winPath.ids, c.ids) << c.text;
  }
  EXPECT_TRUE(pmctl::TitleMatches("Netscape - [X]", "NETSCAPE"));
  EXPECT_FALSE(pmctl::TitleMatches("Net", "Netscape"));
}

TEST(PmctlWindowPath, KeysAreVirtualKeysOrTypedCharacters) {
  std::vector<KeyParams> keys;
  ASSERT_TRUE(KeyFromName("enter", &keys));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].mp1, 0x00000102u);  // as the browser link presses Enter
  EXPECT_EQ(keys[0].mp2, 0x001E0000u);
  ASSERT_TRUE(KeyFromName("esc", &keys));
  EXPECT_EQ(keys[0].mp2 >> 16, VK_ESC);
  ASSERT_TRUE(KeyFromName("ab", &keys));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].mp1, KC_CHAR);
  EXPECT_EQ(keys[1].mp2, static_cast<ULONG>('b'));
  EXPECT_FALSE(KeyFromName("", &keys));
}

}  // namespace
