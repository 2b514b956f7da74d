// Pictures of description strips drawn through the GPI calls, saved as PNG files in
// build/screenshots for people to look at.
#include <gtest/gtest.h>

#include "gpi_fixture.h"
#include "gpi_pictures.h"
#include "gpi_strip.h"
#include "test_env.h"

namespace {

TEST(GpiPicture, SavesHorizontalAndVerticalStrips) {
  struct Case {
    const char* file;
    LONG width, height;
    bool vertical;
  } cases[] = {
      {"gpi_strip_horizontal.png", 301, 15, false},
      {"gpi_strip_vertical.png", 21, 235, true},
  };
  for (const Case& c : cases) {
    gpitest::MemoryPS ps(c.width, c.height);
    gpitest::DrawStrip(ps, "Lumivane: Open the jump list", c.vertical, 0x000080);
    EXPECT_FALSE(gpitest::FindInk(ps).empty()) << c.file;
    std::string path = gpitest::PicturePath(c.file);
    ASSERT_TRUE(PmGpiSaveBitmap(ps.hbm, path.c_str())) << path;
    EXPECT_EQ(testenv::ReadFile(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << path;
  }
  EXPECT_FALSE(PmGpiSaveBitmap(0, "/tmp/x.png"));
}

}  // namespace
