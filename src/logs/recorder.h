// The URL recorder: every page the browser shows is offered here by the URL
// monitor, stamped, kept as the current page, passed to the significant sites log
// and, once per address, appended to the jump list and the monthly log.
#pragma once

#include <functional>

#include "url_record.h"

// Reads the page title from the browser frame into buffer (at most size bytes, at
// most 100 characters); 1 on success. Installed by the browser link; while none is
// installed the title is empty, as with no browser link at all.
using PageTitleReader = std::function<ULONG(HWND frame, char* buffer, ULONG size)>;
void SetPageTitleReader(PageTitleReader reader);

// Hands a newly recorded page to the open jump list window. Installed by the list
// windows; while none is installed no jump list window can be open.
using JumpListRecordAdder = std::function<ULONG(const UrlRecord& record)>;
void SetJumpListRecordAdder(JumpListRecordAdder adder);

// Records a page newly seen in the browser; url is the text of its URL entry field.
// Local files ("file:", drive paths) and "view-source:" addresses are not recorded.
// Line breaks and separators in the title or the address become blanks.
void RecordUrl(const char* url);

// 1 when url is one the recorder leaves alone: "file:" or "view-source:" in any
// case, or a drive path (a colon as second character).
ULONG IsUnrecordedUrl(const char* url);
