#include "settings.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "text.h"

ProgramSettingsRecord ProgramSettings;
std::atomic<const char*> BrowserShortName{""};
UnreadLines UnreadProfileLines;

namespace {

enum class Kind { Text, Int16, Int32 };

struct KeyRow {
  const char* app;
  const char* key;
  Kind kind;
  const char* fallback;  // the value taken when the key is missing
  size_t offset;
  size_t size;  // width of a text field
};

#define TEXT_ROW(app, key, def, field) \
  { app, key, Kind::Text, def, offsetof(ProgramSettingsRecord, field), sizeof(ProgramSettingsRecord::field) }
#define INT_ROW(app, key, def, field, kind) \
  { app, key, kind, def, offsetof(ProgramSettingsRecord, field), 0 }
#define BLOCK_TEXT_ROW(app, key, def, block, field)                                            \
  {                                                                                            \
    app, key, Kind::Text, def, offsetof(ProgramSettingsRecord, block) + offsetof(BrowserProfile, field), \
        sizeof(BrowserProfile::field)                                                          \
  }
#define BLOCK_INT_ROW(app, key, def, block, field) \
  { app, key, Kind::Int32, def, offsetof(ProgramSettingsRecord, block) + offsetof(BrowserProfile, field), 0 }

constexpr const char* kLumivane = "Lumivane";
constexpr const char* kNetScape = "NetScape";

// The key table, in the order in which the settings are read and written.
const KeyRow kKeyTable[] = {
    BLOCK_INT_ROW(kLumivane, "AutoLoad", "0", WebExplorer, AutoLoad),
    BLOCK_TEXT_ROW(kLumivane, "ExploreExe", "explore.exe", WebExplorer, ExploreExe),
    BLOCK_TEXT_ROW(kLumivane, "ExploreParms", "-q -t 4", WebExplorer, ExploreParms),
    BLOCK_TEXT_ROW(kLumivane, "TasklistStr", "IBM WebExplorer", WebExplorer, TasklistStr),
    BLOCK_TEXT_ROW(kLumivane, "WindowStr", "IBM WebExplorer", WebExplorer, WindowStr),
    BLOCK_TEXT_ROW(kLumivane, "TBDelim", "-", WebExplorer, TBDelim),
    BLOCK_TEXT_ROW(kLumivane, "AltLocation", "", WebExplorer, AltLocation),
    BLOCK_INT_ROW(kNetScape, "AutoLoad", "0", Navigator, AutoLoad),
    BLOCK_TEXT_ROW(kNetScape, "ExploreExe", "netscape.exe", Navigator, ExploreExe),
    BLOCK_TEXT_ROW(kNetScape, "ExploreParms", "", Navigator, ExploreParms),
    BLOCK_TEXT_ROW(kNetScape, "TasklistStr", "Netscape", Navigator, TasklistStr),
    BLOCK_TEXT_ROW(kNetScape, "WindowStr", "Netscape", Navigator, WindowStr),
    BLOCK_TEXT_ROW(kNetScape, "TBDelim", "-", Navigator, TBDelim),
    BLOCK_TEXT_ROW(kNetScape, "AltLocation", "", Navigator, AltLocation),
    INT_ROW(kLumivane, "Browser", "0", Browser, Kind::Int16),
    INT_ROW(kLumivane, "LoadPostion", "0", LoadPostion, Kind::Int16),
    INT_ROW(kLumivane, "ToolBarDesc", "1", ToolBarDesc, Kind::Int32),
    INT_ROW(kLumivane, "RecordLog", "1", RecordLog, Kind::Int32),
    INT_ROW(kLumivane, "JumpListMin", "40", JumpListMin, Kind::Int16),
    INT_ROW(kLumivane, "JumpListMax", "60", JumpListMax, Kind::Int16),
    INT_ROW(kLumivane, "SaveSigSites", "1", SaveSigSites, Kind::Int32),
    INT_ROW(kLumivane, "SigSiteStyle", "0", SigSiteStyle, Kind::Int16),
    TEXT_ROW(kLumivane, "PMLikeHtm", "", PMLikeHtm),
    TEXT_ROW(kLumivane, "PMLikeZip", "", PMLikeZip),
    TEXT_ROW(kLumivane, "ProxyServer", "", ProxyServer),
    TEXT_ROW(kLumivane, "ProxyPort", "80", ProxyPort),
    TEXT_ROW(kLumivane, "FTPServer", "", FTPServer),
    TEXT_ROW(kLumivane, "FTPPort", "21", FTPPort),
    TEXT_ROW(kLumivane, "ProxyIgnore", "", ProxyIgnore),
    INT_ROW(kLumivane, "ProxyEnabled", "0", ProxyEnabled, Kind::Int32),
};

#undef TEXT_ROW
#undef INT_ROW
#undef BLOCK_TEXT_ROW
#undef BLOCK_INT_ROW

constexpr size_t kIntScratch = 101;

char* FieldOf(ProgramSettingsRecord* settings, const KeyRow& row) {
  return reinterpret_cast<char*>(settings) + row.offset;
}

// Stores the text value of a row in the record: texts cut to their width, integers
// converted, a 16-bit field keeping the low 16 bits.
void StoreValue(ProgramSettingsRecord* settings, const KeyRow& row, const char* value) {
  char* field = FieldOf(settings, row);
  switch (row.kind) {
    case Kind::Text:
      CopyText(field, row.size, value);
      break;
    case Kind::Int16: {
      SHORT low = static_cast<SHORT>(static_cast<USHORT>(static_cast<ULONG>(TextToLong(value)) & 0xFFFFu));
      std::memcpy(field, &low, sizeof low);
      break;
    }
    case Kind::Int32: {
      LONG number = TextToLong(value);
      std::memcpy(field, &number, sizeof number);
      break;
    }
  }
}

// A port text that reads as 0 (empty, no leading number, or 0) becomes the default.
void FixPort(char* port, size_t size, const char* fallback) {
  if (static_cast<SHORT>(TextToLong(port) & 0xFFFF) == 0) CopyText(port, size, fallback);
}

// Writes an int row as "%d" of its field, a 16-bit field widened with its sign.
void WriteIntRow(HINI profile, ProgramSettingsRecord* settings, const KeyRow& row) {
  const char* field = FieldOf(settings, row);
  long number;
  if (row.kind == Kind::Int16) {
    SHORT value;
    std::memcpy(&value, field, sizeof value);
    number = value;
  } else {
    LONG value;
    std::memcpy(&value, field, sizeof value);
    number = value;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%ld", number);
  PrfWriteProfileString(profile, row.app, row.key, text);
}

}  // namespace

void SetDefaultSettings(ProgramSettingsRecord* settings) {
  for (const KeyRow& row : kKeyTable) StoreValue(settings, row, row.fallback);
}

ULONG ReadSettings(ProgramSettingsRecord* settings) {
  UnreadProfileLines.count = 0;
  HINI profile = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!profile) {
    SetDefaultSettings(settings);
    return 0;
  }
  for (const KeyRow& row : kKeyTable) {
    // A text is read one byte past its width, so that the cut to the width can
    // see whether it would split a UTF-8 character.
    std::vector<char> scratch(row.kind == Kind::Text ? row.size + 1 : kIntScratch);
    PrfQueryProfileString(profile, row.app, row.key, row.fallback, scratch.data(), static_cast<ULONG>(scratch.size()));
    StoreValue(settings, row, scratch.data());
  }
  UnreadProfileLines.count = PmPrfQueryUnreadLines(profile, UnreadProfileLines.first, kUnreadLinesKept);
  PrfCloseProfile(profile);
  return 1;
}

