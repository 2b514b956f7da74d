// Resources as C++ data: dialog and menu templates, accelerator tables and
// pointer images, registered by module and id and loaded by the Win*Load* calls.
// The program's own module is NULLHANDLE.
#pragma once

#include <string>
#include <vector>

#include "pmwin.h"

// An RGB value 0xRRGGBB, or PM_NOCOLOR.
#define PM_NOCOLOR 0xFFFFFFFFu

// Presentation parameters of a template item.
struct PmPresParams {
  std::string fontNameSize;  // PP_FONTNAMESIZE, e.g. "8.Helv"; empty: none
  ULONG foreground = PM_NOCOLOR;
  ULONG background = PM_NOCOLOR;
  ULONG border = PM_NOCOLOR;
};

// One control of a dialog, in dialog units, x and y of its lower left corner.
struct PmDlgItem {
  PCSZ cls;  // WC_BUTTON ... or a registered class name
  std::string text;
  ULONG id;
  LONG x, y, cx, cy;
  ULONG style;  // WS_ and class styles
  PmPresParams pres{};
  std::vector<unsigned char> ctlData{};
};

struct PmDlgTemplate {
  ULONG id;
  std::string title;
  LONG x, y, cx, cy;  // dialog units
  ULONG style;  // WS_ and FS_ styles of the dialog frame
  ULONG fcf;  // FCF_ frame controls (FCF_TITLEBAR, FCF_SYSMENU, FCF_DLGBORDER ...)
  std::vector<PmDlgItem> items;  // in tab order; the first is the top of the z-order
  PmPresParams pres{};
};

struct PmMenuTemplateItem {
  std::string text;
  USHORT id;
  USHORT style;  // MIS_
  USHORT attr;  // MIA_
  std::vector<PmMenuTemplateItem> submenu{};
};

struct PmMenuTemplate {
  ULONG id;
  std::vector<PmMenuTemplateItem> items;
};

struct PmAccelTemplate {
  ULONG id;
  std::vector<ACCEL> entries;
};

// Registration replaces an earlier resource of the same module and id.
void PmRegisterDialog(HMODULE hmod, const PmDlgTemplate& dlg);
void PmRegisterMenu(HMODULE hmod, const PmMenuTemplate& menu);
void PmRegisterAccelTable(HMODULE hmod, const PmAccelTemplate& table);
// Image bytes (PNG, ICO ...) of a pointer or icon resource; the bytes are copied.
void PmRegisterPointer(HMODULE hmod, ULONG id, const unsigned char* data, size_t size);

const PmDlgTemplate* PmFindDialog(HMODULE hmod, ULONG id);
const PmMenuTemplate* PmFindMenu(HMODULE hmod, ULONG id);
const PmAccelTemplate* PmFindAccelTable(HMODULE hmod, ULONG id);
const std::vector<unsigned char>* PmFindPointer(HMODULE hmod, ULONG id);
