// Dialog 324, "Find an Alternate Location for the URL Window": asks the user to type
// the marker text into the browser's URL entry field and shows the search's state.
#pragma once

#include "pmres.h"

#define IDD_ALTLOCATION 324
#define IDC_ALT_WARNING 334
#define IDC_ALT_INSTRUCTION 333
#define IDC_ALT_OK 157
#define IDC_ALT_CANCEL 158
#define IDC_ALT_STATUS 153

inline PmDlgTemplate AltLocationDialogTemplate() {
  constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
  return PmDlgTemplate{
      IDD_ALTLOCATION,
      "Find an Alternate Location for the URL Window",
      40, 40, 240, 110,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC,
                 "Warning:  This feature is ONLY to be used if Lumivane's Jump List is not reflecting the URLs "
                 "displayed by your web browser.",
                 IDC_ALT_WARNING, 6, 78, 228, 26, kText},
       PmDlgItem{WC_STATIC,
                 "Please go to your web browser and type PLEASE FIND ME HERE in the URL entry field.  When ready, "
                 "press OK.",
                 IDC_ALT_INSTRUCTION, 6, 46, 228, 26, kText},
       PmDlgItem{WC_STATIC, "", IDC_ALT_STATUS, 6, 30, 228, 10, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
       PmDlgItem{WC_BUTTON, "OK", IDC_ALT_OK, 6, 6, 50, 16, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
       PmDlgItem{WC_BUTTON, "Cancel", IDC_ALT_CANCEL, 62, 6, 50, 16, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON}}};
}
