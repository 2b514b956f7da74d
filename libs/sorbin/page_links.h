// The links of an HTML page, read with the gumbo parser (broken HTML included):
// a and area href, frame and iframe src, and img src as images; a <base href>
// changes what relative links are resolved against.
#pragma once

#include <string>
#include <vector>

namespace sorbin {

struct PageLinks {
  std::string base;                 // from <base href>, empty when none
  std::vector<std::string> pages;   // as written in the page
  std::vector<std::string> images;
};

PageLinks ExtractLinks(const std::string& html);

}  // namespace sorbin
