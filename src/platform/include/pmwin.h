// Presentation Manager calls of the system layer: anchor blocks, message queues,
// windows, messages, frames, dialogs, controls, menus, accelerators, message boxes,
// pointers, the clipboard and the switch list.
#pragma once

#include <functional>

#include "pmcolors.h"
#include "pmseam.h"
#include "pmtypes.h"

// ---- Special window handles ----------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// ---- Messages --------------------------------------------------------------------
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_ENABLE 0x0004u
#define WM_SHOW 0x0005u
#define WM_MOVE 0x0006u
#define WM_SIZE 0x0007u
#define WM_ADJUSTWINDOWPOS 0x0008u
#define WM_SETWINDOWPARAMS 0x000Au
#define WM_QUERYWINDOWPARAMS 0x000Bu
#define WM_ACTIVATE 0x000Du
#define WM_SETFOCUS 0x000Fu
#define WM_COMMAND 0x0020u
#define WM_SYSCOMMAND 0x0021u
#define WM_HELP 0x0022u
#define WM_PAINT 0x0023u
#define WM_TIMER 0x0024u
#define WM_CLOSE 0x0029u
#define WM_QUIT 0x002Au
#define WM_CONTROL 0x0030u
#define WM_DRAWITEM 0x0037u
#define WM_CONTROLPOINTER 0x0038u
#define WM_INITDLG 0x003Bu
#define WM_SETICON 0x0048u
#define WM_INITMENU 0x0051u
#define WM_MENUSELECT 0x0052u
#define WM_MENUEND 0x0053u
#define WM_MOUSEMOVE 0x0070u
#define WM_BUTTON1DOWN 0x0071u
#define WM_BUTTON1UP 0x0072u
#define WM_BUTTON1DBLCLK 0x0073u
#define WM_BUTTON2DOWN 0x0074u
#define WM_BUTTON2UP 0x0075u
#define WM_BUTTON2DBLCLK 0x0076u
#define WM_CHAR 0x007Au
#define WM_BUTTON1CLICK 0x0411u
#define WM_BUTTON2CLICK 0x0413u
#define WM_USER 0x1000u

// ---- Window styles ---------------------------------------------------------------
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_MINIMIZED 0x01000000u
#define WS_MAXIMIZED 0x00800000u
// A top-level frame that the window manager keeps above other windows; dialogs
// that such a frame owns are kept above too.
#define WS_TOPMOST 0x00200000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

// Class styles.
#define CS_MOVENOTIFY 0x00000001u
#define CS_SIZEREDRAW 0x00000004u
#define CS_HITTEST 0x00000008u
#define CS_PUBLIC 0x00000010u
#define CS_FRAME 0x00000020u
#define CS_CLIPCHILDREN 0x20000000u
#define CS_CLIPSIBLINGS 0x10000000u
#define CS_PARENTCLIP 0x08000000u
#define CS_SAVEBITS 0x04000000u
#define CS_SYNCPAINT 0x02000000u

// ---- Anchor blocks and message queues --------------------------------------------
typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
HAB WinQueryAnchorBlock(HWND hwnd);

// ---- Classes and windows ---------------------------------------------------------
#define WC_FRAME ((PCSZ)0xFFFF0001u)
#define WC_BUTTON ((PCSZ)0xFFFF0003u)
#define WC_MENU ((PCSZ)0xFFFF0004u)
#define WC_STATIC ((PCSZ)0xFFFF0005u)
#define WC_ENTRYFIELD ((PCSZ)0xFFFF0006u)
#define WC_TITLEBAR ((PCSZ)0xFFFF0009u)
#define WC_MLE ((PCSZ)0xFFFF000Au)
#define WC_SPINBUTTON ((PCSZ)0xFFFF0020u)
#define WC_CONTAINER ((PCSZ)0xFFFF0025u)
#define WC_NOTEBOOK ((PCSZ)0xFFFF0028u)

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);

typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// Presentation parameters handed to WinCreateWindow: a size, then entries of an
// id, the size of the value and the value's bytes.
typedef struct _PARAM {
  ULONG id;
  ULONG cb;
  BYTE ab[1];
} PARAM, *PPARAM;
typedef struct _PRESPARAMS {
  ULONG cb;
  PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

// Window words: QWL_USER is the first window word; the others are the system's.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);

// Relations.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);

// Texts, through WM_QUERYWINDOWPARAMS and WM_SETWINDOWPARAMS.
#define WPM_TEXT 0x0001u
#define WPM_CCHTEXT 0x0008u
#define WPM_CBCTLDATA 0x0010u
#define WPM_CTLDATA 0x0020u
#define WPM_PRESPARAMS 0x0040u
typedef struct _WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowTextLength(HWND hwnd);

// ---- Messages --------------------------------------------------------------------
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// FALSE when the message taken is WM_QUIT (its hwnd tells whom it is for).
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
#define PM_REMOVE 0x0001u
#define PM_NOREMOVE 0x0000u
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Position, size and state ----------------------------------------------------
#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOREDRAW 0x0020u
#define SWP_NOADJUST 0x0040u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_EXTSTATECHANGE 0x0200u
#define SWP_MINIMIZE 0x0400u
#define SWP_MAXIMIZE 0x0800u
#define SWP_RESTORE 0x1000u
#define SWP_FOCUSACTIVATE 0x2000u
#define SWP_FOCUSDEACTIVATE 0x4000u

typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);

// ---- Frames ----------------------------------------------------------------------
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_DLGBORDER 0x00000100u
#define FCF_BORDER 0x00000200u
#define FCF_SHELLPOSITION 0x00000400u
#define FCF_TASKLIST 0x00000800u
#define FCF_NOBYTEALIGN 0x00001000u
#define FCF_NOMOVEWITHOWNER 0x00002000u
#define FCF_ICON 0x00004000u
#define FCF_ACCELTABLE 0x00008000u
#define FCF_SYSMODAL 0x00010000u
#define FCF_AUTOICON 0x40000000u
#define FCF_STANDARD 0x0000CC3Fu

