// The clipboard (text only) through Qt's clipboard, so that other programs
// exchange text with ours. One thread at a time has it open.
#include <QClipboard>
#include <QGuiApplication>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "queue_internal.h"
#include "wait_internal.h"
#include "window_internal.h"

namespace {
std::mutex mutex;
std::condition_variable cv;
bool isOpen = false;
std::thread::id opener;
std::string lastText;  // the layer's copy handed out by WinQueryClipbrdData

bool OpenedHere() {
  std::lock_guard<std::mutex> lock(mutex);
  return isOpen && opener == std::this_thread::get_id();
}
}  // namespace

BOOL WinOpenClipbrd(HAB) {
  std::unique_lock<std::mutex> lock(mutex);
  if (isOpen && opener == std::this_thread::get_id()) return TRUE;
  PmWaitKillable(lock, cv, [] { return !isOpen; }, [] { return true; });
  isOpen = true;
  opener = std::this_thread::get_id();
  return TRUE;
}

BOOL WinCloseClipbrd(HAB) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!isOpen || opener != std::this_thread::get_id()) return FALSE;
    isOpen = false;
  }
  cv.notify_all();
  return TRUE;
}

BOOL WinEmptyClipbrd(HAB) {
  if (!OpenedHere()) return FALSE;
  return PmOnMain([]() -> BOOL {
    if (!QGuiApplication::clipboard()) return FALSE;
    QGuiApplication::clipboard()->clear();
    return TRUE;
  });
}

BOOL WinSetClipbrdData(HAB, ULONG_PTR ulData, ULONG fmt, ULONG) {
  if (!OpenedHere() || fmt != CF_TEXT || ulData == 0) return FALSE;
  std::string text(reinterpret_cast<const char*>(ulData));
  return PmOnMain([&]() -> BOOL {
    if (!QGuiApplication::clipboard()) return FALSE;
    QGuiApplication::clipboard()->setText(PmTextToQString(text));
    return TRUE;
  });
}

ULONG_PTR WinQueryClipbrdData(HAB, ULONG fmt) {
  if (!OpenedHere() || fmt != CF_TEXT) return 0;
  std::string text;
  bool has = PmOnMain([&]() -> bool {
    if (!QGuiApplication::clipboard()) return false;
    QString t = QGuiApplication::clipboard()->text();
    if (t.isEmpty()) return false;
    text = PmQStringToText(t);
    return true;
  });
  if (!has) return 0;
  std::lock_guard<std::mutex> lock(mutex);
  lastText = text;
  return reinterpret_cast<ULONG_PTR>(lastText.c_str());
}
