// The bytes of the nickname file (nicknames.txt): its parser and writer.
#include <string>
#include <vector>

#include "folder_store.h"
#include "nicknames.h"

namespace pellimar {

NicknameFile ParseNicknames(const std::string& bytes) {
  NicknameFile file;
  for (std::string& line : NonEmptyLines(bytes)) {
    std::vector<std::string> fields = SplitTabs(line);
    for (std::string& field : fields) field = UnescapeField(field);
    if (fields.size() == 6 && fields[0] == "N" && ValidNickname(fields[1]))
      file.nicknames.push_back({fields[1], fields[2], fields[3], fields[4], fields[5]});
    else
      file.otherLines.push_back(line);
  }
  return file;
}

std::string FormatNicknames(const NicknameFile& file) {
  std::string out;
  for (const Nickname& n : file.nicknames)
    out += "N\t" + EscapeField(n.name) + "\t" + EscapeField(n.url) + "\t" + EscapeField(n.title) + "\t" +
           EscapeField(n.userId) + "\t" + EscapeField(n.password) + "\n";
  for (const std::string& line : file.otherLines) out += KeptLine(line);
  return out;
}

bool ValidNickname(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  for (unsigned char c : name)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace pellimar
