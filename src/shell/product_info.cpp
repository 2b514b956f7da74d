#include "product_info.h"

#include "resource_ids.h"

MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinSetDlgItemText(hwnd, IDC_PRODUCT_VERSION, "Version 2.0");
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void ShowProductInformation(HWND owner) {
  WinDlgBox(HWND_DESKTOP, owner, ProductInfoDlgProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
}
