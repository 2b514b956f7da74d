// What the library's windows share: the module its dialogs and menus are registered
// under, their ids, the list containers' rows and two small dialogs.
#pragma once

#include <string>
#include <vector>

#include "companion_entries.h"  // the folder list's messages, UM_LOADURL ...
#include "pmwin.h"

namespace pellimar {

// The library's own resources are registered under this module handle, apart from
// the program's (NULLHANDLE).
inline constexpr HMODULE kModule = 0x504C4D01u;

// Dialogs.
inline constexpr ULONG kChooserDialog = 500;   // the folder chooser
inline constexpr ULONG kChooserPrompt = 501;
inline constexpr ULONG kChooserFolders = 502;  // container
inline constexpr ULONG kChooserTitle = 503;    // entry field: the chosen or a new folder's title
inline constexpr ULONG kChooserNewFolder = 504;
inline constexpr ULONG kTextDialog = 510;      // one text asked for
inline constexpr ULONG kTextPrompt = 511;
inline constexpr ULONG kTextEntry = 512;
inline constexpr ULONG kNicknameDialog = 520;  // CreateNickname and the nickname list's edits
inline constexpr ULONG kNicknameName = 521;
inline constexpr ULONG kNicknameUrl = 522;
inline constexpr ULONG kNicknameTitle = 523;
inline constexpr ULONG kNicknameUserId = 524;
inline constexpr ULONG kNicknamePassword = 525;

// The list windows' children, as the program's list windows number them.
inline constexpr ULONG kListContainer = 151;
inline constexpr ULONG kListStatus = 153;
inline constexpr ULONG kListStatusRight = 154;
inline constexpr ULONG kFolderContainer = 160;

// Registers the dialogs and menus under kModule (once).
void RegisterLibraryResources();

// A row of a list container: up to four texts shown in columns, and the index of
// what it shows in the window's own list.
struct Row {
  RECORDCORE core;
  PSZ text[4];
  ULONG index;
};

// Details view with these column titles (at most four), showing Row::text; with
// `icons`, a first column shows each row's icon (RECORDCORE::hptrIcon).
void SetUpColumns(HWND container, const std::vector<const char*>& titles, bool icons = false);
// Replaces the rows: rows[i] holds the texts of row i (pointers that must live as
// long as the rows); Row::index is i.
void FillRows(HWND container, const std::vector<std::vector<const char*>>& rows,
              const std::vector<HPOINTER>& icons = {});
// The indexes of the selected rows, in order; the cursored row when none is.
std::vector<ULONG> SelectedRows(HWND container);
void SelectRow(HWND container, ULONG index);
ULONG CountRows(HWND container);

// Asks for one text in a small modal dialog; true with `text` on OK.
bool AskText(HWND owner, const std::string& title, const std::string& prompt, std::string& text);
// The folder chooser: true with the chosen folder's directory name in `folder`.
// Typing the title of a folder that does not exist makes it.
bool ChooseFolder(HWND owner, const std::string& booksDir, const std::string& prompt, std::string& folder);

// Places a frame at its position kept in the user profile under `key`, or at the
// given default, and keeps it on the screen.
void RestoreFramePosition(HWND frame, const char* key, LONG cx, LONG cy);
void StoreFramePosition(HWND frame, const char* key);

std::string WindowText(HWND hwnd);

}  // namespace pellimar
