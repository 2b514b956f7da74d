// Dragging the selected records of a list window to another window or program as
// text: each record is one drag item whose source name is its URL; other programs
// receive the URLs one a line (text/plain and text/uri-list). Dragged with Shift
// (and without Ctrl), the records leave the window and its file once a target
// took the drop.
#pragma once

#include "pmwin.h"

constexpr ULONG kDragOnePointer = 903;
constexpr ULONG kDragManyPointer = 904;

void DragSelectedUrls(HWND client);
