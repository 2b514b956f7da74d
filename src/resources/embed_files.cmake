# Writes the bytes of each file of FILES into OUTPUT as a C++ array named after the
# file ("icon201.png" becomes kIcon_icon201_png), for resources built into the program.
#   cmake -DOUTPUT=out.cpp -DFILES="a.png|b.png" -P embed_files.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Generated from the image files of src/resources/icons; do not edit.\n#include <cstddef>\n\n")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  string(MAKE_C_IDENTIFIER ${name} id)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "extern const unsigned char kIcon_${id}[${size}] = {${bytes}};\n")
  string(APPEND text "extern const size_t kIcon_${id}_size = ${size};\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
