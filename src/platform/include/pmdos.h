// Control Program calls of the system layer: threads, semaphores, files and
// directories, program search, shared memory, modules, system values.
#pragma once

#include "pmtypes.h"

// ---- Threads -------------------------------------------------------------------
typedef void (*PFNTHREAD)(ULONG);

#define CREATE_READY 0u
#define CREATE_SUSPENDED 1u
#define STACK_SPARSE 0u
#define STACK_COMMITTED 2u

// Starts a real thread running pfn(param). The stack size is kept as given (the
// layer never takes less than the platform's minimum).
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flags, ULONG cbStack);

#define PRTYS_PROCESS 0u
#define PRTYS_PROCESSTREE 1u
#define PRTYS_THREAD 2u
#define PRTYC_NOCHANGE 0u
#define PRTYC_IDLETIME 1u
#define PRTYC_REGULAR 2u
#define PRTYC_TIMECRITICAL 3u
#define PRTYC_FOREGROUNDSERVER 4u
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id);

// Ends thread tid at its next wait inside the layer (DosSleep, semaphore waits,
// message and modal waits, socket calls): the wait unwinds the thread to its
// entry, so destructors run and RAII guards release their locks.
APIRET DosKillThread(TID tid);

#define EXIT_THREAD 0u
#define EXIT_PROCESS 1u
// EXIT_THREAD unwinds the calling thread to its entry (destructors run);
// EXIT_PROCESS ends the program with the given result code.
[[noreturn]] void DosExit(ULONG action, ULONG result);

// Sleeps msec milliseconds, scaled by PM_TIME_SCALE. A kill request ends it.
APIRET DosSleep(ULONG msec);
// PM_TIME_SCALE as every wait of the layer applies it (1 unless a test sets it),
// for code that keeps one deadline across several waits of its own.
double PmTimeScale();

#define DCWW_WAIT 0u
#define DCWW_NOWAIT 1u
// Waits until thread *ptid has ended (0 in *ptid: any thread of the layer).
APIRET DosWaitThread(PTID ptid, ULONG option);

// The calling thread's id as the layer numbers threads (1 for the main thread).
TID DosQueryCurrentThreadId();

// ---- Event semaphores ----------------------------------------------------------
#define SEM_INDEFINITE_WAIT 0xFFFFFFFFu
#define SEM_IMMEDIATE_RETURN 0u
#define DC_SEM_SHARED 1u
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState);
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev);
APIRET DosCloseEventSem(HEV hev);
APIRET DosPostEventSem(HEV hev);
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
// Waits for the semaphore to be posted; the time-out is scaled by PM_TIME_SCALE.
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt);

// ---- Files and directories -----------------------------------------------------
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#define FILE_NORMAL 0x0000u
#define FILE_READONLY 0x0001u
#define FILE_HIDDEN 0x0002u
#define FILE_SYSTEM 0x0004u
#define FILE_DIRECTORY 0x0010u
#define FILE_ARCHIVED 0x0020u
#define MUST_HAVE_READONLY (FILE_READONLY << 8)
#define MUST_HAVE_HIDDEN (FILE_HIDDEN << 8)
#define MUST_HAVE_SYSTEM (FILE_SYSTEM << 8)
#define MUST_HAVE_DIRECTORY (FILE_DIRECTORY << 8)
#define MUST_HAVE_ARCHIVED (FILE_ARCHIVED << 8)

#define HDIR_SYSTEM 1u
#define HDIR_CREATE 0xFFFFFFFFu
#define FIL_STANDARD 1u

typedef struct _FDATE {
  USHORT day : 5;
  USHORT month : 4;
  USHORT year : 7;  // years since 1980
} FDATE, *PFDATE;

