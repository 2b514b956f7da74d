// Bookmark folders as a bookmark HTML file, the form today's browsers import and
// export: each folder a <DT><H3> heading with a <DL> of <DT><A HREF> links.
#pragma once

#include <string>
#include <vector>

#include "folder_store.h"

namespace pellimar {

// The whole file for these folders. Texts are written as UTF-8 (bytes that are not
// UTF-8 are read as Latin-1), &, <, > and " escaped, control characters as blanks.
std::string FormatBookmarkHtml(const std::vector<Folder>& folders);

// A text as HTML text: UTF-8, escaped.
std::string HtmlText(const std::string& bytes);

}  // namespace pellimar
