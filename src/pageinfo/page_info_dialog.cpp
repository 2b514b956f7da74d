// Dialog 540 and its accelerator table: the age text and "Details" on the first
// line, the response headers below them.
#include "page_info_window.h"
#include "pmres.h"
#include "resource_ids.h"

namespace {

PmDlgTemplate PageInfoDialog() {
  PmDlgItem age{WC_STATIC, "", kPageInfoAgeText, 4, 62, 140, 10, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER};
  age.pres.fontNameSize = "8.Helv";
  PmDlgItem details{WC_BUTTON, "Details", kPageInfoDetails, 148, 62, 44, 10,
                    WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX};
  PmDlgItem headers{WC_MLE, "", kPageInfoHeaders, 4, 4, 192, 56,
                    WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY};
  return PmDlgTemplate{kPageInfoDialog, "Current Web Page Information", 0, 0, 200, 76, FS_DLGBORDER,
                       FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {details, age, headers}};
}

}  // namespace

void RegisterPageInfoResources() {
  if (PmFindDialog(NULLHANDLE, kPageInfoDialog)) return;
  PmRegisterDialog(NULLHANDLE, PageInfoDialog());
  PmRegisterAccelTable(NULLHANDLE, PmAccelTemplate{kPageInfoDialog,
                                                   {ACCEL{AF_VIRTUALKEY, VK_ESC, CMD_ESCAPE},
                                                    ACCEL{AF_VIRTUALKEY, VK_F1, CMD_HELP_PAGEINFO}}});
}
