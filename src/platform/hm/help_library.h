// Help libraries: the layer's own text format of numbered help panels (see
// README.md), parsed into panels of paragraphs, list items and links. No Qt here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pmtypes.h"

namespace hm {

// A run of text; a link when `panel` is not 0.
struct HelpSpan {
  std::string text;
  ULONG panel = 0;
};

struct HelpBlock {
  enum class Kind { Paragraph, ListItem };
  Kind kind = Kind::Paragraph;
  std::vector<HelpSpan> spans;
};

struct HelpPanel {
  ULONG id = 0;
  int level = 1;  // depth in the contents, 1 for the top
  std::string title;
  std::vector<HelpBlock> blocks;
};

struct HelpLibrary {
  std::vector<HelpPanel> panels;  // in the order of the file, which is the contents'
  const HelpPanel* Find(ULONG id) const;
};

// The first line of every help library.
inline constexpr std::string_view kSignature = "HELP-LIBRARY 1";
inline constexpr ULONG kMaxPanelId = 65535;
inline constexpr size_t kMaxLibraryBytes = 16u * 1024u * 1024u;

// Parses a whole library; on a fault returns false and says which line and why.
bool ParseHelpLibrary(std::string_view bytes, HelpLibrary* library, std::string* error);
// Reads and parses a file; a missing file, an unreadable one and one too large are
// faults too.
bool LoadHelpLibrary(const std::string& path, HelpLibrary* library, std::string* error);

}  // namespace hm
