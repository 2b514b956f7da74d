// Korvessa's data taken over (command 462): its jump list and monthly logs are
// appended to this program's logs, each of its bookmark files (books/*.bm) becomes
// a bookmark folder under the folder "Korvessa Bookmark Folders". Dialog 500 names
// the directory; the conversion runs on a thread of its own and can be halted.
#pragma once

#include "pmwin.h"
#include "thread_slot.h"

// The running conversion thread, 0 when none runs.
extern ThreadSlot KorvessaThreadId;

// Registers dialog 500 and its accelerator table once.
void RegisterKorvessaDialog();
// Runs dialog 500 modally, owned by owner (the main toolbar window).
void ConvertKorvessa(HWND owner);

// Appends the log file source to target while holding LogLock, so that the
// recorder's lines never interleave with it; the target's last line is ended
// first and after, so that no line is joined to another. The target gets all of
// source or, on an error, none of it. DosCopy's code, 0 on success.
APIRET AppendKorvessaLog(const char* source, const char* target);

MRESULT KorvessaDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