ULONG WriteSettings(ProgramSettingsRecord* settings) {
  HINI profile = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!profile) return 0;
  for (const KeyRow& row : kKeyTable) {
    if (row.kind != Kind::Text) {
      WriteIntRow(profile, settings, row);
      continue;
    }
    if (std::strcmp(row.key, "ProxyPort") == 0) FixPort(settings->ProxyPort, sizeof settings->ProxyPort, "80");
    if (std::strcmp(row.key, "FTPPort") == 0) FixPort(settings->FTPPort, sizeof settings->FTPPort, "21");
    PrfWriteProfileString(profile, row.app, row.key, FieldOf(settings, row));
  }
  PrfCloseProfile(profile);
  return 1;
}

ULONG WriteBrowserSetting() {
  HINI profile = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!profile) return 0;
  for (const KeyRow& row : kKeyTable) {
    if (std::strcmp(row.key, "Browser") == 0) WriteIntRow(profile, &ProgramSettings, row);
  }
  PrfCloseProfile(profile);
  return 1;
}

SHORT BrowserInUse() { return std::atomic_ref<SHORT>(ProgramSettings.Browser).load(); }
void SetBrowserInUse(SHORT browser) { std::atomic_ref<SHORT>(ProgramSettings.Browser).store(browser); }
LONG RecordingOn() { return std::atomic_ref<LONG>(ProgramSettings.Record).load(); }
void SetRecording(LONG record) { std::atomic_ref<LONG>(ProgramSettings.Record).store(record); }

std::mutex& BrowserProfileLock() {
  static std::mutex lock;
  return lock;
}

BrowserProfile* ActiveBrowserProfile() {
  const SHORT browser = BrowserInUse();
  if (browser == 0) return &ProgramSettings.Navigator;
  if (browser == 1) return &ProgramSettings.WebExplorer;
  return nullptr;
}

void UpdateBrowserShortName() {
  const SHORT browser = BrowserInUse();
  if (browser == 0) BrowserShortName = "Navigator";
  if (browser == 1) BrowserShortName = "WebExplorer";
}
