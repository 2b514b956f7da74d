#include "thread_start.h"

TID StartProgramThread(PFNTHREAD procedure, ULONG param, ULONG stack) {
  TID tid = 0;
  if (DosCreateThread(&tid, procedure, param, CREATE_READY | STACK_SPARSE, stack) != NO_ERROR) return 0;
  DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, tid);
  return tid;
}
