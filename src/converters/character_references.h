// Character references of HTML text, as bookmark files write them in titles and
// addresses: &amp; &lt; &gt; &quot; &apos; and numeric ones (&#39; &#x27;).
#pragma once

#include <string>
#include <string_view>

// The text with its character references decoded; a numeric one becomes its
// character in UTF-8. A reference that is unknown, unterminated or names no
// character (0, a surrogate, beyond U+10FFFF) stays as written. Control bytes of
// the result (also those a reference names) become blanks: the texts go into
// line-based files where a line break or separator would split a record.
std::string DecodeCharacterReferences(std::string_view text);
