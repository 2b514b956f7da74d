#include "bench_program.h"

#include <cstdio>
#include <cstdlib>

#include "companion_loader.h"
#include "program_resources.h"
#include "program_state.h"
#include "settings.h"

BenchProgram::BenchProgram(const char* companionDir) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  MainAnchorBlock = hab_;
  SetDefaultSettings(&ProgramSettings);
  SetCompanionDirectory(companionDir);
  PmSetMessageBoxHook([](const PmMessageBoxCall& box) {
    std::fprintf(stderr, "message box: %s\n", box.text);
    return static_cast<ULONG>(MBID_OK);
  });
  RegisterProgramResources();
}

BenchProgram::~BenchProgram() {
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}
