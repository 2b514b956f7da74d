#include "program_resources.h"

#include <cstddef>

#include "pmhelp.h"
#include "pmres.h"
#include "resource_ids.h"

#define EMBEDDED_ICON(name)                     \
  extern const unsigned char kIcon_##name[];    \
  extern const size_t kIcon_##name##_size;
EMBEDDED_ICON(icon150_png)
EMBEDDED_ICON(icon201_png)
EMBEDDED_ICON(icon202_png)
EMBEDDED_ICON(icon203_png)
EMBEDDED_ICON(icon204_png)
EMBEDDED_ICON(icon205_png)
EMBEDDED_ICON(icon206_png)
EMBEDDED_ICON(icon207_png)

namespace {

// Where a control of a toolbar template lies, in dialog units.
struct Placement {
  ULONG id;
  LONG x, y, cx, cy;
};

// Visible, clipping its siblings, saving the bits under it; no border, no title.
// The buttons are plain push buttons and the strip a plain text with the font
// "8.Helv"; the toolbar replaces them all when it is loaded.
PmDlgTemplate ToolbarTemplate(ULONG id, LONG cx, LONG cy, const Placement (&controls)[8]) {
  PmDlgTemplate dialog{id, "", 0, 0, cx, cy, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, {}};
  for (const Placement& p : controls) {
    if (p.id == IDC_DESCSTRIP) {
      PmDlgItem strip{WC_STATIC, "", p.id, p.x, p.y, p.cx, p.cy, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER};
      strip.pres.fontNameSize = "8.Helv";
      dialog.items.push_back(strip);
    } else {
      dialog.items.push_back(PmDlgItem{WC_BUTTON, "", p.id, p.x, p.y, p.cx, p.cy, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON});
    }
  }
  return dialog;
}

const Placement kHorizontal[8] = {
    {CMD_POPUPMENU, 2, 6, 23, 18},    {CMD_JUMPLIST, 24, 6, 23, 18},  {CMD_FOLDERLIST, 46, 6, 23, 18},
    {CMD_BOOKMARK, 68, 6, 23, 18},    {CMD_FINDMENU, 90, 6, 23, 18},  {CMD_LOADURL, 112, 6, 23, 18},
    {CMD_SHOWBROWSER, 134, 6, 23, 18}, {IDC_DESCSTRIP, 2, 0, 151, 6}};

const Placement kVertical[8] = {
    {CMD_POPUPMENU, 2, 104, 23, 19}, {CMD_JUMPLIST, 2, 87, 23, 18}, {CMD_FOLDERLIST, 2, 70, 23, 18},
    {CMD_BOOKMARK, 2, 53, 23, 18},   {CMD_FINDMENU, 2, 36, 23, 18}, {CMD_LOADURL, 2, 19, 23, 18},
    {CMD_SHOWBROWSER, 2, 2, 23, 18}, {IDC_DESCSTRIP, 25, 4, 11, 118}};

// White on navy with a blue border; the product line large, the version in green.
PmDlgTemplate ProductInformation() {
  PmDlgItem product{WC_STATIC, "Quorrin Lumivane", IDC_PRODUCT_NAME, 4, 34, 172, 20,
                    WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER};
  product.pres.fontNameSize = "24.Helvetica Bold";
  product.pres.foreground = 0xFFFFFF;
  product.pres.background = 0x000080;
  PmDlgItem version{WC_STATIC, "", IDC_PRODUCT_VERSION, 4, 14, 172, 12, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER};
  version.pres.fontNameSize = "12.Helvetica Bold";
  version.pres.foreground = 0x008000;
  version.pres.background = 0x000080;
  PmDlgTemplate dialog{IDD_PRODUCTINFO, "Product Information", 0, 0, 180, 64, WS_VISIBLE | FS_DLGBORDER,
                       FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {product, version}};
  dialog.pres.foreground = 0xFFFFFF;
  dialog.pres.background = 0x000080;
  dialog.pres.border = 0x0000FF;
  return dialog;
}

// Accelerator table 150, of the main frame and of the toolbar dialog.
PmAccelTemplate MainAccelerators() {
  PmAccelTemplate table{ID_MAINFRAME, {}};
  table.entries = {
      {AF_VIRTUALKEY | AF_ALT, VK_F4, CMD_EXIT},   {AF_VIRTUALKEY, VK_F1, CMD_HELP_CONTENTS},
      {AF_VIRTUALKEY, VK_F5, CMD_POPUPMENU},       {AF_VIRTUALKEY, VK_F6, CMD_SWITCHBROWSER},
  };
  const struct {
    char key;
    USHORT cmd;
  } controlKeys[] = {{'B', CMD_BOOKMARK},   {'E', CMD_PAGEINFO},   {'F', CMD_FLIP},        {'I', CMD_SIGSITES},
                     {'J', CMD_JUMPLIST},   {'L', CMD_FOLDERLIST}, {'M', CMD_OPENMONTH},   {'N', CMD_NICKNAMES},
                     {'P', CMD_PROPERTIES}, {'R', CMD_RECORD},     {'S', CMD_SEARCHLOGS},  {'T', CMD_HIDE},
                     {'W', CMD_SHOWBROWSER}};
  for (const auto& k : controlKeys) {
    table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key), k.cmd});
    table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key - 'A' + 'a'), k.cmd});
  }
  return table;
}

