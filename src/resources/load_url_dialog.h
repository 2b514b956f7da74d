// Dialog 340, "Load a new URL": the browser's current URL with Reload, the URL or
// nickname to load, the nickname switch, Load and Cancel.
#pragma once

#include "pmres.h"

#define IDD_LOADURL 340
#define IDC_LOAD_CURRENT 341
#define IDC_LOAD_RELOAD 343
#define IDC_LOAD_TEXT 342
#define IDC_LOAD_NICKNAME 431
#define IDC_LOAD_LOAD 207
#define IDC_LOAD_CANCEL 158
#define IDC_LOAD_DONE 157  // sent by the load thread after a load that succeeded

inline PmDlgTemplate LoadUrlDialogTemplate() {
  constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
  constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
  constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  return PmDlgTemplate{
      IDD_LOADURL,
      "Load a new URL",
      0, 0, 236, 94,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC, "Current URL in browser", 101, 6, 80, 170, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "", IDC_LOAD_CURRENT, 8, 68, 170, 10, kEntry | ES_READONLY},
       PmDlgItem{WC_BUTTON, "Reload", IDC_LOAD_RELOAD, 184, 66, 46, 14, kPush},
       PmDlgItem{WC_STATIC, "URL to load", 102, 6, 52, 170, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "http://www.", IDC_LOAD_TEXT, 8, 40, 170, 10, kEntry | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Enter a nickname", IDC_LOAD_NICKNAME, 6, 24, 170, 10,
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
       PmDlgItem{WC_BUTTON, "Load", IDC_LOAD_LOAD, 6, 4, 50, 14, kPush | BS_DEFAULT | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Cancel", IDC_LOAD_CANCEL, 62, 4, 50, 14, kPush}}};
}

// Accelerator table 340: the keypad Enter loads, Esc cancels.
inline PmAccelTemplate LoadUrlAccelerators() {
  return PmAccelTemplate{IDD_LOADURL,
                         {ACCEL{AF_VIRTUALKEY, VK_ENTER, IDC_LOAD_LOAD}, ACCEL{AF_VIRTUALKEY, VK_ESC, IDC_LOAD_CANCEL}}};
}
