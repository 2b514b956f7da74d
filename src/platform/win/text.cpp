// Texts as bytes (shown as UTF-8, Latin-1 where that is invalid), fonts of
// presentation parameters, colours and system values.
#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

#include <cstring>
#include <mutex>

#include "pmutf8_internal.h"
#include "pmwidget.h"

QString PmTextToQString(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  size_t i = 0;
  while (i < bytes.size()) {
    size_t n = pm::Utf8CharLength(bytes, i);
    // Not UTF-8 here: the byte is a Latin-1 character.
    char32_t ch = n ? pm::Utf8CodePoint(bytes, i, n) : static_cast<unsigned char>(bytes[i]);
    out += QString::fromUcs4(&ch, 1);
    i += n ? n : 1;
  }
  return out;
}

std::string PmQStringToText(const QString& text) { return text.toUtf8().toStdString(); }

QFont PmFontFromNameSize(const std::string& nameSize) {
  QFont font(QApplication::font());
  size_t dot = nameSize.find('.');
  if (dot == std::string::npos) return font;
  int points = std::atoi(nameSize.substr(0, dot).c_str());
  std::string face = nameSize.substr(dot + 1);
  std::string lower;
  for (char c : face) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool bold = lower.find("bold") != std::string::npos;
  bool italic = lower.find("italic") != std::string::npos;
  // The classic faces onto the installed families.
  QString family = "DejaVu Sans";
  if (lower.rfind("tms rmn", 0) == 0 || lower.rfind("times", 0) == 0) family = "DejaVu Serif";
  else if (lower.rfind("courier", 0) == 0 || lower.rfind("system monospaced", 0) == 0) family = "DejaVu Sans Mono";
  font.setFamily(family);
  // PM's point sizes name fonts a little larger than they draw on today's screens.
  if (points > 0) font.setPointSizeF(points * 0.85);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

namespace {
QColor FromRgb(ULONG rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
bool RgbParam(const PmWindow* w, ULONG id, ULONG* rgb) {
  auto it = w->presParams.find(id);
  if (it == w->presParams.end() || it->second.size() < 4) return false;
  std::memcpy(rgb, it->second.data(), 4);
  return true;
}
}  // namespace

void PmApplyPresParams(PmWindow* w) {
  if (!w->widget) return;
  auto font = w->presParams.find(PP_FONTNAMESIZE);
  if (font != w->presParams.end()) w->widget->setFont(PmFontFromNameSize(font->second.c_str()));
  ULONG rgb;
  QPalette pal = w->widget->palette();
  bool changed = false;
  if (RgbParam(w, PP_FOREGROUNDCOLOR, &rgb)) {
    pal.setColor(QPalette::WindowText, FromRgb(rgb));
    pal.setColor(QPalette::Text, FromRgb(rgb));
    pal.setColor(QPalette::ButtonText, FromRgb(rgb));
    changed = true;
  }
  if (RgbParam(w, PP_BACKGROUNDCOLOR, &rgb)) {
    pal.setColor(QPalette::Window, FromRgb(rgb));
    pal.setColor(QPalette::Base, FromRgb(rgb));
    pal.setColor(QPalette::Button, FromRgb(rgb));
    w->widget->setAutoFillBackground(true);
    changed = true;
  }
  if (changed) w->widget->setPalette(pal);
  w->widget->update();
}

void PmReadPresParams(PmWindow* w, PVOID presParams) {
  auto* pp = static_cast<const PRESPARAMS*>(presParams);
  if (!pp) return;
  const auto* p = reinterpret_cast<const unsigned char*>(pp->aparam);
  const auto* end = p + pp->cb;
  while (p + 8 <= end) {
    ULONG id, cb;
    std::memcpy(&id, p, 4);
    std::memcpy(&cb, p + 4, 4);
    if (p + 8 + cb > end) break;
    std::string value(reinterpret_cast<const char*>(p + 8), cb);
    if (id == PP_FONTNAMESIZE) value = value.c_str();  // stops at its NUL
    w->presParams[id] = value;
    p += 8 + cb;
  }
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cb, PVOID pb) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !pb) return FALSE;
    std::string value(static_cast<const char*>(pb), cb);
    if (id == PP_FONTNAMESIZE) value = value.c_str();
    w->presParams[id] = value;
    PmApplyPresParams(w);
    return TRUE;
  });
}

