// Presentation Manager calls of the system layer: anchor blocks, message queues,
// windows, messages, controls, menus, dialogs, message boxes.
#pragma once

#include <functional>

#include "pmtypes.h"

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define WM_USER 0x1000u

// ---- Anchor blocks and message queues ------------------------------------------
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// ---- Message boxes -------------------------------------------------------------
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
// of the button pressed.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// What a message box was asked to show; tests answer boxes through the hook.
struct PmMessageBoxCall {
  HWND parent;
  HWND owner;
  const char* text;
  const char* caption;
  ULONG id;
  ULONG style;
};
using PmMessageBoxHook = std::function<ULONG(const PmMessageBoxCall&)>;
// Installs a hook that answers every message box instead of showing it; an empty
// hook restores the real boxes. Returns the hook it replaces.
PmMessageBoxHook PmSetMessageBoxHook(PmMessageBoxHook hook);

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
