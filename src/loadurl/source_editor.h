// The URL source editing add-on: velkoran.dll in the program directory, loaded
// when the user first asks for it and kept loaded until the program ends.
#pragma once

#include "companion_records.h"

// Calls the add-on's EditCurrentUrl with the request and returns what it returns
// (its window), or 0 after saying why the add-on could not be called.
HWND OpenSourceEditor(SourceEditRequest* request);
