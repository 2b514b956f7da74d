// What the converters share: the destination folder under the books directory,
// the moment stamped on converted bookmarks, and telling an open folder list that
// folders changed.
#pragma once

#include "pmwin.h"
#include "program_state.h"

constexpr size_t kConverterPathSize = 251;

// The main window's folder list slot; set once at start-up.
void SetConverterFolderListSlot(WindowSlot* folderList);
// Sends UM_FOLDERSCHANGED (pellimar::kFoldersChangedMessage) to the folder list's client while the list is open.
void TellFolderListChanged();

// Leaves in path (kConverterPathSize bytes) the destination folder: books/name.
// When that exists, question (one %s: the path) asks with Yes/No/Cancel, owned by
// owner: No keeps the existing folder, Cancel empties path, Yes makes a new one,
// the last two characters of the name replaced by 01 to 99 while the name is
// taken. A new folder is titled folderTitle, or "folderTitle - name" when another
// name had to be used. 1, or 0 when no directory could be made.
ULONG MakeConverterFolder(HWND owner, char* path, const char* name, const char* question, const char* folderTitle);

// Whether the directory path exists.
bool DirectoryExists(const char* path);

// Cuts a folder path at its last "/" into the directory holding the folder and
// the folder's own name, as AddBookmark takes them.
void SplitFolderPath(const char* path, char* directory, size_t directorySize, char* folder, size_t folderSize);

// The date (MM/DD, 6 bytes) and 12-hour time (hh:mmam, 8 bytes) of the moment.
void ConversionMoment(char* date, char* time);
