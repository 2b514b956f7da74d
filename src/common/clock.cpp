#include "clock.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sourceMutex;
std::function<std::tm()>& Source() {
  static std::function<std::tm()> source;
  return source;
}
}  // namespace

std::tm QueryLocalTime() {
  std::function<std::tm()> source;
  {
    std::lock_guard<std::mutex> lock(sourceMutex);
    source = Source();
  }
  if (source) return source();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void SetLocalTimeSource(std::function<std::tm()> source) {
  std::lock_guard<std::mutex> lock(sourceMutex);
  Source() = std::move(source);
}

int FourDigitYear(const std::tm& t) {
  int yy = ((t.tm_year % 100) + 100) % 100;
  return yy < 50 ? 2000 + yy : 1900 + yy;
}

void FormatLogDate(const std::tm& t, char* out, size_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "%4.4d/%02d/%02d", FourDigitYear(t), t.tm_mon + 1, t.tm_mday);
  std::snprintf(out, size, "%s", text);
}

void FormatSiteDate(const std::tm& t, char* out, size_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2d/%.2d/%.2d", t.tm_mon + 1, t.tm_mday, ((t.tm_year % 100) + 100) % 100);
  std::snprintf(out, size, "%s", text);
}
