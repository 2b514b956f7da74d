// A page as the stand-in browsers read it: its title and its text. Decoding never
// makes text longer than a reference allows (at most four bytes out for the
// shortest reference in), so a hostile page cannot grow without bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "character_references.h"
#include "page_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  if (DecodeCharacterReferences(page).size() > 2 * size) std::abort();
  browser::ExtractTitle(page);
  browser::ExtractText(page);
  browser::CollapseBlanks(page);
  return 0;
}
