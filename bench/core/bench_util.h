// Shared pieces of the timing programs: a scratch program directory, a clock and
// the awk reference run.
#pragma once

#include <string>

// Creates a scratch program directory with its log directory and points the
// program paths there; returns its path.
std::string MakeBenchProgramDir();
// Removes the scratch directory.
void RemoveBenchProgramDir(const std::string& dir);
// Seconds since an arbitrary start.
double Seconds();
// Seconds that awk takes to count the third 0x04-separated field of file; a
// negative value when awk cannot be run.
double AwkSeconds(const std::string& file);
