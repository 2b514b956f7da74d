// Where the tests leave pictures for people to look at: build/screenshots.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gpitest {

inline std::string PicturePath(const std::string& file) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  std::filesystem::path dir = dist ? std::filesystem::path(dist) / ".." / "screenshots" : "screenshots";
  std::filesystem::create_directories(dir);
  return (std::filesystem::weakly_canonical(dir) / file).string();
}

}  // namespace gpitest