typedef struct _FTIME {
  USHORT twosecs : 5;
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

// Wildcards (* and ?) match without regard to case. Hidden and system files are
// dot files; they, and directories, are found only when attr asks for them.
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

#define DCPY_EXISTING 0x0001u
#define DCPY_APPEND 0x0002u
#define DCPY_FAILEAS 0x0004u
// DCPY_EXISTING replaces the target atomically (copy beside it, fsync, rename);
// DCPY_APPEND appends the source to the target.
APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG ulOptions);
// The copy that replaces a file (DCPY_EXISTING, profiles) is written beside it as
// ".NAME.XXXXXX" and its writer holds an exclusive flock on it until it is renamed
// over NAME or removed. Deletes the copies in pszDir whose NAME matches pszName (a
// DosFindFirst pattern) that a process ended in the middle left behind: those that
// nobody holds locked and that were last changed before this process started (a
// second before, to allow for the coarse clock of file times). The
// copy of a writer still at work, in this process or another, is left alone.
void PmDeleteStaleCopies(PCSZ pszDir, PCSZ pszName);
// Makes the renames, creations and deletions of entries in the directory that holds
// pszPath last through a power loss (fsync of the directory). A file's data is
// synced on its own; this is for the order of steps between two files.
void PmSyncDirectoryOf(PCSZ pszPath);
APIRET DosDelete(PCSZ pszFile);
APIRET DosForceDelete(PCSZ pszFile);
APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2);

#define SEARCH_PATH 0x0000u
#define SEARCH_CUR_DIRECTORY 0x0001u
#define SEARCH_ENVIRONMENT 0x0002u
#define SEARCH_IGNORENETERRS 0x0004u
APIRET DosSearchPath(ULONG flSearch, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

// Steps of a file write after which a process killed there leaves files that the
// next run must mend or clean. PmCrashPoint calls the installed hook with the
// step's name and the file it concerns; tests install one that ends the process at
// a chosen step. Nothing is installed outside tests; a step then costs one load.
using PmCrashPointHook = void (*)(const char* point, const char* path);
void PmSetCrashPointHook(PmCrashPointHook hook);
void PmCrashPoint(const char* point, const char* path);

// ---- Shared memory -------------------------------------------------------------
#define PAG_READ 0x0001u
#define PAG_WRITE 0x0002u
#define PAG_EXECUTE 0x0004u
#define PAG_COMMIT 0x0010u
#define OBJ_TILE 0x0040u
#define OBJ_GIVEABLE 0x0200u
#define OBJ_GETTABLE 0x0100u
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG flag);
APIRET DosFreeMem(PVOID pb);

// ---- Modules -------------------------------------------------------------------
APIRET DosLoadModule(PSZ pszObjName, ULONG cbObjName, PCSZ pszModName, PHMODULE phmod);
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET DosFreeModule(HMODULE hmod);

// ---- Sessions ------------------------------------------------------------------
#define SSF_RELATED_INDEPENDENT 0u
#define SSF_RELATED_CHILD 1u
#define SSF_FGBG_FORE 0u
#define SSF_FGBG_BACK 1u
#define SSF_TRACEOPT_NONE 0u
#define SSF_INHERTOPT_SHELL 0u
#define SSF_INHERTOPT_PARENT 1u
#define SSF_TYPE_DEFAULT 0u
#define SSF_TYPE_WINDOWABLEVIO 2u
#define SSF_TYPE_PM 3u
#define SSF_CONTROL_VISIBLE 0x0000u
#define SSF_CONTROL_INVISIBLE 0x0001u
#define SSF_CONTROL_MAXIMIZE 0x0002u
#define SSF_CONTROL_MINIMIZE 0x0004u
#define SSF_CONTROL_NOAUTOCLOSE 0x0008u
#define SSF_CONTROL_SETPOS 0x8000u

typedef struct _STARTDATA {
  USHORT Length;
  USHORT Related;
  USHORT FgBg;
  USHORT TraceOpt;
  PSZ PgmTitle;
  PSZ PgmName;
  PBYTE PgmInputs;
  PBYTE TermQ;
  PBYTE Environment;  // "NAME=value\0...\0\0", or 0 to inherit ours
  USHORT InheritOpt;
  USHORT SessionType;
  PSZ IconFile;
  ULONG PgmHandle;
  USHORT PgmControl;
  USHORT InitXPos;
  USHORT InitYPos;
  USHORT InitXSize;
  USHORT InitYSize;
  USHORT Reserved;
  PSZ ObjectBuffer;
  ULONG ObjectBuffLen;
} STARTDATA, *PSTARTDATA;

// Starts PgmName directly (never through a shell) with PgmInputs split into
// arguments as a command line is split: blanks separate, double quotes group. A
// related child is ended when this program ends. On failure ObjectBuffer receives
// the program name.
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);
