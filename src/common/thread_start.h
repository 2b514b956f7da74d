// Starts a program thread the one way every subsystem does: DosCreateThread, started
// at once, then the regular priority class with delta 0.
#pragma once

#include "pmdos.h"

constexpr ULONG kThreadStack = 61440;

// Returns the new thread's id, 0 when it could not be created.
TID StartProgramThread(PFNTHREAD procedure, ULONG param, ULONG stack = kThreadStack);