// Help table 100: the toolbar frame (150), whose help submenu items 290, 291, 295
// and 296 have the panels of the same numbers, and extended help panel 100.
HELPSUBTABLE kHelpSubtable[] = {2,
                                CMD_HELPSUBMENU, CMD_HELPSUBMENU,
                                CMD_HELP_BUTTONS, CMD_HELP_BUTTONS,
                                CMD_HELP_CONTENTS, CMD_HELP_CONTENTS,
                                CMD_PRODUCTINFO, CMD_PRODUCTINFO,
                                0};
const HELPTABLE kHelpTable[] = {{ID_MAINFRAME, kHelpSubtable, HELP_PANEL_EXTENDED}, {0, nullptr, 0}};

void RegisterIcon(ULONG id, const unsigned char* data, size_t size) { PmRegisterPointer(NULLHANDLE, id, data, size); }

}  // namespace

void RegisterProgramResources() {
  PmRegisterDialog(NULLHANDLE, ToolbarTemplate(IDD_TOOLBAR_HORZ, 162, 27, kHorizontal));
  PmRegisterDialog(NULLHANDLE, ToolbarTemplate(IDD_TOOLBAR_VERT, 38, 126, kVertical));
  PmRegisterDialog(NULLHANDLE, ProductInformation());
  PmRegisterAccelTable(NULLHANDLE, MainAccelerators());
  PmRegisterHelpTable(NULLHANDLE, ID_HELPTABLE, kHelpTable);
  RegisterIcon(ID_MAINFRAME, kIcon_icon150_png, kIcon_icon150_png_size);
  RegisterIcon(CMD_POPUPMENU, kIcon_icon201_png, kIcon_icon201_png_size);
  RegisterIcon(CMD_JUMPLIST, kIcon_icon202_png, kIcon_icon202_png_size);
  RegisterIcon(CMD_BOOKMARK, kIcon_icon203_png, kIcon_icon203_png_size);
  RegisterIcon(CMD_FOLDERLIST, kIcon_icon204_png, kIcon_icon204_png_size);
  RegisterIcon(CMD_FINDMENU, kIcon_icon205_png, kIcon_icon205_png_size);
  RegisterIcon(CMD_SHOWBROWSER, kIcon_icon206_png, kIcon_icon206_png_size);
  RegisterIcon(CMD_LOADURL, kIcon_icon207_png, kIcon_icon207_png_size);
}
