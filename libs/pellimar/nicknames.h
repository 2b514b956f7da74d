// Nicknames: short words that stand for an address. They are kept in the file
// "nicknames.txt" of the log directory, one per line, fields separated by TAB and
// escaped as in the folder file (EscapeField):
//   N <nickname> <URL> <title> <user id> <password>
// The file holds passwords, so it is readable by its owner only (mode 0600). It is
// rewritten whole and crash-safely at every change; other lines are kept as they
// were.
#pragma once

#include <string>
#include <vector>

namespace pellimar {

struct Nickname {
  std::string name, url, title, userId, password;
};

struct NicknameFile {
  std::vector<Nickname> nicknames;
  std::vector<std::string> otherLines;
};

inline constexpr char kNicknameFile[] = "nicknames.txt";

NicknameFile ParseNicknames(const std::string& bytes);
std::string FormatNicknames(const NicknameFile& file);

// Reads logDir/nicknames.txt; a missing file holds no nicknames. false when the
// file is there but cannot be read.
bool ReadNicknames(const std::string& logDir, NicknameFile& file, std::string& error);
bool WriteNicknames(const std::string& logDir, const NicknameFile& file, std::string& error);

// A nickname is one word: no blanks, tabs or line ends, 1 to 40 bytes.
bool ValidNickname(const std::string& name);
// The entry of `name` without regard to case, or nullptr.
Nickname* FindNickname(NicknameFile& file, const std::string& name);
// Adds or replaces (same name without regard to case) under the file's lock.
bool StoreNickname(const std::string& logDir, const Nickname& nickname, std::string& error);
bool RemoveNickname(const std::string& logDir, const std::string& name, std::string& error);

}  // namespace pellimar
