// Help tables copied out of the program's data, and the registry of help table
// resources. Internal to the help manager.
#pragma once

#include <utility>
#include <vector>

#include "pmhelp.h"

namespace hm {

struct HelpTableEntry {
  USHORT idAppWindow = 0;
  std::vector<std::pair<USHORT, USHORT>> items;  // item id, panel
  USHORT idExtPanel = 0;
};
using HelpTableCopy = std::vector<HelpTableEntry>;

// Copies a table and its subtables; false (with an HMERR_ value) when a subtable's
// entry size is not valid.
bool CopyHelpTable(const HELPTABLE* table, HelpTableCopy* copy, ULONG* error);
// The registered table of a module and id, or false.
bool FindRegisteredHelpTable(HMODULE hmod, ULONG id, HelpTableCopy* copy);
// The panel for an item of an application window: the subtable's entry, else the
// window's extended help panel; 0 when the table has neither.
USHORT PanelForItem(const HelpTableCopy& table, USHORT idAppWindow, USHORT idItem);

}  // namespace hm