// Frame styles (the low bits of a frame window's style).
#define FS_ICON 0x00000001u
#define FS_ACCELTABLE 0x00000002u
#define FS_SHELLPOSITION 0x00000004u
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u
#define FS_BORDER 0x00000100u
#define FS_SCREENALIGN 0x00000200u
#define FS_MOUSEALIGN 0x00000400u
#define FS_SIZEBORDER 0x00000800u
#define FS_AUTOICON 0x00001000u

// Frame control ids.
#define FID_SYSMENU 0x8002u
#define FID_TITLEBAR 0x8003u
#define FID_MINMAX 0x8004u
#define FID_MENU 0x8005u
#define FID_VERTSCROLL 0x8006u
#define FID_HORZSCROLL 0x8007u
#define FID_CLIENT 0x8008u

typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);

// System commands (WM_SYSCOMMAND).
#define SC_SIZE 0x8000u
#define SC_MOVE 0x8001u
#define SC_MINIMIZE 0x8002u
#define SC_MAXIMIZE 0x8003u
#define SC_CLOSE 0x8004u
#define SC_RESTORE 0x8008u

// Command sources (the low word of mp2 of WM_COMMAND).
#define CMDSRC_PUSHBUTTON 1u
#define CMDSRC_MENU 2u
#define CMDSRC_ACCELERATOR 3u
#define CMDSRC_OTHER 0u

// ---- Painting, colours, system values ---------------------------------------------
// Inside WM_PAINT: a PS on the window (hps, a PS of WinOpenWindowDC, or 0 for one
// the layer makes and WinEndPaint frees). Outside WM_PAINT the window is scheduled
// for painting and the PS draws nowhere visible.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);

// The RGB value (0xRRGGBB) of a CLR_ index; -1 for an index outside the table.
LONG PmColorIndexToRgb(LONG clr);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);

#define SYSCLR_WINDOWSTATICTEXT (-61)
#define SYSCLR_DIALOGBACKGROUND (-31)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWTEXT (-15)
#define SYSCLR_BUTTONMIDDLE (-58)
#define SYSCLR_MENU (-22)
#define SYSCLR_MENUTEXT (-16)
// The RGB value (0xRRGGBB) of a system colour.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYTITLEBAR 30
#define SV_CXDLGFRAME 33
#define SV_CYDLGFRAME 34
#define SV_CYMENU 35
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

#define WA_WARNING 0u
#define WA_NOTE 1u
#define WA_ERROR 2u
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// ---- Pointers and icons -----------------------------------------------------------
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_ICONINFORMATION 10
#define SPTR_ICONQUESTION 11
#define SPTR_ICONERROR 12
#define SPTR_ICONWARNING 13
#define SPTR_APPICON 14
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
// A pointer or icon of the module's resources (see pmres.h), 0 when it has none.
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
// An icon from an ICO or PNG file (anything Qt's image readers take); 0 on failure.
HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL fPrivate);
BOOL WinFreeFileIcon(HPOINTER hptr);
BOOL WinDestroyPointer(HPOINTER hptr);
#define DP_NORMAL 0x0000u
#define DP_HALFTONED 0x0001u
#define DP_INVERTED 0x0002u
#define DP_MINI 0x0004u
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

// ---- Window positions in the user profile ------------------------------------------
BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);

// ---- Switch list -----------------------------------------------------------------
#define MAXNAMEL 60
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  ULONG hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;
typedef struct _SWENTRY {
  HSWITCH hswitch;
  SWCNTRL swctl;
} SWENTRY, *PSWENTRY;
typedef struct _SWBLOCK {
  ULONG cswentry;
  SWENTRY aswentry[1];
} SWBLOCK, *PSWBLOCK;
#define SWL_VISIBLE 0x04u
#define SWL_INVISIBLE 0x01u
#define SWL_JUMPABLE 0x02u
// With no buffer (or a size of 0) returns the number of entries; otherwise fills
// as many entries as fit and returns that number.
ULONG WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG usDataLength);
BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);

// ---- Dialogs ---------------------------------------------------------------------
#define DID_OK 1u
#define DID_CANCEL 2u
#define DID_ERROR 0xFFFFu

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
// Dialog units of the layer's dialog font, in pixels.
LONG PmDialogUnitsToPixelsX(LONG units);
LONG PmDialogUnitsToPixelsY(LONG units);

// ---- Presentation parameters -----------------------------------------------------
#define PP_FOREGROUNDCOLOR 1u
#define PP_BACKGROUNDCOLOR 3u
#define PP_BORDERCOLOR 11u
#define PP_FONTNAMESIZE 15u
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);

// ---- Buttons ---------------------------------------------------------------------
#define BS_PUSHBUTTON 0u
#define BS_CHECKBOX 1u
#define BS_AUTOCHECKBOX 2u
#define BS_RADIOBUTTON 3u
#define BS_AUTORADIOBUTTON 4u
#define BS_3STATE 5u
#define BS_AUTO3STATE 6u
#define BS_USERBUTTON 7u
#define BS_PRIMARYSTYLES 0x000Fu
#define BS_TEXT 0x0010u
#define BS_MINIICON 0x0020u
#define BS_BITMAP 0x0040u
#define BS_ICON 0x0080u
#define BS_HELP 0x0100u
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u
#define BS_NOPOINTERFOCUS 0x0800u
#define BS_NOBORDER 0x1000u
#define BS_NOCURSORSELECT 0x2000u
#define BS_AUTOSIZE 0x4000u

typedef struct _BTNCDATA {
  USHORT cb;
  USHORT fsCheckState;
  USHORT fsHiliteState;
  LHANDLE hImage;
} BTNCDATA, *PBTNCDATA;

