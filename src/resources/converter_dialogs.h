// Dialog 503, "Convert Navigator Bookmarks": the bookmark file to convert with
// Convert, Cancel and Find; dialog 500, "Convert Korvessa Bookmarks": Korvessa's
// directory, whether to append its logs, a status line, Convert and Cancel.
#pragma once

#include "pmres.h"

#define IDD_CONVERT_NAVIGATOR 503
#define IDC_NAVIGATOR_FILE 391
#define IDD_CONVERT_KORVESSA 500
#define IDC_KORVESSA_DIR 501
#define IDC_KORVESSA_APPEND 502
#define IDC_CONVERT_STATUS 153
#define IDC_CONVERT 157
#define IDC_CONVERT_CANCEL 158
#define IDC_CONVERT_FIND 205

inline PmDlgTemplate NavigatorDialogTemplate() {
  constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
  constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  return PmDlgTemplate{
      IDD_CONVERT_NAVIGATOR,
      "Convert Navigator Bookmarks",
      0, 0, 236, 76,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC, "Please specify the Netscape Navigator bookmark file that you would like converted.", 101, 6,
                 44, 224, 26, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK},
       PmDlgItem{WC_ENTRYFIELD, "", IDC_NAVIGATOR_FILE, 8, 28, 220, 10, kEntry},
       PmDlgItem{WC_BUTTON, "Convert", IDC_CONVERT, 6, 4, 50, 14, kPush | BS_DEFAULT | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Cancel", IDC_CONVERT_CANCEL, 62, 4, 50, 14, kPush},
       PmDlgItem{WC_BUTTON, "Find", IDC_CONVERT_FIND, 118, 4, 50, 14, kPush}}};
}

inline PmDlgTemplate KorvessaDialogTemplate() {
  constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  return PmDlgTemplate{
      IDD_CONVERT_KORVESSA,
      "Convert Korvessa Bookmarks",
      0, 0, 236, 86,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC, "Korvessa directory", 101, 6, 72, 170, 9, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
       PmDlgItem{WC_ENTRYFIELD, "", IDC_KORVESSA_DIR, 8, 60, 220, 10,
                 WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL},
       PmDlgItem{WC_BUTTON, "Append log files to Lumivane log files", IDC_KORVESSA_APPEND, 6, 44, 220, 10,
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
       PmDlgItem{WC_STATIC, "", IDC_CONVERT_STATUS, 6, 26, 224, 14, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
       PmDlgItem{WC_BUTTON, "Convert", IDC_CONVERT, 6, 4, 50, 14, kPush | BS_DEFAULT | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Cancel", IDC_CONVERT_CANCEL, 62, 4, 50, 14, kPush}}};
}

// Accelerator table 500: Esc asks Cancel (which may halt a conversion).
inline PmAccelTemplate KorvessaAccelerators() {
  return PmAccelTemplate{IDD_CONVERT_KORVESSA, {ACCEL{AF_VIRTUALKEY, VK_ESC, IDC_CONVERT_CANCEL}}};
}
