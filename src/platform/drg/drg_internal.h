// Internals of the drag family shared by its files.
#pragma once

#include <string>

class QMimeData;

#include "pmdrg.h"

// The text of a string handle; empty for 0 or an unknown handle.
std::string PmDrgString(HSTR hstr);
// True for drag information allocated here and not yet freed.
bool PmDrgIsLive(PDRAGINFO pdinfo);
// What a drag offers other programs: the text as text/plain and, when every line
// is an absolute address (a scheme and a colon), the lines as text/uri-list too, so
// that browsers and file managers take them as links.
QMimeData* PmDragMimeData(const std::string& text);
