// Character references of HTML text (&amp; &lt; &#233; &#xE9; ...), as pages and
// bookmark files write them. One decoder for every reader of such text: the
// stand-in browsers' titles and page text, and the bookmark file converter.
#pragma once

#include <string>
#include <string_view>

// The text with its character references decoded once: the common names (amp, lt,
// gt, quot, apos, nbsp, copy, eacute, ...) and numeric ones, as UTF-8. A numeric
// reference that names no character (0, a surrogate, beyond U+10FFFF) becomes
// U+FFFD, as browsers show it. An unknown name or a reference without its ';' stays
// as written. Linear in the text's length: a reference's ';' is looked for in its
// first bytes only (a page of "&" took time in the square of its size).
std::string DecodeCharacterReferences(std::string_view text);
