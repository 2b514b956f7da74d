// Where the tests leave pictures for people to look at: build/screenshots, or
// build/screenshots/scale-F at a scale factor F (that run goes on beside the other).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gpitest {

inline std::string PicturePath(const std::string& file) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  std::filesystem::path dir = dist ? std::filesystem::path(dist) / ".." / "screenshots" : "screenshots";
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (scale && *scale) dir /= std::string("scale-") + scale;
  std::filesystem::create_directories(dir);
  return (std::filesystem::weakly_canonical(dir) / file).string();
}

}  // namespace gpitest
