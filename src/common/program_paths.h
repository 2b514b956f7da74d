// The program's directory tree, derived once at start-up from the location of its
// executable and read by every subsystem. Texts of at most 250 characters, none
// ending in "/".
#pragma once

#include "pmtypes.h"

constexpr size_t kProgramPathSize = 251;

extern char ProgramDir[kProgramPathSize];
extern char ProfilePath[kProgramPathSize];
extern char LogDir[kProgramPathSize];
extern char BooksDir[kProgramPathSize];
extern char CacheDir[kProgramPathSize];
extern char FolderCacheDir[kProgramPathSize];
extern char AgentDir[kProgramPathSize];
extern char SigSitesLogPath[kProgramPathSize];
extern char SigSitesTotPath[kProgramPathSize];
extern char JumpListPath[kProgramPathSize];

// The current directory when the program started (empty when it cannot be read):
// files the user keeps where he starts the program ("myicons") are read from
// there, also after the program changed its current directory.
constexpr size_t kStartDirectorySize = 4096;
extern char StartDirectory[kStartDirectorySize];
void RememberStartDirectory();

// Fills every program path from the path of the executable: the program directory
// is the executable's directory, its letter case kept; an executable path without
// "/" means the current directory. Returns 0, with the paths untouched, when a path
// would not fit its 250 characters; then tooLong (kProgramPathSize bytes or more)
// holds the start of the offending path.
ULONG SetProgramPaths(const char* executablePath, char* tooLong, size_t tooLongSize);

// The path of the running executable (/proc/self/exe, or argv0 when that cannot be
// read, made absolute when it holds a "/"), in buffer of size bytes. 1 on success.
ULONG QueryExecutablePath(const char* argv0, char* buffer, size_t size);
