#include "korvessa_bookmarks.h"

#include "log_line.h"
#include "navigator_bookmarks.h"
#include "text.h"

bool ReadKorvessaFolderLine(FILE* file, KorvessaFolderLine& folder) {
  std::string line;
  if (!ReadTextLine(file, line)) return false;
  std::string title = line, iconName;
  if (size_t mark = line.find(kKorvessaIconSeparator); mark != std::string::npos) {
    title = line.substr(0, mark);
    iconName = line.substr(mark + 1);
  }
  folder.title = TrimBlanks(title.data());
  folder.iconName = TrimBlanks(iconName.data());
  return true;
}

bool ReadKorvessaBookmarks(FILE* file, const std::function<bool(const UrlTexts&)>& onItem) {
  std::string line;
  while (ReadTextLine(file, line)) {
    UrlTexts texts;
    if (!ParseLogLine(line.data(), &texts)) continue;
    if (!onItem(texts)) return false;
  }
  return true;
}
