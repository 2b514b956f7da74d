// Help manager of the system layer: help instances that show numbered panels of a
// help library (the layer's own text format, described in src/platform/hm/README.md)
// in a help window, and help tables that map windows and items to panels.
#pragma once

#include "pmtypes.h"

// ---- Help tables ---------------------------------------------------------------------
// A help subtable is an array of USHORT: the size of each entry in USHORTs (2 or
// more), then entries of an item id and its panel number, ended by a 0.
typedef USHORT HELPSUBTABLE;
typedef HELPSUBTABLE* PHELPSUBTABLE;

// One entry per application window (by its window id); the table ends with an
// entry whose idAppWindow is 0.
typedef struct _HELPTABLE {
  USHORT idAppWindow;
  PHELPSUBTABLE phstHelpSubTable;
  USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;

// A help table named by its resource id instead of its address.
#define PMHELPTABLEFROMID(id) ((PHELPTABLE)(uintptr_t)(0xFFFF0000u | (USHORT)(id)))

// Registers a help table of a module as a resource (the program's own module is
// NULLHANDLE); the table is copied. A later registration of the same id replaces it.
BOOL PmRegisterHelpTable(HMODULE hmod, ULONG idHelpTable, const HELPTABLE* pHelpTable);

// ---- Help instances ------------------------------------------------------------------
typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

// The size of the structure on the original 32-bit system; cb may be this or
// sizeof(HELPINIT).
#define HELPINIT_SIZE_32 44u

#define CMIC_HIDE_PANEL_ID 0x0000u
#define CMIC_SHOW_PANEL_ID 0x0001u
#define CMIC_TOGGLE_PANEL_ID 0x0002u

// Creates a help instance (a window of the layer) with the help table and library
// of *phinitHMInitStructure. Returns 0 and sets ulReturnCode to an HMERR_ value when
// the library or the table cannot be loaded.
HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
// Associates the instance with an application window (normally a frame) and so with
// its children; hwndHelpInstance 0 ends the association of hwndApp.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// The instance associated with a window or with the nearest of its parents and
// owners, or 0.
HWND WinQueryHelpInstance(HWND hwndApp);

// ---- Messages to a help instance -------------------------------------------------
#define HM_MSG_BASE 0x0220u
#define HM_DISMISS_WINDOW 0x0221u
#define HM_DISPLAY_HELP 0x0222u
#define HM_HELP_CONTENTS 0x022Bu
#define HM_ERROR 0x022Eu

// HM_DISPLAY_HELP: mp1 the panel number, mp2 HM_RESOURCEID. Returns 0 when the panel
// is shown, else an HMERR_ value (and HM_ERROR goes to the application window).
#define HM_RESOURCEID 0u
#define HM_PANELNAME 1u

// ---- Error codes (ulReturnCode, results, HM_ERROR's mp1) ----------------------------
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x00001001u
#define HMERR_INVALID_ASSOC_APP_WND 0x00001002u
#define HMERR_INVALID_ASSOC_HELP_INST 0x00001003u
#define HMERR_INVALID_DESTROY_HELP_INST 0x00001004u
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005u
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006u
#define HMERR_INVALID_QUERY_APP_WND 0x00001007u
#define HMERR_HELP_INST_CALLED_INVALID 0x00001008u
#define HMERR_HELPTABLE_UNDEFINE 0x00001009u
#define HMERR_HELP_INSTANCE_UNDEFINE 0x0000100Au
#define HMERR_HELPITEM_NOT_FOUND 0x0000100Bu
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x0000100Cu
#define HMERR_HELPSUBITEM_NOT_FOUND 0x0000100Du
#define HMERR_INVALID_INIT_STRUCTURE 0x0000100Eu
#define HMERR_OPEN_LIB_FILE 0x00002001u
#define HMERR_READ_LIB_FILE 0x00002002u
#define HMERR_LOAD_HELP_TABLE 0x00002003u
#define HMERR_RES_NOT_FOUND 0x00002004u
#define HMERR_PANELNAME_NOT_SUPPORTED 0x00002005u

// ---- Layer extras (for tests and tools) ------------------------------------------
// What the help window of an instance shows: a panel number, 0 for the contents,
// or -1 when the window is not shown.
LONG PmHelpQueryShown(HWND hwndHelpInstance);
// Activates the link with this index (from 0, in reading order) of what the help
// window shows, as a click on it would.
BOOL PmHelpFollowLink(HWND hwndHelpInstance, ULONG ulIndex);
// Writes a picture of the help window to a PNG file.
BOOL PmHelpSaveWindowImage(HWND hwndHelpInstance, PCSZ pszPngPath);