#define BM_CLICK 0x0120u
#define BM_QUERYCHECKINDEX 0x0121u
#define BM_QUERYHILITE 0x0122u
#define BM_SETHILITE 0x0123u
#define BM_QUERYCHECK 0x0124u
#define BM_SETCHECK 0x0125u
#define BM_SETDEFAULT 0x0126u
#define BN_CLICKED 1u
#define BN_DBLCLICKED 2u
#define BN_PAINT 3u

// ---- Static controls -------------------------------------------------------------
#define SS_TEXT 0x0001u
#define SS_GROUPBOX 0x0002u
#define SS_ICON 0x0003u
#define SS_BITMAP 0x0004u
#define SS_FGNDRECT 0x0005u
#define SS_HALFTONERECT 0x0006u
#define SS_BKGNDRECT 0x0007u
#define SS_FGNDFRAME 0x0008u
#define SS_HALFTONEFRAME 0x0009u
#define SS_BKGNDFRAME 0x000Au
#define SS_AUTOSIZE 0x0040u
#define DT_LEFT 0x0000u
#define DT_QUERYEXTENT 0x0002u
#define DT_UNDERSCORE 0x0010u
#define DT_STRIKEOUT 0x0020u
#define DT_TEXTATTRS 0x0040u
#define DT_EXTERNALLEADING 0x0080u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_HALFTONE 0x1000u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u
#define DT_ERASERECT 0x8000u
#define SM_SETHANDLE 0x0100u
#define SM_QUERYHANDLE 0x0101u

// ---- Entry fields ----------------------------------------------------------------
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_AUTOSCROLL 0x0004u
#define ES_MARGIN 0x0008u
#define ES_AUTOTAB 0x0010u
#define ES_READONLY 0x0020u
#define ES_COMMAND 0x0040u
#define ES_UNREADABLE 0x0080u
#define ES_AUTOSIZE 0x0200u
#define EM_QUERYCHANGED 0x0140u
#define EM_QUERYSEL 0x0141u
#define EM_SETSEL 0x0142u
#define EM_SETTEXTLIMIT 0x0143u
#define EM_CUT 0x0144u
#define EM_COPY 0x0145u
#define EM_CLEAR 0x0146u
#define EM_PASTE 0x0147u
#define EM_QUERYREADONLY 0x014Au
#define EM_SETREADONLY 0x014Bu
#define EN_SETFOCUS 0x0001u
#define EN_KILLFOCUS 0x0002u
#define EN_CHANGE 0x0004u
#define EN_SCROLL 0x0008u
#define EN_MEMERROR 0x0010u
#define EN_OVERFLOW 0x0020u

// ---- Multi-line entry fields -----------------------------------------------------
#define MLS_WORDWRAP 0x0001u
#define MLS_BORDER 0x0002u
#define MLS_VSCROLL 0x0004u
#define MLS_HSCROLL 0x0008u
#define MLS_READONLY 0x0010u
#define MLS_IGNORETAB 0x0020u
#define MLM_SETTEXTLIMIT 0x01B0u
#define MLM_QUERYTEXTLIMIT 0x01B1u
#define MLM_SETREADONLY 0x01B8u
#define MLM_QUERYREADONLY 0x01B9u
#define MLM_QUERYTEXTLENGTH 0x01BBu
#define MLM_SETSEL 0x01C1u
#define MLM_QUERYSEL 0x01C2u
#define MLM_INSERT 0x01C3u
#define MLM_DELETE 0x01C4u
#define MLM_RESETUNDO 0x01CAu
#define MLN_CHANGE 0x0007u

// ---- Menus -----------------------------------------------------------------------
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

#define MIS_TEXT 0x0001u
#define MIS_BITMAP 0x0002u
#define MIS_SEPARATOR 0x0004u
#define MIS_OWNERDRAW 0x0008u
#define MIS_SUBMENU 0x0010u
#define MIS_MULTMENU 0x0020u
#define MIS_SYSCOMMAND 0x0040u
#define MIS_HELP 0x0080u
#define MIS_STATIC 0x0100u
#define MIS_BUTTONSEPARATOR 0x0200u
#define MIS_BREAK 0x0400u
#define MIS_BREAKSEPARATOR 0x0800u

#define MIA_NODISMISS 0x0020u
#define MIA_FRAMED 0x1000u
#define MIA_CHECKED 0x2000u
#define MIA_DISABLED 0x4000u
#define MIA_HILITED 0x8000u

typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM, *PMENUITEM;

#define MM_INSERTITEM 0x0180u
#define MM_DELETEITEM 0x0181u
#define MM_QUERYITEM 0x0182u
#define MM_SETITEM 0x0183u
#define MM_QUERYITEMCOUNT 0x0184u
#define MM_STARTMENUMODE 0x0185u
#define MM_ENDMENUMODE 0x0186u
#define MM_REMOVEITEM 0x0188u
#define MM_SELECTITEM 0x0189u
#define MM_QUERYSELITEMID 0x018Au
#define MM_QUERYITEMTEXT 0x018Bu
#define MM_QUERYITEMTEXTLENGTH 0x018Cu
#define MM_SETITEMHANDLE 0x018Du
#define MM_SETITEMTEXT 0x018Eu
#define MM_ITEMPOSITIONFROMID 0x018Fu
#define MM_ITEMIDFROMPOSITION 0x0190u
#define MM_QUERYITEMATTR 0x0191u
#define MM_SETITEMATTR 0x0192u
#define MM_ISITEMVALID 0x0193u

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);

