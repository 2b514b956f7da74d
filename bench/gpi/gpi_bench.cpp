// Benchmarks: one redraw of a description strip (erase, font, character box,
// rotation in the vertical form, text, copy to the window's bitmap), and parsing a
// help library of about a megabyte.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "help_library.h"
#include "pmgpi.h"
#include "pmwin.h"

namespace {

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
};

void DrawStrip(benchmark::State& state, bool vertical) {
  HAB hab = WinInitialize(0);
  LONG cx = vertical ? 22 : 302, cy = vertical ? 236 : 16;
  Surface memory(hab, cx - 1, cy - 1);
  Surface window(hab, cx, cy);
  FATTRS fat{};
  fat.usRecordLength = sizeof(FATTRS);
  std::strcpy(fat.szFacename, "Helv");
  fat.usCodePage = 850;
  fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
  GpiCreateLogFont(memory.hps, nullptr, 12, &fat);
  const char* texts[] = {"Lumivane: Open the jump list", "Lumivane: Search URL logs", "Lumivane: Load a new URL"};
  size_t n = 0;
  for (auto _ : state) {
    const char* text = texts[n++ % 3];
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
    POINTL start{static_cast<LONG>(0.15 * cy), static_cast<LONG>(0.15 * cy)};
    if (vertical) {
      GpiQueryViewingTransformMatrix(memory.hps, 9, &matrix);
      GpiRotate(memory.hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(90, 0), &corner);
      GpiSetModelTransformMatrix(memory.hps, 9, &matrix, TRANSFORM_REPLACE);
      start = POINTL{static_cast<LONG>(0.15 * cx), static_cast<LONG>(0.15 * cx - cx)};
    }
    GpiCharStringAt(memory.hps, &start, static_cast<LONG>(std::strlen(text)), const_cast<PCH>(text));
    if (vertical) {
      GpiQueryViewingTransformMatrix(memory.hps, 9, &matrix);
      GpiRotate(memory.hps, &matrix, TRANSFORM_REPLACE, 0, &corner);
      GpiSetModelTransformMatrix(memory.hps, 9, &matrix, TRANSFORM_REPLACE);
    }
    POINTL points[4] = {{0, 0}, {cx, cy}, {0, 0}, {cx, cy}};
    GpiBitBlt(window.hps, memory.hps, 4, points, ROP_SRCCOPY, BBO_OR);
  }
}

void BM_DrawHorizontalStrip(benchmark::State& state) { DrawStrip(state, false); }
void BM_DrawVerticalStrip(benchmark::State& state) { DrawStrip(state, true); }
BENCHMARK(BM_DrawHorizontalStrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawVerticalStrip)->Unit(benchmark::kMicrosecond);

void BM_ParseHelpLibrary(benchmark::State& state) {
  std::string bytes = "HELP-LIBRARY 1\n";
  for (int panel = 1; panel <= 2000; ++panel) {
    bytes += "= " + std::to_string(panel) + " Panel number " + std::to_string(panel) + "\n";
    for (int line = 0; line < 8; ++line) {
      bytes += "Some words of the panel's text with a link to [" + std::to_string(1 + (panel * 7 + line) % 2000) +
               "] and more words after it.\n";
    }
    bytes += "\n- an item\n- another item with [1 the first panel]\n\n";
  }
  for (auto _ : state) {
    hm::HelpLibrary library;
    std::string error;
    bool ok = hm::ParseHelpLibrary(bytes, &library, &error);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseHelpLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
