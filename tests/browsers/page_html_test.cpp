// Titles and page text as the stand-in browsers show them.
#include <gtest/gtest.h>

#include "page_html.h"

namespace {

using browser::CollapseBlanks;
using browser::ExtractText;
using browser::ExtractTitle;

TEST(PageHtml, BlanksCollapseToOneAndVanishAtTheEnds) {
  EXPECT_EQ(CollapseBlanks("  a \t\r\n b   c  "), "a b c");
  EXPECT_EQ(CollapseBlanks(" \n\t "), "");
  EXPECT_EQ(CollapseBlanks("x\xC2\xA0\xC2\xA0y"), "x y");
}

TEST(PageHtml, TitleIsTheFirstTitleElementDecodedAndCollapsed) {
  struct Case {
    const char* html;
    const char* title;
  } cases[] = {
      {"<html><head><TITLE>\n  Fish &amp;\n Chips  </TITLE></head></html>", "Fish & Chips"},
      {"<title lang=en>One</title><title>Two</title>", "One"},
      {"<titlebar>no</titlebar><title>Yes</title>", "Yes"},
      {"<p>no title here</p>", ""},
      {"<title>never closed", "never closed"},
      {"<title", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractTitle(c.html), c.title) << c.html;
}

TEST(PageHtml, TextDropsMarkupScriptsAndStylesAndKeepsBlocksOnLines) {
  const char* html =
      "<html><head><title>T</title><style>p{color:red}</style>"
      "<script>var a = '<p>no</p>';</script></head>\n"
      "<body><h1>Head  line</h1><!-- hidden <p> -->"
      "<p>First\n   paragraph with <b>bold</b> &amp; <a href=x>link</a>.</p>"
      "<ul><li>one</li><li>two</li></ul>line<br>break</body></html>";
  EXPECT_EQ(ExtractText(html), "Head line\nFirst paragraph with bold & link.\none\ntwo\nline\nbreak");
  // Cut or broken markup ends the text without harm.
  EXPECT_EQ(ExtractText("text <b"), "text");
  EXPECT_EQ(ExtractText("a<script>never closed"), "a");
  EXPECT_EQ(ExtractText("<!-- open comment"), "");
}

}  // namespace