#define PU_POSITIONONITEM 0x0001u
#define PU_HCONSTRAIN 0x0002u
#define PU_VCONSTRAIN 0x0004u
#define PU_NONE 0x0000u
#define PU_MOUSEBUTTON1DOWN 0x0008u
#define PU_MOUSEBUTTON2DOWN 0x0010u
#define PU_MOUSEBUTTON3DOWN 0x0018u
#define PU_SELECTITEM 0x0020u
#define PU_MOUSEBUTTON1 0x0040u
#define PU_MOUSEBUTTON2 0x0080u
#define PU_MOUSEBUTTON3 0x0100u
#define PU_KEYBOARD 0x0200u
// Shows hwndMenu as a popup at (x, y) in hwndParent's coordinates; the chosen item
// arrives as WM_COMMAND (posted) at hwndOwner. Returns when the menu closes.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs);
// Tests choose popup menu items through the hook: it returns the id the user
// chooses, or 0 to dismiss the menu. An empty hook restores the real menus.
using PmPopupMenuHook = std::function<LONG(HWND hwndMenu)>;
PmPopupMenuHook PmSetPopupMenuHook(PmPopupMenuHook hook);

// ---- Keyboard and accelerators ---------------------------------------------------
#define KC_NONE 0x0000u
#define KC_CHAR 0x0001u
#define KC_VIRTUALKEY 0x0002u
#define KC_SCANCODE 0x0004u
#define KC_SHIFT 0x0008u
#define KC_CTRL 0x0010u
#define KC_ALT 0x0020u
#define KC_KEYUP 0x0040u
#define KC_PREVDOWN 0x0080u
#define KC_LONEKEY 0x0100u
#define KC_DEADKEY 0x0200u
#define KC_COMPOSITE 0x0400u
#define KC_INVALIDCOMP 0x0800u

#define VK_BUTTON1 0x01u
#define VK_BUTTON2 0x02u
#define VK_BUTTON3 0x03u
#define VK_BREAK 0x04u
#define VK_BACKSPACE 0x05u
#define VK_TAB 0x06u
#define VK_BACKTAB 0x07u
#define VK_NEWLINE 0x08u
#define VK_SHIFT 0x09u
#define VK_CTRL 0x0Au
#define VK_ALT 0x0Bu
#define VK_ALTGRAF 0x0Cu
#define VK_PAUSE 0x0Du
#define VK_CAPSLOCK 0x0Eu
#define VK_ESC 0x0Fu
#define VK_SPACE 0x10u
#define VK_PAGEUP 0x11u
#define VK_PAGEDOWN 0x12u
#define VK_END 0x13u
#define VK_HOME 0x14u
#define VK_LEFT 0x15u
#define VK_UP 0x16u
#define VK_RIGHT 0x17u
#define VK_DOWN 0x18u
#define VK_PRINTSCRN 0x19u
#define VK_INSERT 0x1Au
#define VK_DELETE 0x1Bu
#define VK_SCRLLOCK 0x1Cu
#define VK_NUMLOCK 0x1Du
#define VK_ENTER 0x1Eu
#define VK_SYSRQ 0x1Fu
#define VK_F1 0x20u
#define VK_F2 0x21u
#define VK_F3 0x22u
#define VK_F4 0x23u
#define VK_F5 0x24u
#define VK_F6 0x25u
#define VK_F7 0x26u
#define VK_F8 0x27u
#define VK_F9 0x28u
#define VK_F10 0x29u
#define VK_F11 0x2Au
#define VK_F12 0x2Bu

// The state of a key: bit 0x8000 while it is down.
LONG WinGetKeyState(HWND hwndDesktop, LONG vkey);

#define AF_CHAR 0x0001u
#define AF_VIRTUALKEY 0x0002u
#define AF_SCANCODE 0x0004u
#define AF_SHIFT 0x0008u
#define AF_CONTROL 0x0010u
#define AF_ALT 0x0020u
#define AF_LONEKEY 0x0040u
#define AF_SYSCOMMAND 0x0100u
#define AF_HELP 0x0200u

typedef struct _ACCEL {
  USHORT fs;
  USHORT key;
  USHORT cmd;
} ACCEL, *PACCEL;

// A key as the user types it on the focus window hwnd: accelerator tables first,
// then WM_CHAR to hwnd. fs holds KC_ flags, ch the character, vk the virtual key.
BOOL PmSimulateKey(HWND hwnd, ULONG fs, USHORT ch, USHORT vk);

HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
// Builds a table from `count` entries.
HACCEL PmCreateAccelTable(const ACCEL* entries, ULONG count);
BOOL WinDestroyAccelTable(HACCEL haccel);
// hwndFrame 0 sets the table of the calling thread's queue.
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
// Turns a WM_CHAR in *pqmsg into WM_COMMAND / WM_SYSCOMMAND / WM_HELP for hwnd when
// the table has the key; TRUE when it did.
BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

// ---- Message boxes ---------------------------------------------------------------
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_ENTERCANCEL 0x0008u

#define MB_NOICON 0x0000u
#define MB_CUANOTIFICATION 0x0000u
#define MB_ICONQUESTION 0x0010u
#define MB_ICONEXCLAMATION 0x0020u
#define MB_CUAWARNING 0x0020u
#define MB_ICONASTERISK 0x0030u
#define MB_ICONHAND 0x0040u
#define MB_CUACRITICAL 0x0040u
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND

#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_HELP 0x2000u
#define MB_MOVEABLE 0x4000u

#define MBID_OK 1u
#define MBID_CANCEL 2u
#define MBID_ABORT 3u
#define MBID_RETRY 4u
#define MBID_IGNORE 5u
#define MBID_YES 6u
#define MBID_NO 7u
#define MBID_HELP 8u
#define MBID_ENTER 9u
#define MBID_ERROR 0xFFFFu

// Shows a modal message box on the calling thread's behalf and returns the MBID_
// of the button pressed. From another thread the box is shown by the main thread
// while the caller waits.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// Tests answer boxes through the hook of pmseam.h (PmSetMessageBoxHook).

