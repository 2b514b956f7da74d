// The program's start-up before its windows and its end after the message loop.
#pragma once

#include "pmtypes.h"

// Exit code of a run that stops at once because a program path does not fit.
constexpr LONG kExitPathTooLong = 1;
// Exit code of a run whose main window could not be created.
constexpr LONG kExitNoMainWindow = 2;

// Start-up from the executable at executablePath: anchor block and message queue,
// program paths, the command line, the claim of the program directory,
// directories, stale copies, settings (with the profile message), cache clean-up
// and the browser's short name. Returns 0 when the program must stop at once, before any
// file is touched: a program path longer than 250 characters (said in a message
// box and on stderr), or another run of the browser companion from the same
// program directory (brought forward instead: exit code 0). ExitCode then holds
// the code.
ULONG StartProgram(const char* executablePath, int argc, char** argv);

// Creates the log, books, cache, folder cache and agent directories, in this order;
// failures (above all: the directory exists) are ignored.
void CreateProgramDirectories();

// Deletes the copies that a run killed while replacing a log file or the profile
// left beside it (".MAINLOG.FIL.XXXXXX", ".lumivane.ini.XXXXXX"), when no running
// writer holds them.
void DeleteStaleCopies();

// The end of a run: temporary files of the program, log and books directories are
// deleted, the message queue destroyed and the anchor block released.
void EndProgram();

// A main window that could not be created: said on stderr and in a message box,
// and the run ends with kExitNoMainWindow in ExitCode.
void ReportNoMainWindow();

// The status the process ends with for an exit code. The system hands the caller
// only the low 8 bits, so a code outside 0 to 255 (a companion library may hand
// over any) would read as another one, 256 even as success: such a code ends with
// 255.
int ExitStatusOf(LONG exitCode);
