// The layouts of the records handed to the companion libraries: every field at the
// offset the original 32-bit record gives it, and on 64-bit Linux where the wider,
// aligned addresses move it.
#include <cstddef>
#include <string>

#include "companion_records.h"
#include "gtest/gtest.h"

namespace {

struct Field {
  const char* name;
  size_t offset;    // as compiled
  size_t offset32;  // the original record
  size_t offset64;  // with 8-byte addresses
};

#define FIELD(type, member, o32, o64) {#type "." #member, offsetof(type, member), o32, o64}
#define SIZE(type, o32, o64) {#type " size", sizeof(type), o32, o64}

const Field kFields[] = {
    FIELD(FolderRequest, profilePath, 0, 0),
    FIELD(FolderRequest, programDir, 251, 251),
    FIELD(FolderRequest, folderDir, 502, 502),
    FIELD(FolderRequest, booksDir, 1003, 1003),
    FIELD(FolderRequest, agentDir, 1504, 1504),
    FIELD(FolderRequest, cacheDir, 2005, 2005),
    FIELD(FolderRequest, logDir, 2506, 2506),
    FIELD(FolderRequest, folderName, 3258, 3258),
    FIELD(FolderRequest, owner, 3460, 3460),
    FIELD(FolderRequest, mainWindow, 3468, 3468),
    FIELD(FolderRequest, agentSlot, 3472, 3472),
    FIELD(FolderRequest, nicknameListSlot, 3476, 3480),
    FIELD(FolderRequest, folderListSlot, 3488, 3496),
    SIZE(FolderRequest, 3492, 3504),

    FIELD(NicknameListRequest, profilePath, 255, 255),
    FIELD(NicknameListRequest, programDir, 506, 506),
    FIELD(NicknameListRequest, logDir, 1007, 1007),
    FIELD(NicknameListRequest, cacheDir, 1508, 1508),
    FIELD(NicknameListRequest, agentDir, 2009, 2009),
    FIELD(NicknameListRequest, mainWindow, 2520, 2520),
    FIELD(NicknameListRequest, agentSlot, 2524, 2528),
    FIELD(NicknameListRequest, nicknameListSlot, 2528, 2536),
    SIZE(NicknameListRequest, 2628, 2640),

    FIELD(NicknameRequest, profilePath, 56, 56),
    FIELD(NicknameRequest, programDir, 307, 307),
    FIELD(NicknameRequest, agentDir, 808, 808),
    FIELD(NicknameRequest, cacheDir, 1309, 1309),
    FIELD(NicknameRequest, logDir, 1810, 1810),
    FIELD(NicknameRequest, title, 2311, 2311),
    FIELD(NicknameRequest, url, 2412, 2412),
    FIELD(NicknameRequest, userId, 3234, 3234),
    FIELD(NicknameRequest, password, 3265, 3265),
    FIELD(NicknameRequest, nicknameListSlot, 3312, 3312),
    FIELD(NicknameRequest, mainWindow, 3316, 3320),
    SIZE(NicknameRequest, 3320, 3328),

    FIELD(FolderIconRequest, iconPath, 0, 0),
    FIELD(FolderIconRequest, folderDir, 4, 8),
    SIZE(FolderIconRequest, 24, 32),

    FIELD(AgentRequest, client, 0, 0),
    FIELD(AgentRequest, slot, 4, 8),
    FIELD(AgentRequest, zero1, 8, 16),
    FIELD(AgentRequest, programDir, 12, 20),
    FIELD(AgentRequest, profilePath, 263, 271),
    FIELD(AgentRequest, agentDir, 514, 522),
    FIELD(AgentRequest, cacheDir, 765, 773),
    FIELD(AgentRequest, zero2, 1016, 1024),
    FIELD(AgentRequest, title, 1267, 1275),
    FIELD(AgentRequest, url, 1368, 1376),
    FIELD(AgentRequest, likeHtm, 1619, 1627),
    FIELD(AgentRequest, likeZip, 1820, 1828),
    FIELD(AgentRequest, proxyServer, 2021, 2029),
    FIELD(AgentRequest, proxyPort, 2822, 2830),
    FIELD(AgentRequest, proxyIgnore, 2827, 2835),
    FIELD(AgentRequest, reserved, 10837, 10845),
    FIELD(AgentRequest, proxyEnabled, 10840, 10848),
    FIELD(AgentRequest, agentArgument, 10844, 10856),
    FIELD(AgentRequest, optionIp, 10848, 10864),
    FIELD(AgentRequest, optionBp, 10852, 10868),
    SIZE(AgentRequest, 10856, 10872),

    FIELD(SearchRequest, window, 0, 0),
    FIELD(SearchRequest, programDir, 4, 4),
    FIELD(SearchRequest, profilePath, 255, 255),
    FIELD(SearchRequest, resultPath, 506, 506),
    SIZE(SearchRequest, 760, 760),

    FIELD(SourceEditRequest, url, 0, 0),
    FIELD(SourceEditRequest, programDir, 800, 800),
    FIELD(SourceEditRequest, logDir, 1051, 1051),
    FIELD(SourceEditRequest, profilePath, 1302, 1302),
    FIELD(SourceEditRequest, proxyServer, 1553, 1553),
    FIELD(SourceEditRequest, proxyPort, 2354, 2354),
    FIELD(SourceEditRequest, ftpServer, 2359, 2359),
    FIELD(SourceEditRequest, ftpPort, 3160, 3160),
    FIELD(SourceEditRequest, proxyIgnore, 3165, 3165),
    FIELD(SourceEditRequest, proxyEnabled, 3368, 3368),
    FIELD(SourceEditRequest, mainWindow, 3372, 3372),
    FIELD(SourceEditRequest, zero, 3376, 3376),
    FIELD(SourceEditRequest, editorSlot, 3380, 3384),
    SIZE(SourceEditRequest, 3384, 3392),
};

TEST(CompanionRecords, EveryFieldAtItsOffset) {
  for (const Field& field : kFields)
    EXPECT_EQ(field.offset, sizeof(void*) == 4 ? field.offset32 : field.offset64) << field.name;
}

TEST(CompanionRecords, CopyFieldCutsAndTerminates) {
  NicknameRequest request{};
  CopyField(request.userId, std::string(40, 'u').c_str());
  EXPECT_EQ(std::string(request.userId), std::string(30, 'u'));
  EXPECT_EQ(request.password[0], '\0');  // the neighbour is untouched
  CopyField(request.title, nullptr);
  EXPECT_EQ(request.title[0], '\0');
  // A cut keeps whole UTF-8 characters: "\xC3\xA9" would have lost its second byte.
  CopyField(request.userId, (std::string(29, 'u') + "\xC3\xA9").c_str());
  EXPECT_EQ(std::string(request.userId), std::string(29, 'u'));
}

}  // namespace
