// Reaching the companion libraries' entries. Each library is a shared library in the
// program directory (pellimar.so, tavrile.so, sorbin.so, doventa.so), loaded at its
// first use and kept for the program's life. A library or entry that cannot be
// found is said in a message box that names it, owned by the window where the
// user acted; the caller gets a null function and goes on.
#pragma once

#include <string>

#include "companion_entries.h"

// The library's name as the user reads it ("PELLIMAR") and its file ("pellimar.so").
const char* CompanionName(Companion library);
const char* CompanionFile(Companion library);

// The address of entry `number` of `library` loaded from `directory`, or nullptr
// after the message box (owner: `owner`; HWND_DESKTOP while no window exists).
// Safe on any thread. The libraries reach one another through this form.
PFN QueryCompanionEntryIn(const std::string& directory, Companion library, ULONG number, HWND owner);

template <typename F>
F* FindCompanionEntryIn(const std::string& directory, const CompanionEntry<F>& entry, HWND owner) {
  // Through void (*)(), the type the language leaves for a function of any type.
  return reinterpret_cast<F*>(
      reinterpret_cast<void (*)()>(QueryCompanionEntryIn(directory, entry.library, entry.number, owner)));
}

// The program's form (lumivane_companions): from the program directory (ProgramDir)
// unless SetCompanionDirectory pointed elsewhere (tests).
void SetCompanionDirectory(const std::string& directory);

PFN QueryCompanionEntry(Companion library, ULONG number, HWND owner);

// Typed form: FindCompanionEntry(pellimar::AddBookmark, owner) gives the entry as
// the table's function type.
template <typename F>
F* FindCompanionEntry(const CompanionEntry<F>& entry, HWND owner) {
  // Through void (*)(), the type the language leaves for a function of any type.
  return reinterpret_cast<F*>(reinterpret_cast<void (*)()>(QueryCompanionEntry(entry.library, entry.number, owner)));
}
