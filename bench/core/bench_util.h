// Shared pieces of the timing programs: a scratch program directory, a clock, a
// program run directly as an anchor, and the interleaved comparison every
// benchmark prints its verdict with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "test_env.h"

// A scratch program directory with its log directory; the program paths point
// there while it lives, and it is removed at its end.
class BenchProgramDir {
 public:
  BenchProgramDir();

 private:
  testenv::TempDir temp_;
};
// Seconds since an arbitrary start.
double Seconds();
// Seconds that awk takes to count the third 0x04-separated field of file; a
// negative value when awk cannot be run.
double AwkSeconds(const std::string& file);

// Wall-clock seconds that argv takes when run directly (no shell), with stdin from
// stdinFile (empty: /dev/null), stdout to stdoutFile (empty: /dev/null; a tool
// such as grep stops at its first match when it sees /dev/null) and stderr to
// /dev/null; a negative value when it cannot be started or does not end with 0.
double RunSeconds(const std::vector<std::string>& argv, const std::string& stdinFile = "",
                  const std::string& stdoutFile = "");

// Seconds from starting argv directly (no shell) until it writes the line `line`
// on stdout; it is then waited for. stderr goes to /dev/null unless showErrors. A
// negative value when it cannot be started, writes another line first, or does
// not end with 0.
double SecondsToLine(const std::vector<std::string>& argv, const std::string& line, bool showErrors = false);

// Prints the machine's load (its 1, 5 and 15 minute averages and its cores), for
// reading the timings of a shared machine.
void PrintMachineLoad();

// One side of a comparison: does the work once and returns the seconds it took, or
// a negative value when it could not run.
using TimedRun = std::function<double()>;

struct RoundStats {
  double min = -1.0;
  double median = -1.0;
};

struct Comparison {
  RoundStats ours;
  RoundStats anchor;
  double ratio = -1.0;  // median of ours over median of the anchor
  bool pass = false;
};

// Runs ours and the anchor in turn for rounds rounds, alternating which goes first
// so that a change in the machine's load falls on both, and prints one line:
//   NAME: ours min/median | ANCHOR min/median | ratio R (goal <= G) PASS|FAIL
// A side that could not run makes the line say so and the comparison fail.
Comparison CompareRounds(const std::string& name, const TimedRun& ours, const std::string& anchorName,
                         const TimedRun& anchor, int rounds, double goal);

// Min and median of a set of timings (both -1 when it is empty).
RoundStats StatsOf(std::vector<double> samples);
