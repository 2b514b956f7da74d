// Helpers shared by the control classes (internal).
#pragma once

#include "window_internal.h"

// Default processing of a control shown by a native Qt widget: mouse input and
// editing keys go to the widget; Tab, Enter and Esc go to the owner (the dialog).
MRESULT PmNativeControlDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// True while a key typed on a widget is being delivered (the widget then edits
// itself); false for WM_CHAR sent by a program.
bool PmQtKeyInFlight();
void PmSetQtKeyInFlight(bool inFlight);
// "~" marks the mnemonic: Qt's "&".
QString PmMnemonicLabel(const std::string& text);