void PmTextChanged(PmWindow* w) {
  if (!w->widget) return;
  if (w->widget->isWindow()) w->widget->setWindowTitle(PmTextToQString(w->text));
  w->widget->update();
}

// ---- Colours and system values -------------------------------------------------------

LONG PmColorIndexToRgb(LONG clr) {
  switch (clr) {
    case CLR_WHITE: return 0xFFFFFF;
    case CLR_BLACK: return 0x000000;
    case CLR_BACKGROUND: return 0xFFFFFF;
    case CLR_BLUE: return 0x0000FF;
    case CLR_RED: return 0xFF0000;
    case CLR_PINK: return 0xFF00FF;
    case CLR_GREEN: return 0x00FF00;
    case CLR_CYAN: return 0x00FFFF;
    case CLR_YELLOW: return 0xFFFF00;
    case CLR_NEUTRAL: return 0x000000;
    case CLR_DARKGRAY: return 0x808080;
    case CLR_DARKBLUE: return 0x000080;
    case CLR_DARKRED: return 0x800000;
    case CLR_DARKPINK: return 0x800080;
    case CLR_DARKGREEN: return 0x008000;
    case CLR_DARKCYAN: return 0x008080;
    case CLR_BROWN: return 0x808000;
    case CLR_PALEGRAY: return 0xCCCCCC;
    default: return -1;
  }
}

namespace {
// System colours that the layer's own windows show come from the application's
// palette, so that what the program paints in them matches the dialogs, buttons
// and menus around it; the value is for a process without an application.
struct SysColor {
  LONG clr;
  int role;  // QPalette::ColorRole, or -1 for a colour of its own
  LONG value;
};
constexpr SysColor kSysColors[] = {
    {SYSCLR_WINDOWSTATICTEXT, -1, 0x000080},
    {SYSCLR_DIALOGBACKGROUND, QPalette::Window, 0xCCCCCC},
    {SYSCLR_WINDOW, QPalette::Base, 0xFFFFFF},
    {SYSCLR_WINDOWTEXT, QPalette::Text, 0x000000},
    {SYSCLR_BUTTONMIDDLE, QPalette::Button, 0xCCCCCC},
    {SYSCLR_MENU, QPalette::Window, 0xCCCCCC},
    {SYSCLR_MENUTEXT, QPalette::WindowText, 0x000000},
};
}  // namespace

LONG WinQuerySysColor(HWND, LONG clr, LONG) {
  for (const SysColor& sys : kSysColors) {
    if (sys.clr != clr) continue;
    if (sys.role < 0) return sys.value;
    return PmOnMain([&]() -> LONG {
      if (!qApp) return sys.value;
      return static_cast<LONG>(QApplication::palette().color(QPalette::ColorRole(sys.role)).rgb() & 0xFFFFFF);
    });
  }
  return PmColorIndexToRgb(clr) >= 0 ? PmColorIndexToRgb(clr) : 0;
}

LONG WinQuerySysValue(HWND, LONG iSysValue) {
  return PmOnMain([&]() -> LONG {
    switch (iSysValue) {
      case SV_CXSCREEN: return PmDesktopWidth();
      case SV_CYSCREEN: return PmDesktopHeight();
      case SV_CXVSCROLL:
      case SV_CYHSCROLL: return 16;
      case SV_CYTITLEBAR: return 22;
      case SV_CXDLGFRAME:
      case SV_CYDLGFRAME: return 3;
      case SV_CYMENU: return 22;
      case SV_CXICON:
      case SV_CYICON:
      case SV_CXPOINTER:
      case SV_CYPOINTER: return 32;
      default: PM_UNSUPPORTED("WinQuerySysValue index"); return 0;
    }
  });
}

namespace {
std::mutex alarmMutex;
PmAlarmHook alarmHook;
}  // namespace

PmAlarmHook PmSetAlarmHook(PmAlarmHook hook) {
  std::lock_guard<std::mutex> lock(alarmMutex);
  PmAlarmHook old = std::move(alarmHook);
  alarmHook = std::move(hook);
  return old;
}

BOOL WinAlarm(HWND, ULONG rgfType) {
  PmAlarmHook hook;
  {
    std::lock_guard<std::mutex> lock(alarmMutex);
    hook = alarmHook;
  }
  if (hook) {
    hook(rgfType);
    return TRUE;
  }
  PmOnMain([] { QApplication::beep(); });
  return TRUE;
}
