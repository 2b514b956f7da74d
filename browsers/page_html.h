// What the stand-in browsers take from a page: its title and its text.
#pragma once

#include <string>
#include <string_view>

namespace browser {

// Runs of blanks, tabs and line ends become one blank; none at either end.
std::string CollapseBlanks(std::string_view text);
// The text of the first <title> element, entities decoded and blanks collapsed;
// empty when there is none.
std::string ExtractTitle(std::string_view html);
// The text a reader sees: tags, comments, scripts and styles dropped, entities
// decoded, blanks collapsed within a line, block elements on lines of their own.
std::string ExtractText(std::string_view html);

}  // namespace browser
