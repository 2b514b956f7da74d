// The product information dialog (390): the product line and its version, white on
// navy; closed with Esc or from its system menu.
#pragma once

#include "pmwin.h"

void ShowProductInformation(HWND owner);
MRESULT ProductInfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
