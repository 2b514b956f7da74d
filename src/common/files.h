// File and path helpers. None shows a message; every failure is told by the result.
#pragma once

#include <cstdio>

#include "pmtypes.h"

// 1 when the file path can be opened for reading, else 0 (also for a directory).
ULONG FileReadable(const char* path);
// Makes path the current directory. A leading drive letter ("X:") is accepted and
// ignored: there are no drives. 1 on success, else 0.
ULONG ChangeToDirectory(const char* path);
// Locates the program named by the first word of command: as a path when the name
// holds a "/", then in directory, then along PATH. 1 with the full name in result,
// or 0 with result unchanged. result may be the same buffer as command; it needs
// room for the name found (at most 199 characters from directory or PATH).
ULONG FindProgramFile(char* result, const char* command, const char* directory);
// Deletes every file of directory whose name matches the pattern (a DosFindFirst
// pattern such as "*.*", with its attributes). With force, a file that DosDelete
// refuses goes with DosForceDelete. Failures are ignored.
void DeleteMatchingFiles(const char* directory, const char* pattern, ULONG attributes, bool force);
// Reads the next piece of a text file as a line reader with a buffer of size bytes
// gives it: up to and including the line end, or size - 1 bytes of a longer line.
// Returns the number of bytes read, NULs inside the line included (0 at the end),
// so that a rewrite copies a damaged line whole instead of joining it to the next.
size_t ReadLinePiece(FILE* file, char* buffer, size_t size);
// Opens the text file path for appending ("a+b", created when missing) with its last
// line ended: a last line left without its line end, by a write cut short, gets
// one (CR LF, or LF after a lone CR) so that the next line is not joined to it.
// A file that may be written but not read is opened without that check. 0 when
// the file cannot be opened or the line end cannot be written.
FILE* OpenToAppendLine(const char* path);
