// Temporary files of the program's file rewrites: $$$tmp$$.000 to $$$tmp$$.999 in
// a directory. Whoever takes a name deletes the file when done; files left by a
// failed or interrupted run are deleted at program end.
#pragma once

#include "pmtypes.h"

constexpr size_t kTempPathSize = 251;

// Creates the first free name of the directory as a new empty file and leaves it in
// path (kTempPathSize bytes). The file is created exclusively, so a name that
// exists, even as a dangling link, is never taken over. Returns 1; 0 when all
// 1,000 names fail, with the last name tried in path and no file created.
ULONG MakeTempFileName(char* path, const char* directory);
// Deletes every $$$tmp$$.* file of the directory.
void DeleteTempFiles(const char* directory);
