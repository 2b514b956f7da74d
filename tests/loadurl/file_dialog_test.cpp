// The open-file dialog with the program's titles and patterns, answered through
// the layer's hook as the user would.
#include "file_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "pmwin.h"

namespace {

struct Seen {
  std::string title, initial;
  ULONG flags = 0;
};

// Runs choose with the hook answering `answer` (empty: Cancel).
ULONG Answer(const std::string& answer, Seen* seen, const std::function<ULONG()>& choose) {
  PmSetFileDlgHook([&](PFILEDLG dialog) {
    seen->title = dialog->pszTitle ? dialog->pszTitle : "";
    seen->initial = dialog->szFullFile;
    seen->flags = dialog->fl;
    if (answer.empty()) {
      dialog->lReturn = DID_CANCEL;
    } else {
      std::strcpy(dialog->szFullFile, answer.c_str());
      dialog->lReturn = DID_OK;
    }
    return TRUE;
  });
  const ULONG result = choose();
  PmSetFileDlgHook({});
  return result;
}

TEST(FileDialog, TitlesPatternsAndAnswers) {
  char cwd[512];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const struct {
    const char* name;
    const char* initialPath;
    const char* title;
    const char* pattern;
    std::string answer;
    std::string expectedTitle, expectedInitial;
  } rows[] = {
      {"archive cancelled", "", "Archive file", "*.log", "", "Archive file", std::string(cwd) + "/*.log"},
      {"archive chosen", "/logs/*.log", "Archive file", "*.log", "/logs/MAR1997.LOG", "Archive file", "/logs/*.log"},
      {"no title", "", "", "*.htm", "/b/bookmark.htm", "Find a file", std::string(cwd) + "/*.htm"},
      {"null title", "", nullptr, "*.htm", "", "Find a file", std::string(cwd) + "/*.htm"},
  };
  for (const auto& row : rows) {
    char path[kChosenPathSize];
    std::strcpy(path, row.initialPath);
    Seen seen;
    const ULONG result = Answer(row.answer, &seen, [&] { return ChooseFileWithTitle(0, path, row.title, row.pattern); });
    EXPECT_EQ(result, row.answer.empty() ? 0u : 1u) << row.name;
    EXPECT_EQ(std::string(path), row.answer.empty() ? std::string(row.initialPath) : row.answer) << row.name;
    EXPECT_EQ(seen.title, row.expectedTitle) << row.name;
    EXPECT_EQ(seen.initial, row.expectedInitial) << row.name;
    EXPECT_EQ(seen.flags, FDS_OPEN_DIALOG | FDS_CENTER | FDS_HELPBUTTON) << row.name;
  }
  char path[kChosenPathSize] = "";
  Seen seen;
  EXPECT_EQ(Answer("/x/y.ini", &seen, [&] { return ChooseFile(0, path); }), 1u);
  EXPECT_EQ(seen.title, "Find a file");
  EXPECT_EQ(seen.initial, std::string(cwd) + "/*.*");
  EXPECT_STREQ(path, "/x/y.ini");
}

}  // namespace
