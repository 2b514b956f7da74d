// What the toolbar does at every mouse movement: redraw a description strip into
// its bitmap (erase, font, character box, rotation in the vertical form, text) and
// copy it to the window's bitmap, through the layer, beside the same picture drawn
// with QPainter on two QImages; and parsing a help library of about a megabyte
// beside awk finding the same panel headings and links. Each pair in turn over
// several rounds.
//   gpi_bench [ROUNDS]        default 9
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_util.h"
#include "help_library.h"
#include "pmgpi.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

// The layer draws with the same QPainter calls and adds its own bookkeeping:
// handles looked up under a lock, a font made from the character box, PM's
// upward coordinates and transforms turned into Qt's. Twice plain QPainter is
// its budget.
constexpr double kDrawGoal = 2.0;
// The parser reads each byte once and keeps panels, lines and links; awk only
// matches headings and links on the same text (and starts a process). The
// parser is to take no longer than awk.
constexpr double kParseGoal = 1.0;
constexpr int kDrawsPerRound = 1000;
constexpr int kParsesPerRound = 5;
const char* const kTexts[] = {"Lumivane: Open the jump list", "Lumivane: Search URL logs", "Lumivane: Load a new URL"};

struct Surface {
  HDC hdc = 0;
  HPS hps = 0;
  HBITMAP hbm = 0;
  Surface(HAB hab, LONG cx, LONG cy) {
    hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    BITMAPINFOHEADER2 header{};
    header.cbFix = 16;
    header.cx = static_cast<ULONG>(cx);
    header.cy = static_cast<ULONG>(cy);
    header.cPlanes = 1;
    header.cBitCount = 24;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~Surface() {
    GpiSetBitmap(hps, 0);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

// Seconds for kDrawsPerRound redraws of a strip through the layer.
double DrawStrips(HAB hab, bool vertical) {
  const LONG cx = vertical ? 22 : 302, cy = vertical ? 236 : 16;
  Surface memory(hab, cx - 1, cy - 1);
  Surface window(hab, cx, cy);
  FATTRS fat{};
  fat.usRecordLength = sizeof(FATTRS);
  std::strcpy(fat.szFacename, "Helv");
  fat.usCodePage = 850;
  fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
  GpiCreateLogFont(memory.hps, nullptr, 12, &fat);
  const double start = Seconds();
  for (int n = 0; n < kDrawsPerRound; ++n) {
    const char* text = kTexts[n % 3];
    RECTL rect{0, 0, cx, cy};
    GpiErase(memory.hps);
    WinFillRect(memory.hps, &rect, 0xCCCCCC);
    GpiSetColor(memory.hps, 0x000080);
    GpiSetCharSet(memory.hps, 12);
    FIXED height = static_cast<FIXED>((vertical ? cx : cy) * 0.9 * 65536);
    SIZEF box{height, height};
    GpiSetCharBox(memory.hps, &box);
    MATRIXLF matrix;
    POINTL corner{0, 0};
    POINTL at{static_cast<LONG>(0.15 * cy), static_cast<LONG>(0.15 * cy)};
    if (vertical) {
      GpiQueryViewingTransformMatrix(memory.hps, 9, &matrix);
      GpiRotate(memory.hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(90, 0), &corner);
      GpiSetModelTransformMatrix(memory.hps, 9, &matrix, TRANSFORM_REPLACE);
      at = POINTL{static_cast<LONG>(0.15 * cx), static_cast<LONG>(0.15 * cx - cx)};
    }
    GpiCharStringAt(memory.hps, &at, static_cast<LONG>(std::strlen(text)), const_cast<PCH>(text));
    if (vertical) {
      GpiQueryViewingTransformMatrix(memory.hps, 9, &matrix);
      GpiRotate(memory.hps, &matrix, TRANSFORM_REPLACE, 0, &corner);
      GpiSetModelTransformMatrix(memory.hps, 9, &matrix, TRANSFORM_REPLACE);
    }
    POINTL points[4] = {{0, 0}, {cx, cy}, {0, 0}, {cx, cy}};
    GpiBitBlt(window.hps, memory.hps, 4, points, ROP_SRCCOPY, BBO_OR);
  }
  return Seconds() - start;
}

// The same redraws with QPainter alone: the strip's image filled, the text in the
// font the layer gives "Helv" at the same size (turned a quarter for the vertical
// form), the image copied into the window's.
double PaintStrips(bool vertical) {
  const int cx = vertical ? 22 : 302, cy = vertical ? 236 : 16;
  QImage memory(cx - 1, cy - 1, QImage::Format_RGB32);
  QImage window(cx, cy, QImage::Format_RGB32);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>((vertical ? cx : cy) * 0.9));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  const double start = Seconds();
  for (int n = 0; n < kDrawsPerRound; ++n) {
    QPainter painter(&memory);
    painter.fillRect(memory.rect(), QColor(0xCC, 0xCC, 0xCC));
    painter.setPen(QColor(0x00, 0x00, 0x80));
    painter.setFont(font);
    if (vertical) {
      painter.translate(0.85 * cx, cy - 0.15 * cx);
      painter.rotate(-90);
      painter.drawText(QPointF(0, 0), QString::fromLatin1(kTexts[n % 3]));
    } else {
      painter.drawText(QPointF(0.15 * cy, 0.85 * cy), QString::fromLatin1(kTexts[n % 3]));
    }
    painter.end();
    QPainter(&window).drawImage(0, 0, memory);
  }
  return Seconds() - start;
}

// About a megabyte of help library: 2,000 panels of text with links and items.
std::string HelpLibraryBytes() {
  std::string bytes = "HELP-LIBRARY 1\n";
  for (int panel = 1; panel <= 2000; ++panel) {
    bytes += "= " + std::to_string(panel) + " Panel number " + std::to_string(panel) + "\n";
    for (int line = 0; line < 8; ++line) {
      bytes += "Some words of the panel's text with a link to [" + std::to_string(1 + (panel * 7 + line) % 2000) +
               "] and more words after it.\n";
    }
    bytes += "\n- an item\n- another item with [1 the first panel]\n\n";
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testenv::TempDir temp;
  const HAB hab = WinInitialize(0);
  PrintMachineLoad();

  std::printf("description strip, %d redraws a round, %d rounds\n", kDrawsPerRound, rounds);
  const Comparison horizontal = CompareRounds(
      "horizontal strip", [&] { return DrawStrips(hab, false); }, "QPainter", [] { return PaintStrips(false); },
      rounds, kDrawGoal);
  const Comparison vertical = CompareRounds(
      "vertical strip", [&] { return DrawStrips(hab, true); }, "QPainter", [] { return PaintStrips(true); }, rounds,
      kDrawGoal);

  const std::string bytes = HelpLibraryBytes();
  const std::string file = temp.file("help.txt");
  std::ofstream(file, std::ios::binary) << bytes;
  std::printf("help library of %zu bytes, %d parses a round, %d rounds\n", bytes.size(), kParsesPerRound, rounds);
  bool parsed = true;
  const auto parse = [&] {
    const double start = Seconds();
    for (int n = 0; n < kParsesPerRound; ++n) {
      hm::HelpLibrary library;
      std::string error;
      parsed = hm::ParseHelpLibrary(bytes, &library, &error) && parsed;
    }
    return parsed ? Seconds() - start : -1.0;
  };
  const auto awk = [&] {
    double total = 0;
    for (int n = 0; n < kParsesPerRound; ++n) {
      const double seconds =
          RunSeconds({"awk", "/^= / {panels++} {links += gsub(/\\[[0-9]+/, \"&\")} END {print panels, links}", file});
      if (seconds < 0) return -1.0;
      total += seconds;
    }
    return total;
  };
  const Comparison help = CompareRounds("help library parse", parse, "awk headings and links", awk, rounds, kParseGoal);
  WinTerminate(hab);
  return horizontal.pass && vertical.pass && help.pass ? 0 : 1;
}
