// The description strip on a real X display with a window manager: the pointer
// moved over the jump list button by the X server names the button in the strip,
// in the horizontal and the vertical toolbar, at 100 % and at 200 %. With
// LUMIVANE_SCREENSHOT_DIR set, the screen of each case is saved there to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e_monitor_support.h"
#include "pmprf.h"
#include "process_runner.h"
#include "program_paths.h"
#include "settings.h"
#include "x_desktop.h"
#include "x_program_test.h"

namespace {

using xdesk::XGeometry;
using xdesk::XWindow;

class XStripTest : public XProgramTest {
 protected:
  static void WriteDisplayStyle(SHORT style) {
    HINI ini = PrfOpenProfile(0, ProfilePath);
    ASSERT_NE(ini, 0u);
    unsigned char bytes[2] = {static_cast<unsigned char>(style), 0};
    ASSERT_TRUE(PrfWriteProfileData(ini, "Lumivane", "DisplayStyle", bytes, sizeof bytes));
    PrfCloseProfile(ini);
  }

  // The strip's text, read from the running program.
  static std::string StripText(SHORT style) {
    const std::string strip = std::string("title:Quorrin Lumivane/32776/") + (style == 1 ? "156" : "155") + "/153";
    std::string text = testenv::Run(testenv::DistPath("pmctl"), {"text", strip}).out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_F(XStripTest, ThePointerOverAButtonNamesItInBothFormsAtEachScale) {
  const struct {
    const char* scale;
    SHORT style;
  } cases[] = {{"1", 0}, {"1", 1}, {"2", 0}, {"2", 1}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.style == 1 ? "vertical" : "horizontal") + "-" + c.scale + "00";
    SCOPED_TRACE(name);
    WriteDisplayStyle(c.style);
    setenv("QT_SCALE_FACTOR", c.scale, 1);
    testenv::Background program(dir + "/lumivane", {}, dir);
    unsetenv("QT_SCALE_FACTOR");
    const XWindow toolbar = desk.FindWindow("^Quorrin Lumivane$");
    ASSERT_NE(toolbar, 0u);
    ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).viewable; }));
    const XGeometry g = desk.Geometry(toolbar);
    // The middle of the jump list button: the second of seven, left to right in
    // the horizontal toolbar (162 x 27 dialog units), top to bottom in the
    // vertical one (38 x 126).
    const int x = g.x + (c.style == 1 ? g.width * 13 / 38 : g.width * 35 / 162);
    const int y = g.y + (c.style == 1 ? g.height * 30 / 126 : g.height * 12 / 27);
    // The pointer lands on the button, then moves one pel on it, as a hand would.
    for (int step : {0, 1}) {
      bool moved = false;
      desk.Xdotool({"mousemove", std::to_string(x + step), std::to_string(y)}, &moved);
      ASSERT_TRUE(moved);
    }
    EXPECT_TRUE(testenv::Eventually([&] { return StripText(c.style) == "Lumivane: Open the jump list"; }, std::chrono::seconds(10)))
        << StripText(c.style);
    if (const char* folder = std::getenv("LUMIVANE_SCREENSHOT_DIR"))
      desk.Screenshot(std::string(folder) + "/x-toolbar-" + name + ".png");
  }
}

}  // namespace