// ---- Pictures of windows (tools and tests) -----------------------------------------
// Saves a picture of a window with its children as a PNG file. A top-level frame
// with a title bar gets the caption bar a window manager draws above it.
BOOL PmSaveWindowImage(HWND hwnd, PCSZ pszPngPath);
// A GPI bitmap holding the picture of a window with its children, one pel per pixel
// of the screen (twice the window's size at a scale factor of 2); `size` receives
// its width and height. Select it into a memory PS to read it with GpiQueryPel;
// delete it with GpiDeleteBitmap. 0 when the window has no picture.
HBITMAP PmGrabWindowBitmap(HWND hwnd, PSIZEL size);
// Saves a picture of a menu window as its popup menu shows it.
BOOL PmSavePopupMenuImage(HWND hwndMenu, PCSZ pszPngPath);
// Saves a picture of the message box WinMessageBox would show for these values.
BOOL PmSaveMessageBoxImage(HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG flStyle, PCSZ pszPngPath);

// ---- Tracking rectangles ---------------------------------------------------------
#define TF_LEFT 0x0001u
#define TF_TOP 0x0002u
#define TF_RIGHT 0x0004u
#define TF_BOTTOM 0x0008u
#define TF_MOVE 0x000Fu
#define TF_SETPOINTERPOS 0x0010u
#define TF_GRID 0x0020u
#define TF_STANDARD 0x0040u
#define TF_ALLINBOUNDARY 0x0080u
#define TF_VALIDATETRACKRECT 0x0100u
#define TF_PARTINBOUNDARY 0x0200u

typedef struct _TRACKINFO {
  LONG cxBorder;
  LONG cyBorder;
  LONG cxGrid;
  LONG cyGrid;
  LONG cxKeyboard;
  LONG cyKeyboard;
  RECTL rclTrack;
  RECTL rclBoundary;
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs;
} TRACKINFO, *PTRACKINFO;
// Lets the user move (or size) ti->rclTrack with the mouse or the arrow keys, in
// hwnd's coordinates; TRUE with the final rectangle, FALSE when cancelled (Esc).
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);
// Tests answer tracking through the hook: it moves pti->rclTrack as the user
// would and returns TRUE, or FALSE for a cancelled tracking.
using PmTrackRectHook = std::function<BOOL(HWND hwnd, PTRACKINFO pti)>;
PmTrackRectHook PmSetTrackRectHook(PmTrackRectHook hook);

// ---- File dialog -----------------------------------------------------------------
#define FDS_CENTER 0x00000001u
#define FDS_CUSTOM 0x00000002u
#define FDS_FILTERUNION 0x00000004u
#define FDS_HELPBUTTON 0x00000008u
#define FDS_APPLYBUTTON 0x00000010u
#define FDS_PRELOAD_VOLINFO 0x00000020u
#define FDS_MODELESS 0x00000040u
#define FDS_INCLUDE_EAS 0x00000080u
#define FDS_OPEN_DIALOG 0x00000100u
#define FDS_SAVEAS_DIALOG 0x00000200u
#define FDS_MULTIPLESEL 0x00000400u
#define FDS_ENABLEFILELB 0x00000800u

typedef PSZ APSZ[1];
typedef APSZ* PAPSZ;
typedef struct _FILEDLG {
  ULONG cbSize;
  ULONG fl;
  ULONG ulUser;
  LONG lReturn;
  LONG lSRC;
  PSZ pszTitle;
  PSZ pszOKButton;
  PFNWP pfnDlgProc;
  PSZ pszIType;
  PAPSZ papszITypeList;
  PSZ pszIDrive;
  PAPSZ papszIDriveList;
  HMODULE hMod;
  CHAR szFullFile[260];
  PAPSZ papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;
  SHORT x;
  SHORT y;
  SHORT sEAType;
} FILEDLG, *PFILEDLG;
// Shows the standard open (or save) dialog modally; the chosen file's full name is
// left in szFullFile and lReturn is DID_OK, or DID_CANCEL. Returns a nonzero handle
// when the dialog ran.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
// Tests answer file dialogs through the hook: it fills pfild as the user would and
// returns TRUE when the dialog ran.
using PmFileDlgHook = std::function<BOOL(PFILEDLG pfild)>;
PmFileDlgHook PmSetFileDlgHook(PmFileDlgHook hook);

// ---- Clipboard -------------------------------------------------------------------
#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CFI_POINTER 0x0400u
#define CFI_HANDLE 0x0200u
BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
// Clipboard data are pointer-sized here (addresses do not fit 32 bits).
typedef uintptr_t ULONG_PTR;
// CF_TEXT: ulData points to a NUL-terminated text, which the clipboard copies.
BOOL WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo);
// CF_TEXT: the address of the layer's copy of the text, valid until the clipboard
// is next emptied, set or closed; 0 when there is no text.
ULONG_PTR WinQueryClipbrdData(HAB hab, ULONG fmt);

// ==== Container control (WC_CONTAINER): details view ==============================
// Records and column descriptions are plain structs that the caller allocates
// through the container (CM_ALLOCRECORD, CM_ALLOCDETAILFIELDINFO) and may extend
// with bytes of its own after the header.

// Container styles (low word of the window style).
#define CCS_EXTENDSEL 0x00000001u
#define CCS_MULTIPLESEL 0x00000002u
#define CCS_SINGLESEL 0x00000004u
#define CCS_AUTOPOSITION 0x00000008u
#define CCS_VERIFYPOINTERS 0x00000010u
#define CCS_READONLY 0x00000020u

// Record attributes (flRecordAttr) and emphasis kinds.
#define CRA_SELECTED 0x00000001u
#define CRA_TARGET 0x00000002u
#define CRA_CURSORED 0x00000004u
#define CRA_INUSE 0x00000008u
#define CRA_FILTERED 0x00000010u
#define CRA_RECORDREADONLY 0x00000040u
#define CRA_SOURCE 0x00004000u

