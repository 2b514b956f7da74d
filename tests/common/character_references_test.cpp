// Character references as pages and bookmark files write them: decoded once, as
// UTF-8; what is no reference stays as written; a page of "&" is read in linear time.
#include "character_references.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DecodeCharacterReferences, Table) {
  struct Case {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"Tom &amp; Jerry", "Tom & Jerry"},
      {"&lt;b&gt; &quot;q&quot; &#39;s&#39; &apos;a&apos;", "<b> \"q\" 's' 'a'"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"caf&#233; &#xE9; &#X263a; &eacute;", "caf\xC3\xA9 \xC3\xA9 \xE2\x98\xBA \xC3\xA9"},
      {"&#128512; &copy; &#8364; &nbsp;", "\xF0\x9F\x98\x80 \xC2\xA9 \xE2\x82\xAC \xC2\xA0"},
      {"&amp;amp;", "&amp;"},  // decoded once
      {"&unknown; AT&T & &amp &#; &#x; &#12a; &#xZZ;", "&unknown; AT&T & &amp &#; &#x; &#12a; &#xZZ;"},
      // A number that names no character shows as U+FFFD, never as a NUL.
      {"&#0; &#xD800; &#1114112; &#99999999;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"&#99999999999999;", "&#99999999999999;"},  // no ';' in a reference's length
      {"a&#10;b", "a\nb"},
      {"", ""},
      {"&", "&"},
      {"trailing &amp", "trailing &amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCharacterReferences(c.text), c.decoded) << c.text;
}

// Each "&" looked for its ';' to the end of the text: a few megabytes of "&" took
// minutes. The text passes through whole.
TEST(DecodeCharacterReferences, ATextOfAmpersandsPassesThroughWhole) {
  std::string text(4 << 20, '&');
  text += ";";
  EXPECT_EQ(DecodeCharacterReferences(text), text);
}

}  // namespace
