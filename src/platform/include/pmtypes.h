// Base types of the system layer: the names and widths the program's code uses.
// Handles are 32-bit; MPARAM and MRESULT are pointer-sized; texts are bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#define APIENTRY
#define EXPENTRY

typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t BOOL;
typedef uint32_t BOOL32;
typedef uint32_t APIRET;
typedef double DOUBLE;

typedef void VOID;
typedef void* PVOID;
typedef void** PPVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPOINTER;
typedef LHANDLE HINI;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HEV;
typedef LHANDLE HMODULE;
typedef LHANDLE HSWITCH;
typedef LHANDLE HDIR;
typedef LHANDLE HACCEL;
typedef LHANDLE HLIB;
typedef ULONG TID;
typedef ULONG PID;
typedef HWND* PHWND;
typedef HEV* PHEV;
typedef HDIR* PHDIR;
typedef HMODULE* PHMODULE;
typedef TID* PTID;
typedef PID* PPID;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);
typedef int (*PFN)();

// Packing and unpacking of message parameters and results.
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(void*)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void*)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((ULONG)(uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp)))
#define SHORT2FROMMP(mp) ((USHORT)((ULONG)(uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(void*)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((void*)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)((ULONG)(uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

// Return codes of Dos* calls.
#define NO_ERROR 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DRIVE 15u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_WRITE_FAULT 29u
#define ERROR_READ_FAULT 30u
#define ERROR_GEN_FAILURE 31u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_FILE_EXISTS 80u
#define ERROR_CANNOT_MAKE 82u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INTERRUPT 95u
#define ERROR_TOO_MANY_SEMAPHORES 100u
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_DISK_FULL 112u
#define ERROR_SEM_TIMEOUT 121u
#define ERROR_INVALID_NAME 123u
#define ERROR_INVALID_LEVEL 124u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_SEM_NOT_FOUND 187u
#define ERROR_ENVVAR_NOT_FOUND 203u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_DUPLICATE_NAME 285u
#define ERROR_THREAD_NOT_TERMINATED 294u
#define ERROR_TOO_MANY_POSTS 298u
#define ERROR_ALREADY_POSTED 299u
#define ERROR_ALREADY_RESET 300u
#define ERROR_SEM_BUSY 301u
#define ERROR_INVALID_PROCID 303u
#define ERROR_INVALID_PDELTA 304u
#define ERROR_INVALID_PCLASS 307u
#define ERROR_INVALID_SCOPE 308u
#define ERROR_INVALID_THREADID 309u
#define ERROR_TIMEOUT 640u
#define ERROR_SMG_START_IN_BACKGROUND 457u
#define ERROR_INVALID_ADDRESS 487u