// Views and window attributes (CNRINFO.flWindowAttr).
#define CV_TEXT 0x00000001u
#define CV_NAME 0x00000002u
#define CV_ICON 0x00000004u
#define CV_DETAIL 0x00000008u
#define CV_FLOW 0x00000010u
#define CV_MINI 0x00000020u
#define CV_TREE 0x00000040u
#define CA_CONTAINERTITLE 0x00000200u
#define CA_TITLESEPARATOR 0x00000400u
#define CA_OWNERDRAW 0x00004000u
#define CA_DETAILSVIEWTITLES 0x00008000u
#define CA_DRAWBITMAP 0x00020000u
#define CA_DRAWICON 0x00040000u

// Column data and title attributes (FIELDINFO.flData, flTitle).
#define CFA_LEFT 0x00000001u
#define CFA_RIGHT 0x00000002u
#define CFA_CENTER 0x00000004u
#define CFA_TOP 0x00000008u
#define CFA_VCENTER 0x00000010u
#define CFA_BOTTOM 0x00000020u
#define CFA_INVISIBLE 0x00000040u
#define CFA_BITMAPORICON 0x00000100u
#define CFA_SEPARATOR 0x00000200u
#define CFA_HORZSEPARATOR 0x00000400u
#define CFA_STRING 0x00000800u
#define CFA_OWNER 0x00001000u
#define CFA_FIREADONLY 0x00008000u
#define CFA_FITITLEREADONLY 0x00010000u
#define CFA_ULONG 0x00020000u

// Attribute values (CMA_*); each message takes its own group.
// Positions and orders: CM_QUERYRECORD, CM_INSERTRECORD, CM_SEARCHSTRING,
// CM_QUERYRECORDEMPHASIS, CM_INSERTDETAILFIELDINFO, CM_SCROLLWINDOW.
#define CMA_TOP 0x0001u
#define CMA_BOTTOM 0x0002u
#define CMA_FIRST 0x0010u
#define CMA_LAST 0x0020u
#define CMA_END 0x0040u
#define CMA_PREV 0x0080u
#define CMA_NEXT 0x0100u
#define CMA_HORIZONTAL 0x0200u
#define CMA_VERTICAL 0x0400u
#define CMA_ICON 0x0800u
#define CMA_TEXT 0x1000u
// CM_QUERYRECORD: the order walked.
#define CMA_ITEMORDER 0x0001u
#define CMA_WINDOW 0x0002u
#define CMA_WORKSPACE 0x0004u
#define CMA_ZORDER 0x0008u
// CM_REMOVERECORD, CM_REMOVEDETAILFIELDINFO, CM_INVALIDATERECORD.
#define CMA_FREE 0x0001u
#define CMA_INVALIDATE 0x0002u
#define CMA_TEXTCHANGED 0x0004u
// CM_SETCNRINFO: which fields of CNRINFO apply.
#define CMA_CNRTITLE 0x0001u
#define CMA_DELTA 0x0002u
#define CMA_FLWINDOWATTR 0x0004u
#define CMA_LINESPACING 0x0008u
#define CMA_PFIELDINFOLAST 0x0010u
#define CMA_PSORTRECORD 0x0020u
#define CMA_PTLORIGIN 0x0040u
#define CMA_SLBITMAPORICON 0x0080u
#define CMA_XVERTSPLITBAR 0x0100u

// Z-order of inserted records.
#define CMZ_TOP 0x0001u
#define CMZ_BOTTOM 0x0002u

// Container messages.
#define CM_ALLOCDETAILFIELDINFO 0x0330u
#define CM_ALLOCRECORD 0x0331u
#define CM_ARRANGE 0x0332u
#define CM_ERASERECORD 0x0333u
#define CM_FILTER 0x0334u
#define CM_FREEDETAILFIELDINFO 0x0335u
#define CM_FREERECORD 0x0336u
#define CM_HORZSCROLLSPLITWINDOW 0x0337u
#define CM_INSERTDETAILFIELDINFO 0x0338u
#define CM_INSERTRECORD 0x0339u
#define CM_INVALIDATEDETAILFIELDINFO 0x033Au
#define CM_INVALIDATERECORD 0x033Bu
#define CM_PAINTBACKGROUND 0x033Cu
#define CM_QUERYCNRINFO 0x033Du
#define CM_QUERYDETAILFIELDINFO 0x033Eu
#define CM_QUERYDRAGIMAGE 0x033Fu
#define CM_QUERYRECORD 0x0340u
#define CM_QUERYRECORDEMPHASIS 0x0341u
#define CM_QUERYRECORDFROMRECT 0x0342u
#define CM_QUERYRECORDRECT 0x0343u
#define CM_QUERYVIEWPORTRECT 0x0344u
#define CM_REMOVEDETAILFIELDINFO 0x0345u
#define CM_REMOVERECORD 0x0346u
#define CM_SCROLLWINDOW 0x0347u
#define CM_SEARCHSTRING 0x0348u
#define CM_SETCNRINFO 0x0349u
#define CM_SETRECORDEMPHASIS 0x034Au
#define CM_SORTRECORD 0x034Bu

// Notification codes of WM_CONTROL from a container (second short of mp1).
#define CN_DRAGOVER 3u
#define CN_DROP 4u
#define CN_ENTER 6u
#define CN_INITDRAG 7u
#define CN_EMPHASIS 8u
#define CN_CONTEXTMENU 19u

typedef struct _TREEITEMDESC TREEITEMDESC, *PTREEITEMDESC;

