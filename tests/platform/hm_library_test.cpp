// Help library parsing: panels, levels, paragraphs, lists and links, and files that
// are broken in every way the format forbids.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "help_library.h"
#include "test_env.h"

namespace {

using hm::HelpBlock;
using hm::HelpLibrary;
using hm::ParseHelpLibrary;

const char kLibrary[] =
    "HELP-LIBRARY 1\r\n"
    "# Lumivane's help\r\n"
    "= 100 Quorrin Lumivane\r\n"
    "The toolbar records\r\n"
    "  every page.\r\n"
    "\r\n"
    "- See [200] for the buttons,\r\n"
    "- or [300 the main popup menu].\r\n"
    "Costs [[nothing], [x] and [12a].\r\n"
    "== 200 Toolbar buttons\n"
    "Seven buttons.\n"
    "=== 291 Toolbar buttons help\n"
    "== 300 Main popup menu\n"
    "= 400 Jump list\n";

TEST(HmLibrary, ParsesPanelsBlocksAndLinks) {
  HelpLibrary library;
  std::string error;
  ASSERT_TRUE(ParseHelpLibrary(kLibrary, &library, &error)) << error;
  ASSERT_EQ(library.panels.size(), 5u);
  struct Expected {
    ULONG id;
    int level;
    const char* title;
    size_t blocks;
  } expected[] = {
      {100, 1, "Quorrin Lumivane", 3}, {200, 2, "Toolbar buttons", 1}, {291, 3, "Toolbar buttons help", 0},
      {300, 2, "Main popup menu", 0},  {400, 1, "Jump list", 0},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(library.panels[i].id, expected[i].id);
    EXPECT_EQ(library.panels[i].level, expected[i].level) << expected[i].id;
    EXPECT_EQ(library.panels[i].title, expected[i].title);
    EXPECT_EQ(library.panels[i].blocks.size(), expected[i].blocks) << expected[i].id;
  }
  const auto& blocks = library.Find(100)->blocks;
  EXPECT_EQ(blocks[0].kind, HelpBlock::Kind::Paragraph);
  ASSERT_EQ(blocks[0].spans.size(), 1u);
  EXPECT_EQ(blocks[0].spans[0].text, "The toolbar records every page.") << "lines of a paragraph are joined";

  EXPECT_EQ(blocks[1].kind, HelpBlock::Kind::ListItem);
  ASSERT_EQ(blocks[1].spans.size(), 3u);
  EXPECT_EQ(blocks[1].spans[0].text, "See ");
  EXPECT_EQ(blocks[1].spans[1].panel, 200u);
  EXPECT_EQ(blocks[1].spans[1].text, "Toolbar buttons") << "a bare link shows the panel's title";
  EXPECT_EQ(blocks[1].spans[2].text, " for the buttons,");

  // The second item takes the next line too: it has no empty line before it.
  EXPECT_EQ(blocks[2].kind, HelpBlock::Kind::ListItem);
  ASSERT_EQ(blocks[2].spans.size(), 3u);
  EXPECT_EQ(blocks[2].spans[1].panel, 300u);
  EXPECT_EQ(blocks[2].spans[1].text, "the main popup menu");
  EXPECT_EQ(blocks[2].spans[2].text, ". Costs [nothing], [x] and [12a].") << "[[ and brackets that are no links";
  EXPECT_EQ(library.Find(999), nullptr);
}

TEST(HmLibrary, RefusesBrokenFilesWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"no signature", "= 100 Title\nText\n", "line 1: not a help library"},
      {"another version", "HELP-LIBRARY 2\n= 100 Title\n", "line 1: not a help library"},
      {"signature only", "HELP-LIBRARY 1\n", "the library has no panels"},
      {"text first", "HELP-LIBRARY 1\nText\n= 100 Title\n", "line 2: text before the first panel"},
      {"no number", "HELP-LIBRARY 1\n= Title\n", "line 2: a panel needs a number"},
      {"number 0", "HELP-LIBRARY 1\n= 0 Title\n", "line 2: a panel needs a number"},
      {"number too large", "HELP-LIBRARY 1\n= 65536 Title\n", "line 2: a panel needs a number"},
      {"no title", "HELP-LIBRARY 1\n= 100\n", "line 2: panel 100 has no title"},
      {"twice", "HELP-LIBRARY 1\n= 100 A\n= 100 B\n", "line 3: panel 100 is defined twice"},
      {"first panel too deep", "HELP-LIBRARY 1\n== 100 A\n", "line 2: panel 100 skips a level"},
      {"skipped level", "HELP-LIBRARY 1\n= 100 A\n=== 200 B\n", "line 3: panel 200 skips a level"},
      {"dangling link", "HELP-LIBRARY 1\n= 100 A\nSee\n[999].\n", "line 4: a link to panel 999"},
      {"NUL byte", std::string("HELP-LIBRARY 1\n= 100 A\nx\0y\n", 25), "line 3: a NUL byte"},
  };
  for (const Case& c : cases) {
    HelpLibrary library;
    library.panels.push_back({1, 1, "kept", {}});
    std::string error;
    EXPECT_FALSE(ParseHelpLibrary(c.text, &library, &error)) << c.name;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    EXPECT_EQ(library.panels.size(), 1u) << c.name << ": the library is left as it was";
  }
}

TEST(HmLibrary, SurvivesAnyBytes) {
  std::mt19937 random(1234);
  std::string base = kLibrary;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = base;
    int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random() % 256); break;
        case 1: bytes.erase(at, 1 + random() % 4); break;
        default: bytes.insert(at, 1, "[]=-\n\r 9"[random() % 8]); break;
      }
      if (bytes.empty()) bytes = "x";
    }
    HelpLibrary library;
    std::string error;
    if (ParseHelpLibrary(bytes, &library, &error)) {
      // Whatever was accepted is whole: every link leads to a panel of the library.
      for (const auto& panel : library.panels) {
        for (const auto& block : panel.blocks) {
          for (const auto& span : block.spans) {
            if (span.panel) {
              EXPECT_NE(library.Find(span.panel), nullptr);
            }
          }
        }
      }
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(HmLibrary, LoadsFilesAndNamesTheOnesItCannot) {
  testenv::TempDir dir;
  HelpLibrary library;
  std::string error;
  EXPECT_FALSE(hm::LoadHelpLibrary(dir.file("missing.hlp"), &library, &error));
  EXPECT_NE(error.find("missing.hlp"), std::string::npos) << error;
  EXPECT_FALSE(hm::LoadHelpLibrary(dir.path(), &library, &error)) << "a directory";
  testenv::WriteFile(dir.file("broken.hlp"), "HELP-LIBRARY 1\n= 1 A\n[2]\n");
  EXPECT_FALSE(hm::LoadHelpLibrary(dir.file("broken.hlp"), &library, &error));
  EXPECT_NE(error.find("broken.hlp: line 3"), std::string::npos) << error;
  testenv::WriteFile(dir.file("good.hlp"), kLibrary);
  ASSERT_TRUE(hm::LoadHelpLibrary(dir.file("good.hlp"), &library, &error)) << error;
  EXPECT_EQ(library.panels.size(), 5u);
}

}  // namespace
