// The settings record of the whole program and its profile file "lumivane.ini" in
// the program directory. Filled once at start-up; written back after the properties
// notebook closes. Other threads read its fields without a lock.
#pragma once

#include <atomic>
#include <mutex>

#include "pmtypes.h"

// What the program knows about one of the two browsers.
struct BrowserProfile {
  char ExploreExe[251];    // path and file name of the browser's program
  char ExploreParms[101];  // start-up parameters of the browser's program
  LONG AutoLoad;           // 1: start the browser with the program, end it with it
  char TasklistStr[101];   // start of the window list title that finds the browser
  char WindowStr[101];     // title bar search string (properties notebook only)
  char TBDelim[101];       // the page title follows this delimiter in the title bar
  char AltLocation[200];   // id path of the URL entry field; empty: built-in place
};

struct ProgramSettingsRecord {
  BrowserProfile WebExplorer;  // profile application "Lumivane"
  BrowserProfile Navigator;    // profile application "NetScape"
  char PMLikeHtm[201];
  char PMLikeZip[201];
  char ProxyServer[801];
  char ProxyPort[5];
  char ProxyIgnore[8010];
  LONG ProxyEnabled;
  char FTPServer[801];
  char FTPPort[5];
  SHORT Browser;      // 0 Netscape Navigator, 1 IBM WebExplorer
  SHORT LoadPostion;  // toolbar corner: 0 none, 1 upper left ... 4 lower right
  LONG ToolBarDesc;
  SHORT JumpListMin;
  SHORT JumpListMax;
  LONG Record;  // the recording switch; kept by the window state, not by the key table
  LONG RecordLog;
  LONG SaveSigSites;
  SHORT SigSiteStyle;  // 0 the domain; 1 the domain and first directory
};

extern ProgramSettingsRecord ProgramSettings;

// "Navigator" while Browser is 0, "WebExplorer" while it is 1; empty at start-up.
// The browser switch changes it while other threads name the browser in their
// messages, so it points to one of the constant texts and changes atomically.
extern std::atomic<const char*> BrowserShortName;

// Browser and Record change while other threads run (the main window's browser
// switch and recording command): after start-up every access goes through these,
// atomically. ReadSettings fills them before any other thread starts.
SHORT BrowserInUse();
void SetBrowserInUse(SHORT browser);
LONG RecordingOn();
void SetRecording(LONG record);

// The lines of the profile that the last ReadSettings could not read: how many
// there were and the numbers (from 1) of the first of them. Such lines stay in the
// file as they are; a setting on one of them takes its default.
constexpr ULONG kUnreadLinesKept = 64;
struct UnreadLines {
  ULONG count;
  ULONG first[kUnreadLinesKept];
};
extern UnreadLines UnreadProfileLines;

// Fills settings from the profile, key by key with the key table's defaults; a
// text longer than its field is cut to whole UTF-8 characters.
// Returns 1 when the profile could be opened. When it cannot, returns 0 and the
// fields of the key table take their defaults (Record is left as it is), so that a
// locked profile does not run the program with zero limits.
ULONG ReadSettings(ProgramSettingsRecord* settings);
// Writes every key of the key table; a port that reads as 0 becomes "80" (proxy)
// or "21" (FTP) in the record first. Returns 1 when the profile could be opened.
ULONG WriteSettings(ProgramSettingsRecord* settings);
// Sets the key table's defaults in settings (Record is left as it is).
void SetDefaultSettings(ProgramSettingsRecord* settings);
// Sets BrowserShortName from ProgramSettings.Browser; other values leave it as is.
void UpdateBrowserShortName();
// Writes the single key "Browser" from ProgramSettings.Browser, as the browser
// switch does. 1 when the profile could be opened.
ULONG WriteBrowserSetting();
// The other numbers that the properties notebook changes while other threads read
// them (the jump list limits, the monthly log switch, the toolbar's corner and the
// significant sites switches) are read and written through these, atomically.
template <class T>
T LoadSetting(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load();  // a load writes nothing
}
template <class T>
void StoreSetting(T& field, T value) {
  std::atomic_ref<T>(field).store(value);
}

// The properties notebook stores the browser blocks while other threads read them:
// it copies a block in under this lock, and ActiveProfile copies one out under it.
std::mutex& BrowserProfileLock();
// The block of the browser in use: Navigator for Browser 0, WebExplorer for 1, none
// for any other value.
BrowserProfile* ActiveBrowserProfile();
