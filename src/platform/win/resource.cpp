// The resource registry: templates and images registered by module and id.
#include <map>
#include <mutex>

#include "pmres.h"

namespace {
std::mutex mutex;
template <class T>
std::map<std::pair<HMODULE, ULONG>, T>& table() {
  static std::map<std::pair<HMODULE, ULONG>, T> m;
  return m;
}
template <class T>
const T* Find(HMODULE hmod, ULONG id) {
  std::lock_guard<std::mutex> lock(mutex);
  auto& t = table<T>();
  auto it = t.find({hmod, id});
  return it == t.end() ? nullptr : &it->second;
}
using Image = std::vector<unsigned char>;
}  // namespace

void PmRegisterDialog(HMODULE hmod, const PmDlgTemplate& dlg) {
  std::lock_guard<std::mutex> lock(mutex);
  table<PmDlgTemplate>().insert_or_assign({hmod, dlg.id}, dlg);
}
void PmRegisterMenu(HMODULE hmod, const PmMenuTemplate& menu) {
  std::lock_guard<std::mutex> lock(mutex);
  table<PmMenuTemplate>().insert_or_assign({hmod, menu.id}, menu);
}
void PmRegisterAccelTable(HMODULE hmod, const PmAccelTemplate& accel) {
  std::lock_guard<std::mutex> lock(mutex);
  table<PmAccelTemplate>().insert_or_assign({hmod, accel.id}, accel);
}
void PmRegisterPointer(HMODULE hmod, ULONG id, const unsigned char* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex);
  table<Image>().insert_or_assign({hmod, id}, Image(data, data + size));
}

// Entries are never removed, so the pointers stay valid (a re-registration of the
// same id replaces the value in place).
const PmDlgTemplate* PmFindDialog(HMODULE hmod, ULONG id) { return Find<PmDlgTemplate>(hmod, id); }
const PmMenuTemplate* PmFindMenu(HMODULE hmod, ULONG id) { return Find<PmMenuTemplate>(hmod, id); }
const PmAccelTemplate* PmFindAccelTable(HMODULE hmod, ULONG id) { return Find<PmAccelTemplate>(hmod, id); }
const std::vector<unsigned char>* PmFindPointer(HMODULE hmod, ULONG id) { return Find<Image>(hmod, id); }
