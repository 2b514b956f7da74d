// Help tables: copies of the program's HELPTABLE arrays and subtables, registered
// by module and id like the other resources, and the lookup of a panel for an item.
#include "help_tables.h"

#include <map>
#include <mutex>

namespace hm {
namespace {

// Bounds against a table that lacks its end mark.
constexpr size_t kMaxEntries = 4096;
constexpr USHORT kMaxSubitemSize = 64;

std::mutex& RegistryLock() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::pair<HMODULE, ULONG>, HelpTableCopy>& Registry() {
  static std::map<std::pair<HMODULE, ULONG>, HelpTableCopy> registry;
  return registry;
}

}  // namespace

bool CopyHelpTable(const HELPTABLE* table, HelpTableCopy* copy, ULONG* error) {
  HelpTableCopy result;
  for (size_t i = 0; table && i < kMaxEntries && table[i].idAppWindow != 0; ++i) {
    HelpTableEntry entry;
    entry.idAppWindow = table[i].idAppWindow;
    entry.idExtPanel = table[i].idExtPanel;
    if (const USHORT* sub = table[i].phstHelpSubTable) {
      USHORT size = sub[0];
      if (size < 2 || size > kMaxSubitemSize) {
        *error = HMERR_INVALID_HELPSUBITEM_SIZE;
        return false;
      }
      for (size_t at = 1, n = 0; n < kMaxEntries && sub[at] != 0; at += size, ++n) {
        entry.items.emplace_back(sub[at], sub[at + 1]);
      }
    }
    result.push_back(std::move(entry));
  }
  *copy = std::move(result);
  return true;
}

bool FindRegisteredHelpTable(HMODULE hmod, ULONG id, HelpTableCopy* copy) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  auto it = Registry().find({hmod, id});
  if (it == Registry().end()) return false;
  *copy = it->second;
  return true;
}

USHORT PanelForItem(const HelpTableCopy& table, USHORT idAppWindow, USHORT idItem) {
  for (const HelpTableEntry& entry : table) {
    if (entry.idAppWindow != idAppWindow) continue;
    for (const auto& [item, panel] : entry.items) {
      if (item == idItem) return panel;
    }
    return entry.idExtPanel;
  }
  return 0;
}

}  // namespace hm

BOOL PmRegisterHelpTable(HMODULE hmod, ULONG idHelpTable, const HELPTABLE* pHelpTable) {
  hm::HelpTableCopy copy;
  ULONG error = 0;
  if (!pHelpTable || !hm::CopyHelpTable(pHelpTable, &copy, &error)) return FALSE;
  std::lock_guard<std::mutex> lock(hm::RegistryLock());
  hm::Registry()[{hmod, idHelpTable}] = std::move(copy);
  return TRUE;
}
