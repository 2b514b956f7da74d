// Internals of the drag family shared by its files.
#pragma once

#include <string>

#include "pmdrg.h"

// The text of a string handle; empty for 0 or an unknown handle.
std::string PmDrgString(HSTR hstr);
// True for drag information allocated here and not yet freed.
bool PmDrgIsLive(PDRAGINFO pdinfo);