typedef struct _RECORDCORE {
  ULONG cb;                           // size of this header
  ULONG flRecordAttr;                 // CRA_* attributes
  POINTL ptlIcon;                     // position in icon view
  struct _RECORDCORE* preccNextRecord;  // chain of CM_ALLOCRECORD and CM_INSERTRECORD
  PSZ pszIcon;
  HPOINTER hptrIcon;
  HPOINTER hptrMiniIcon;
  HBITMAP hbmBitmap;
  HBITMAP hbmMiniBitmap;
  PTREEITEMDESC pTreeItemDesc;
  PSZ pszText;
  PSZ pszName;
  PSZ pszTree;
} RECORDCORE, *PRECORDCORE;

typedef struct _FIELDINFO {
  ULONG cb;
  ULONG flData;    // CFA_* of the cells
  ULONG flTitle;   // CFA_* of the column title
  PVOID pTitleData;  // the title text (CFA_STRING), "\n" starts a second line
  ULONG offStruct;   // offset of the shown value from the start of the record
  PVOID pUserData;
  struct _FIELDINFO* pNextFieldInfo;
  ULONG cxWidth;  // 0: as wide as the widest cell
} FIELDINFO, *PFIELDINFO;

typedef struct _FIELDINFOINSERT {
  ULONG cb;
  PFIELDINFO pFieldInfoOrder;  // a column to insert after, or (PFIELDINFO)CMA_FIRST / CMA_END
  ULONG fInvalidateFieldInfo;
  ULONG cFieldInfoInsert;
} FIELDINFOINSERT, *PFIELDINFOINSERT;

typedef struct _RECORDINSERT {
  ULONG cb;
  PRECORDCORE pRecordOrder;  // a record to insert after, or (PRECORDCORE)CMA_FIRST / CMA_END
  PRECORDCORE pRecordParent;
  ULONG fInvalidateRecord;
  ULONG zOrder;
  ULONG cRecordsInsert;
} RECORDINSERT, *PRECORDINSERT;

typedef struct _CNRINFO {
  ULONG cb;
  PVOID pSortRecord;
  PFIELDINFO pFieldInfoLast;  // last column of the left pane of the split details view
  PFIELDINFO pFieldInfoObject;
  PSZ pszCnrTitle;
  ULONG flWindowAttr;  // CV_* | CA_*
  POINTL ptlOrigin;
  ULONG cDelta;
  ULONG cRecords;
  SIZEL slBitmapOrIcon;
  SIZEL slTreeBitmapOrIcon;
  HBITMAP hbmExpanded;
  HBITMAP hbmCollapsed;
  HPOINTER hptrExpanded;
  HPOINTER hptrCollapsed;
  LONG cyLineSpacing;
  LONG cxTreeIndent;
  LONG cxTreeLine;
  ULONG cFields;
  LONG xVertSplitbar;  // split bar position, pixels from the container's left edge
} CNRINFO, *PCNRINFO;

typedef struct _SEARCHSTRING {
  ULONG cb;
  PSZ pszSearch;
  ULONG fsPrefix;         // TRUE: the text must begin with pszSearch
  ULONG fsCaseSensitive;  // FALSE: letters compare without regard to case
  ULONG usView;           // CV_*
} SEARCHSTRING, *PSEARCHSTRING;

typedef struct _QUERYRECORDRECT {
  ULONG cb;
  PRECORDCORE pRecord;
  ULONG fRightSplitWindow;  // TRUE: the right pane of the details view
  ULONG fsExtent;           // CMA_ICON | CMA_TEXT
} QUERYRECORDRECT, *PQUERYRECORDRECT;

// CN_ENTER: Enter or a double click on a record (pRecord 0 on empty space).
typedef struct _NOTIFYRECORDENTER {
  HWND hwndCnr;
  ULONG fKey;  // TRUE when the Enter key, FALSE when the mouse
  PRECORDCORE pRecord;
} NOTIFYRECORDENTER, *PNOTIFYRECORDENTER;

// CN_INITDRAG: a drag begins over pRecord (0 on empty space) at x, y.
typedef struct _CNRDRAGINIT {
  HWND hwndCnr;
  PRECORDCORE pRecord;
  LONG x;
  LONG y;
  LONG cx;
  LONG cy;
} CNRDRAGINIT, *PCNRDRAGINIT;

// CN_DRAGOVER and CN_DROP: a drag of this program over pRecord (0 on empty space).
// The owner answers CN_DRAGOVER with MRFROM2SHORT(DOR_*, DO_COPY or DO_MOVE); only
// a drop it answered DOR_DROP for reaches it as CN_DROP. pDragInfo->usOperation
// is what the drag offers: DO_COPY, DO_MOVE or DO_DEFAULT.
typedef struct _CNRDRAGINFO {
  struct _DRAGINFO* pDragInfo;
  PRECORDCORE pRecord;
} CNRDRAGINFO, *PCNRDRAGINFO;
#define DOR_NODROP 0u     // not here, try elsewhere
#define DOR_DROP 1u       // a drop here is taken
#define DOR_NODROPOP 2u   // not with this operation
#define DOR_NEVERDROP 3u  // nowhere in this window

// WM_DRAWITEM from a container: hItem of the OWNERITEM points to this.
typedef struct _CNRDRAWITEMINFO {
  PRECORDCORE pRecord;
  PFIELDINFO pFieldInfo;
} CNRDRAWITEMINFO, *PCNRDRAWITEMINFO;

// The comparison of CM_SORTRECORD: negative, zero or positive for before, equal, after.
typedef SHORT (*PFNCNRSORT)(PRECORDCORE p1, PRECORDCORE p2, PVOID pStorage);

// The draw-item information of WM_DRAWITEM (mp2). From a container, idItem is 0
// for a cell of the details view and hItem points to a CNRDRAWITEMINFO; rclItem is
// the cell in the coordinates of the presentation space hps.
typedef struct _OWNERITEM {
  HWND hwnd;
  HPS hps;
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;
  LONG idItem;
  uintptr_t hItem;
} OWNERITEM, *POWNERITEM;

// ==== Notebook control (WC_NOTEBOOK) ================================================

