#include "site_text.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text.h"

void CutSite(const char* url, LONG style, char* site, size_t size) {
  const char* colon = std::strchr(url, ':');
  const char* rest = colon ? colon + 1 : url;
  while (*rest == '/') ++rest;
  CopyText(site, size, rest);
  char* first = std::strchr(site, '/');
  if (first) {
    if (style == 0) {
      *first = '\0';
    } else {
      char* second = std::strchr(first + 1, '/');
      if (second) {
        *second = '\0';
      } else if (first[1] == '\0' || std::strchr(first + 1, '.')) {
        *first = '\0';
      }
    }
  }
  LowerCaseAscii(site);
}

namespace {

static_assert(std::endian::native == std::endian::little, "the scans read the first byte as the lowest");

constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
constexpr uint64_t kSeparators = 0x0404040404040404ull;

// The high bit of each byte of word that is 0, and of no other.
uint64_t ZeroBytes(uint64_t word) { return ~(((word & kLow7) + kLow7) | word | kLow7); }

// The first length bytes of a field, or fewer when a field of width bytes (the NUL
// included) cannot hold them.
std::string_view Cut(const char* field, size_t length, size_t width) {
  return {field, length < width ? length : CutLength(field, width - 1)};
}

}  // namespace

SiteLine SplitSiteLine(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  // Missing fields are empty texts at the line's end.
  const std::string_view none(end, 0);
  SiteLine line{none, none, none, none};
  std::string_view* const fields[] = {&line.date, &line.time, &line.site, &line.count};
  constexpr size_t kWidths[] = {kSiteDateSize, kSiteTimeSize, kSiteSize, kSiteLineBuffer};
  size_t field = 0;
  const char* start = p;
  // The last field, without a 0x04 after it: up to the line end, or to the NUL that
  // ends the line's text.
  auto last = [&](const char* stop) {
    const char* q = start;
    while (q < stop && *q != '\r' && *q != '\n') ++q;
    *fields[field] = Cut(start, static_cast<size_t>(q - start), kWidths[field]);
    return line;
  };
  // One pass, eight bytes at a time, over the separators and the first NUL.
  for (const char* w = p; w < end; w += 8) {
    uint64_t word = 0;
    uint64_t valid = ~uint64_t{0};
    if (end - w >= 8) {
      std::memcpy(&word, w, 8);
    } else {
      std::memcpy(&word, w, static_cast<size_t>(end - w));
      valid = (uint64_t{1} << (8 * (end - w))) - 1;
    }
    for (uint64_t hits = (ZeroBytes(word) | ZeroBytes(word ^ kSeparators)) & valid; hits; hits &= hits - 1) {
      const char* at = w + std::countr_zero(hits) / 8;
      if (*at == '\0') return last(at);
      *fields[field] = Cut(start, static_cast<size_t>(at - start), kWidths[field]);
      start = at + 1;
      if (++field == 4) return line;
    }
  }
  return last(end);
}

void StoreSiteField(std::string_view field, char* text) {
  // Dates and times are a few bytes: two overlapping fixed copies instead of a call.
  const char* from = field.data();
  const size_t n = field.size();
  if (n >= 8 && n <= 16) {
    std::memcpy(text, from, 8);
    std::memcpy(text + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(text, from, 4);
    std::memcpy(text + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    std::memcpy(text, from, n);
  }
  text[n] = '\0';
}

void StoreSiteLine(const SiteLine& line, SiteTotal* record) {
  StoreSiteField(line.date, record->lastDate);
  StoreSiteField(line.time, record->lastTime);
  StoreSiteField(line.site, record->site);
  record->accessCount = TextToLong(line.count.data(), line.count.size());
  record->monthNumber = MonthNumber(record->lastDate);
}

void ParseSiteLine(const char* line, SiteTotal* record) { StoreSiteLine(SplitSiteLine(line), record); }

LONG MonthNumber(const char* date) {
  LONG month = TextToLong(date);
  LONG firstSlash = FindCharFrom(0, '/', date);
  LONG secondSlash = firstSlash < 0 ? -1 : FindCharFrom(firstSlash + 1, '/', date);
  LONG yy = secondSlash < 0 ? 0 : TextToLong(date + secondSlash + 1);
  LONG year = yy < 50 ? 2000 + yy : 1900 + yy;
  return (year - 1990) * 12 + month;
}

double LastAccessKey(const char* date, const char* time) {
  LONG month = TextToLong(date);
  LONG firstSlash = FindCharFrom(0, '/', date);
  LONG day = firstSlash < 0 ? 0 : TextToLong(date + firstSlash + 1);
  LONG secondSlash = firstSlash < 0 ? -1 : FindCharFrom(firstSlash + 1, '/', date);
  LONG yy = secondSlash < 0 ? 0 : TextToLong(date + secondSlash + 1);

  LONG hour = TextToLong(time);
  LONG colon = FindCharFrom(0, ':', time);
  LONG minute = 0;
  char letter = '\0';
  if (colon >= 0) {
    const char* p = time + colon + 1;
    minute = TextToLong(p);
    while (*p >= '0' && *p <= '9') ++p;
    letter = *p;
  }
  if ((letter == 'p' || letter == 'P') && hour >= 1 && hour <= 11) hour += 12;
  if ((letter == 'a' || letter == 'A') && hour == 12) hour = 0;
  LONG year = yy > 95 ? 1900 + yy : 2000 + yy;
  return year * 1e8 + month * 1e6 + day * 1e4 + hour * 100.0 + minute;
}
