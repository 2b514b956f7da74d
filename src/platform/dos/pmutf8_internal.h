// UTF-8 for the layer's own families: texts are bytes, shown as UTF-8 where they
// are well formed (Latin-1 elsewhere) and written into text files so that a text
// editor reads them. Program code never includes this header.
#pragma once

#include <cstddef>
#include <string_view>

namespace pm {

// Length (1 to 4) of the well-formed UTF-8 character at bytes[i], or 0 when the
// bytes there are not one (a stray continuation byte, a cut or overlong sequence,
// a surrogate, a code point beyond U+10FFFF). i must be less than bytes.size().
size_t Utf8CharLength(std::string_view bytes, size_t i);
// The code point of the character of length n at bytes[i], as Utf8CharLength found it.
char32_t Utf8CodePoint(std::string_view bytes, size_t i, size_t n);

}  // namespace pm