// Notebook styles.
#define BKS_BACKPAGESBR 0x00000001u
#define BKS_MAJORTABRIGHT 0x00000040u
#define BKS_MAJORTABLEFT 0x00000080u
#define BKS_MAJORTABTOP 0x00000100u
#define BKS_MAJORTABBOTTOM 0x00000200u
#define BKS_SQUARETABS 0x00000000u
#define BKS_ROUNDEDTABS 0x00000400u
#define BKS_SPIRALBIND 0x00000000u
#define BKS_SOLIDBIND 0x00000800u
#define BKS_STATUSTEXTLEFT 0x00000000u
#define BKS_STATUSTEXTRIGHT 0x00001000u
#define BKS_STATUSTEXTCENTER 0x00002000u

// Page styles and orders of BKM_INSERTPAGE and BKM_QUERYPAGEID.
#define BKA_STATUSTEXTON 0x0001u
#define BKA_LAST 0x0002u
#define BKA_FIRST 0x0004u
#define BKA_NEXT 0x0008u
#define BKA_PREV 0x0010u
#define BKA_TOP 0x0020u
#define BKA_MAJOR 0x0040u
#define BKA_MINOR 0x0080u
#define BKA_AUTOPAGESIZE 0x0100u
#define BKA_END 0x0200u
// BKM_DELETEPAGE.
#define BKA_SINGLE 0x0001u
#define BKA_ALL 0x0002u
#define BKA_TAB 0x0004u
// BKM_SETDIMENSIONS.
#define BKA_MAJORTAB 0x0001u
#define BKA_MINORTAB 0x0002u
#define BKA_PAGEBUTTON 0x0004u
// BKM_SETNOTEBOOKCOLORS: which colour; the ...INDEX ones take a CLR_ index.
#define BKA_BACKGROUNDPAGECOLORINDEX 0x0001u
#define BKA_BACKGROUNDPAGECOLOR 0x0002u
#define BKA_BACKGROUNDMAJORCOLORINDEX 0x0003u
#define BKA_BACKGROUNDMAJORCOLOR 0x0004u
#define BKA_BACKGROUNDMINORCOLORINDEX 0x0005u
#define BKA_BACKGROUNDMINORCOLOR 0x0006u
#define BKA_FOREGROUNDMAJORCOLORINDEX 0x0007u
#define BKA_FOREGROUNDMAJORCOLOR 0x0008u
#define BKA_FOREGROUNDMINORCOLORINDEX 0x0009u
#define BKA_FOREGROUNDMINORCOLOR 0x000Au

#define BOOKERR_INVALID_PARAMETERS 0xFFFFFFFFu

// Notebook messages.
#define BKM_CALCPAGERECT 0x0353u
#define BKM_DELETEPAGE 0x0354u
#define BKM_INSERTPAGE 0x0355u
#define BKM_INVALIDATETABS 0x0356u
#define BKM_TURNTOPAGE 0x0357u
#define BKM_QUERYPAGECOUNT 0x0358u
#define BKM_QUERYPAGEID 0x0359u
#define BKM_QUERYPAGEDATA 0x035Au
#define BKM_QUERYPAGEWINDOWHWND 0x035Bu
#define BKM_QUERYTABBITMAP 0x035Cu
#define BKM_QUERYTABTEXT 0x035Du
#define BKM_SETDIMENSIONS 0x035Eu
#define BKM_SETPAGEDATA 0x035Fu
#define BKM_SETPAGEWINDOWHWND 0x0360u
#define BKM_SETSTATUSLINETEXT 0x0361u
#define BKM_SETTABBITMAP 0x0362u
#define BKM_SETTABTEXT 0x0363u
#define BKM_SETNOTEBOOKCOLORS 0x0364u
#define BKM_QUERYPAGESTYLE 0x0365u
#define BKM_QUERYSTATUSLINETEXT 0x0366u

// BKM_QUERYTABTEXT and BKM_QUERYSTATUSLINETEXT copy into this buffer.
typedef struct _BOOKTEXT {
  PSZ pString;
  ULONG textLen;
} BOOKTEXT, *PBOOKTEXT;

// ==== Spin button control (WC_SPINBUTTON) ============================================

#define SPBS_ALLCHARACTERS 0x00000000u
#define SPBS_NUMERICONLY 0x00000001u
#define SPBS_READONLY 0x00000002u
#define SPBS_JUSTLEFT 0x00000008u
#define SPBS_JUSTRIGHT 0x00000004u
#define SPBS_JUSTCENTER 0x0000000Cu
#define SPBS_MASTER 0x00000010u
#define SPBS_SERVANT 0x00000000u
#define SPBS_NOBORDER 0x00000020u
#define SPBS_FASTSPIN 0x00000100u

// SPBM_QUERYVALUE: whether typed text updates the current value.
#define SPBQ_UPDATEIFVALID 0u
#define SPBQ_ALWAYSUPDATE 1u
#define SPBQ_DONOTUPDATE 3u

#define SPBM_OVERRIDESETLIMITS 0x0200u
#define SPBM_QUERYLIMITS 0x0201u
#define SPBM_SETTEXTLIMIT 0x0202u
#define SPBM_SPINUP 0x0203u
#define SPBM_SPINDOWN 0x0204u
#define SPBM_QUERYVALUE 0x0205u
#define SPBM_SETARRAY 0x0206u
#define SPBM_SETLIMITS 0x0207u
#define SPBM_SETCURRENTVALUE 0x0208u
#define SPBM_SETMASTER 0x0209u

// ---- Alarms ----------------------------------------------------------------------
// Tests observe alarms through the hook: it gets each WinAlarm's type instead of a
// sound. An empty hook restores the sound. Returns the hook it replaces.
using PmAlarmHook = std::function<void(ULONG rgfType)>;
PmAlarmHook PmSetAlarmHook(PmAlarmHook hook);
