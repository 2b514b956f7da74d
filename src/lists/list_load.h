// Filling a list window: the load thread, which reads the window's file under
// LogLock and cuts the jump list back when it has grown too long, and the adding
// of each page that the recorder appends to the jump list while its window is open.
#pragma once

#include "list_window.h"

// Posted to a list window's client by its load and delete threads at their end
// (mp1 the thread's id): the window's worker slot is free again.
#define UM_WORKERDONE (WM_USER + 370)
// Sent by the recorder's thread with a new record (mp1, a UrlRecord*); the result
// is the record's number when the jump list must now be pruned, else 0.
#define UM_ADDRECORD (WM_USER + 371)
// Sent after that pruning: reload the window, or close it while a worker runs.
#define UM_PRUNEDRELOAD (WM_USER + 372)

// A log file piece (as a reader with a 1,023-byte buffer gives it) that holds a
// separator: it is a record of the window and takes the next number.
bool IsRecordLine(const char* piece);

// Starts the load thread for the list window client on path; returns its id.
TID StartListLoad(HWND client, const char* path);
// Reads the file into the container; returns the number of records inserted. Any
// number of lines is shown: records are allocated in parts of at most 65,535. For
// a title sort order (1 or 5) the records go in already in that order, so that
// sorting the container after costs one pass; any other order inserts them in the
// file's order.
ULONG LoadRecords(HWND container, const char* path, LONG order = 0);
// The number of line pieces of the file, 0 when it cannot be opened.
ULONG CountLines(const char* path);
// The date key of the bookmark-folder library (a key larger for a later date and
// time); null, after the loader's message owned by owner, without the library.
using DateKeyFunction = ULONG(const char* date, const char* time);
DateKeyFunction* ListDateKey(HWND owner);
// Turns a container record into a copy of the parsed texts, with its icon, its
// text pointers and its date key (0 without a key function); the container's
// header stays. Returns 1.
ULONG FillListRecord(const UrlTexts& parsed, UrlRecord* record, HPOINTER icon, DateKeyFunction* dateKey);

// Adds one newly recorded page to the open jump list window (any thread). 1 when a
// record was added.
ULONG AddJumpListRecord(const UrlRecord& record);
// The open jump list's client, 0 when none.
HWND JumpListClient();
