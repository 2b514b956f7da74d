// The properties notebook, dialog 330, and its six page dialogs.
#pragma once

#include "pmwin.h"

#define IDD_PROPERTIES 330
#define IDC_NOTEBOOK 331
#define IDC_DEFAULTS 332
#define IDC_PROPHELP 209
#define ID_PROPACCEL 330

// The pages' dialog ids, which are also their windows' ids.
#define IDD_PAGE_GENERAL 350
#define IDD_PAGE_NAVIGATOR 320
#define IDD_PAGE_WEBEXPLORER 310
#define IDD_PAGE_SIGSITES 325
#define IDD_PAGE_PAGEMINING 335
#define IDD_PAGE_PROXY 600

// General.
#define IDC_GEN_NAVIGATOR 352
#define IDC_GEN_WEBEXPLORER 351
#define IDC_GEN_NAVICON 353
#define IDC_GEN_WEBICON 354
#define IDC_GEN_JUMPMIN 355
#define IDC_GEN_JUMPMAX 356
#define IDC_GEN_POS_NONE 358  // 358 to 362: "None" to "Lower right"
#define IDC_GEN_TOOLBARDESC 357
#define IDC_GEN_RECORDLOG 363

// The two browser pages.
#define IDC_BRW_EXE 311
#define IDC_BRW_FINDEXE 205
#define IDC_BRW_PARMS 312
#define IDC_BRW_AUTOLOAD 313
#define IDC_BRW_TASKLIST 314
#define IDC_BRW_WINDOWSTR 315
#define IDC_BRW_DELIM 316
#define IDC_BRW_ALTLOC 322
#define IDC_BRW_FINDALT 323

// Significant sites.
#define IDC_SIG_ENABLE 326
#define IDC_SIG_DOMAIN 327  // 328: domain plus first directory

// Page mining.
#define IDC_PM_HTM 336
#define IDC_PM_ZIP 337

// Proxy support.
#define IDC_PROXY_SERVER 601
#define IDC_PROXY_PORT 602
#define IDC_PROXY_IGNORE 603
#define IDC_PROXY_ENABLE 604
#define IDC_FTP_SERVER 605
#define IDC_FTP_PORT 606

// Registers dialog 330, the six page dialogs and accelerator table 330 once.
void RegisterPropertiesDialogs();
