// A Korvessa bookmark file: the folder line's title and icon name come out trimmed,
// the title without the icon separator, and the file written back (the folder line,
// then each bookmark as a log line) reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "korvessa_bookmarks.h"
#include "log_line.h"

namespace {

struct Folder {
  bool present = false;
  KorvessaFolderLine line;
  std::vector<UrlTexts> items;
};

Folder Read(const std::string& bytes) {
  Folder folder;
  if (bytes.empty()) return folder;
  FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!file) std::abort();
  folder.present = ReadKorvessaFolderLine(file, folder.line);
  if (folder.present) {
    ReadKorvessaBookmarks(file, [&](const UrlTexts& texts) {
      folder.items.push_back(texts);
      return true;
    });
  }
  std::fclose(file);
  return folder;
}

bool Trimmed(const std::string& text) {
  const char* blanks = " \t\n";
  return text.empty() || (!std::strchr(blanks, text.front()) && !std::strchr(blanks, text.back()));
}

bool SameTexts(const UrlTexts& a, const UrlTexts& b) {
  return std::strcmp(a.title, b.title) == 0 && std::strcmp(a.url, b.url) == 0 && std::strcmp(a.date, b.date) == 0 &&
         std::strcmp(a.time, b.time) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder folder = Read(std::string(reinterpret_cast<const char*>(data), size));
  if (!folder.present) return 0;
  const KorvessaFolderLine& line = folder.line;
  if (!Trimmed(line.title) || !Trimmed(line.iconName) || line.title.find(kKorvessaIconSeparator) != std::string::npos)
    std::abort();
  for (const std::string* text : {&line.title, &line.iconName})
    if (text->find('\n') != std::string::npos) std::abort();

  std::string again = line.title;
  if (!line.iconName.empty()) again += kKorvessaIconSeparator + line.iconName;
  again += "\r\n";  // CR LF, as the files are written: a title may end in a CR of its own
  for (UrlTexts texts : folder.items) {
    for (char* field : {texts.title, texts.url, texts.date, texts.time}) BlankLineBreaks(field);
    char text[sizeof(UrlTexts) + 16];
    const size_t length = FormatLogLine(text, sizeof text, texts);
    if (length == 0) std::abort();
    again.append(text, length);
  }
  const Folder back = Read(again);
  if (!back.present || back.line.title != line.title || back.line.iconName != line.iconName ||
      back.items.size() != folder.items.size())
    std::abort();
  for (size_t i = 0; i < back.items.size(); ++i) {
    UrlTexts blanked = folder.items[i];
    for (char* field : {blanked.title, blanked.url, blanked.date, blanked.time}) BlankLineBreaks(field);
    if (!SameTexts(blanked, back.items[i])) std::abort();
  }
  return 0;
}
