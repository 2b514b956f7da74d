// A container in text view holding one line of text per record, with a number
// the window gives each line; the agent and CacheUp windows list with it.
#pragma once

#include <string>

#include "pmwin.h"

namespace sorbin {

HWND CreateTextList(HWND parent, ULONG id);
void AddTextLine(HWND list, const std::string& text, ULONG tag);
void ClearTextLines(HWND list);
// The tag of the selected line; false when none is selected.
bool SelectedTag(HWND list, ULONG* tag);
// Selects the line with tag alone.
void SelectTag(HWND list, ULONG tag);
// Afterwards no record of the container is selected.
void DeselectAll(HWND container);

}  // namespace sorbin
