#include "current_page.h"

#include <cstring>
#include <mutex>

namespace {
std::mutex pageMutex;
UrlTexts currentPage;
}  // namespace

UrlTexts GetCurrentPage() {
  std::lock_guard<std::mutex> lock(pageMutex);
  return currentPage;
}

void SetCurrentPage(const UrlTexts& page) {
  std::lock_guard<std::mutex> lock(pageMutex);
  currentPage = page;
}

void ClearCurrentPageTitle() {
  std::lock_guard<std::mutex> lock(pageMutex);
  std::memset(currentPage.title, 0, sizeof currentPage.title);
}

void ClearCurrentPage() {
  std::lock_guard<std::mutex> lock(pageMutex);
  std::memset(&currentPage, 0, sizeof currentPage);
}
