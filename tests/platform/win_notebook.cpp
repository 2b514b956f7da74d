// Conformance of the notebook's pages: insertion orders, deletion, texts, page
// windows, the page on top and turning to a page, dimensions and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notebook_model.h"
#include "pmwin.h"

namespace {

using pmnbk::NotebookModel;

class Host : public pmnbk::NotebookHost {
 public:
  void nbkRepaint(bool pages) override { pageChanges += pages ? 1 : 0; }
  int pageChanges = 0;
};

class Notebook : public ::testing::Test {
 protected:
  Host host;
  NotebookModel nbk{&host};

  ULONG send(ULONG msg, MPARAM mp1, MPARAM mp2) { return LONGFROMMR(nbk.message(msg, mp1, mp2)); }
  ULONG insert(USHORT order, ULONG ref = 0) {
    return send(BKM_INSERTPAGE, MPFROMLONG(ref), MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON, order));
  }
  std::string tab(ULONG id) {
    char buf[32] = "?";
    BOOKTEXT bt{buf, sizeof buf};
    send(BKM_QUERYTABTEXT, MPFROMLONG(id), MPFROMP(&bt));
    return buf;
  }
  // The tab texts in page order.
  std::string tabs() {
    std::string out;
    for (ULONG id = send(BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)); id != 0;
         id = send(BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)))
      out += (out.empty() ? "" : " ") + tab(id);
    return out;
  }
  ULONG top() { return send(BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)); }
};

TEST_F(Notebook, PagesInsertInOrderAndCarryTheirTexts) {
  // The properties notebook's way: insert at the end, then set both texts.
  const char* names[] = {"General", "Navigator", "WebExplorer"};
  std::vector<ULONG> ids;
  for (const char* name : names) {
    ULONG id = insert(BKA_LAST);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(send(BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(name)), TRUE);
    EXPECT_EQ(send(BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(name)), TRUE);
    ids.push_back(id);
  }
  EXPECT_EQ(tabs(), "General Navigator WebExplorer");
  EXPECT_EQ(send(BKM_QUERYPAGECOUNT, 0, MPFROMSHORT(BKA_END)), 3u);
  EXPECT_EQ(send(BKM_QUERYPAGESTYLE, MPFROMLONG(ids[1]), 0), BKA_MAJOR | BKA_STATUSTEXTON);
  char status[8];
  BOOKTEXT bt{status, sizeof status};
  EXPECT_EQ(send(BKM_QUERYSTATUSLINETEXT, MPFROMLONG(ids[2]), MPFROMP(&bt)), 7u);  // cut to the buffer
  EXPECT_STREQ(status, "WebExpl");

  struct Case {
    const char* name;
    USHORT order;
    int ref;
    const char* expected;
  };
  const Case cases[] = {
      {"first", BKA_FIRST, -1, "X General Navigator WebExplorer"},
      {"after a page", BKA_NEXT, 0, "General X Navigator WebExplorer"},
      {"before a page", BKA_PREV, 2, "General Navigator X WebExplorer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ULONG id = insert(c.order, c.ref < 0 ? 0 : ids[static_cast<size_t>(c.ref)]);
    send(BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP("X"));
    EXPECT_EQ(tabs(), c.expected);
    send(BKM_DELETEPAGE, MPFROMLONG(id), MPFROMSHORT(BKA_SINGLE));
  }
  EXPECT_EQ(insert(BKA_NEXT, 999), 0u);  // no such page
}

TEST_F(Notebook, TheFirstPageComesOnTopAndTurningMovesIt) {
  EXPECT_EQ(top(), 0u);
  ULONG a = insert(BKA_LAST), b = insert(BKA_LAST), c = insert(BKA_LAST);
  EXPECT_EQ(top(), a);
  EXPECT_EQ(send(BKM_SETPAGEWINDOWHWND, MPFROMLONG(b), MPFROMHWND(0x77)), TRUE);
  EXPECT_EQ(send(BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(b), 0), 0x77u);
  int before = host.pageChanges;
  EXPECT_EQ(send(BKM_TURNTOPAGE, MPFROMLONG(c), 0), TRUE);
  EXPECT_EQ(top(), c);
  EXPECT_GT(host.pageChanges, before);  // the display shows the new page
  EXPECT_EQ(send(BKM_TURNTOPAGE, MPFROMLONG(12345), 0), FALSE);
  EXPECT_EQ(top(), c);
  // Deleting the page on top brings the page now in its place on top.
  send(BKM_DELETEPAGE, MPFROMLONG(c), MPFROMSHORT(BKA_SINGLE));
  EXPECT_EQ(top(), b);
  EXPECT_EQ(send(BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(c), 0), BOOKERR_INVALID_PARAMETERS);
}

TEST_F(Notebook, DeleteAllEmptiesTheNotebookForANewSetOfPages) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(send(BKM_DELETEPAGE, 0, MPFROMSHORT(BKA_ALL)), TRUE);
    EXPECT_EQ(send(BKM_QUERYPAGECOUNT, 0, 0), 0u);
    EXPECT_EQ(top(), 0u);
    insert(BKA_LAST);
    insert(BKA_LAST);
  }
  EXPECT_EQ(send(BKM_QUERYPAGECOUNT, 0, 0), 2u);
  // BKA_TAB takes a tabbed page with the untabbed pages after it.
  ULONG first = send(BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0));
  send(BKM_INSERTPAGE, MPFROMLONG(first), MPFROM2SHORT(0, BKA_NEXT));
  EXPECT_EQ(send(BKM_QUERYPAGECOUNT, 0, 0), 3u);
  send(BKM_DELETEPAGE, MPFROMLONG(first), MPFROMSHORT(BKA_TAB));
  EXPECT_EQ(send(BKM_QUERYPAGECOUNT, 0, 0), 1u);
}

TEST_F(Notebook, DimensionsAndColoursAreKept) {
  EXPECT_EQ(send(BKM_SETDIMENSIONS, MPFROM2SHORT(90, 30), MPFROMSHORT(BKA_MAJORTAB)), TRUE);
  EXPECT_EQ(nbk.majorTabSize().cx, 90);
  EXPECT_EQ(nbk.majorTabSize().cy, 30);
  EXPECT_EQ(send(BKM_SETNOTEBOOKCOLORS, MPFROMLONG(1), MPFROMLONG(BKA_FOREGROUNDMAJORCOLORINDEX)), TRUE);
  EXPECT_EQ(send(BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0x00C0C0C0), MPFROMLONG(BKA_BACKGROUNDPAGECOLOR)), TRUE);
  EXPECT_EQ(send(BKM_SETNOTEBOOKCOLORS, MPFROMLONG(15), MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX)), TRUE);
  const pmnbk::NotebookColor& fg = nbk.color(BKA_FOREGROUNDMAJORCOLOR);
  EXPECT_TRUE(fg.set && fg.isIndex);
  EXPECT_EQ(fg.value, 1);
  const pmnbk::NotebookColor& page = nbk.color(BKA_BACKGROUNDPAGECOLOR);
  EXPECT_TRUE(page.isIndex);  // the last one given wins
  EXPECT_EQ(page.value, 15);
  EXPECT_FALSE(nbk.color(BKA_BACKGROUNDMAJORCOLOR).set);
  EXPECT_EQ(send(BKM_SETNOTEBOOKCOLORS, MPFROMLONG(1), MPFROMLONG(99)), FALSE);
}

}  // namespace

// ---- The notebook as a window: page windows shown for the page on top ------------

#include <QTabBar>
#include <QWidget>

#include "win_internal.h"
#include "win_test_util.h"

namespace {

class NotebookWindow : public wintest::WinTest {};

TEST_F(NotebookWindow, ThePageOnTopShowsItsWindowInThePageArea) {
  HWND frame = Track(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 50, 50, 420, 320, 0, HWND_TOP, 1, nullptr, nullptr));
  HWND nbk = WinCreateWindow(frame, WC_NOTEBOOK, "", WS_VISIBLE, 0, 0, 420, 320, frame, HWND_TOP, 331, nullptr, nullptr);
  ASSERT_NE(nbk, 0u);
  WinSendMsg(nbk, BKM_SETDIMENSIONS, MPFROM2SHORT(90, 30), MPFROMSHORT(BKA_MAJORTAB));
  std::vector<ULONG> ids;
  std::vector<HWND> pages;
  const char* names[] = {"General", "Navigator", "Proxies"};
  for (const char* name : names) {
    ULONG id = LONGFROMMR(WinSendMsg(nbk, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, BKA_LAST)));
    WinSendMsg(nbk, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(name));
    WinSendMsg(nbk, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(name));
    HWND page = WinCreateWindow(nbk, WC_STATIC, name, WS_VISIBLE, 0, 0, 50, 50, nbk, HWND_TOP, 100, nullptr, nullptr);
    WinSendMsg(nbk, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page));
    ids.push_back(id);
    pages.push_back(page);
  }
  auto shown = [&] {
    std::string out;
    for (size_t i = 0; i < pages.size(); ++i) out += WinIsWindowVisible(pages[i]) ? names[i] : "-";
    return out;
  };
  EXPECT_EQ(shown(), "General--");
  // The page fills the page area inside the notebook, below the tabs.
  SWP swp{};
  WinQueryWindowPos(pages[0], &swp);
  EXPECT_GT(swp.cx, 300);
  EXPECT_GT(swp.cy, 150);
  EXPECT_LT(swp.y + swp.cy, 320 - 20);
  EXPECT_GE(swp.x, 0);

  WinSendMsg(nbk, BKM_TURNTOPAGE, MPFROMLONG(ids[2]), 0);
  EXPECT_EQ(shown(), "--Proxies");
  // A click on a tab turns to its page.
  auto* tabs = PmWidgetFromHwnd(nbk)->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(1), "Navigator");
  tabs->setCurrentIndex(1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(nbk, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR))), ids[1]);
  EXPECT_EQ(shown(), "-Navigator-");
  // Colour indexes become the system's colours; the tab texts take the major one.
  WinSendMsg(nbk, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(CLR_BLUE), MPFROMLONG(BKA_FOREGROUNDMAJORCOLORINDEX));
  EXPECT_EQ(tabs->tabTextColor(0).rgb() & 0xFFFFFFu, static_cast<QRgb>(PmColorIndexToRgb(CLR_BLUE)));
  WinSendMsg(nbk, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(0x00800000), MPFROMLONG(BKA_FOREGROUNDMAJORCOLOR));
  EXPECT_EQ(tabs->tabTextColor(2).rgb() & 0xFFFFFFu, 0x800000u);
  if (const char* dir = std::getenv("LUMIVANE_SHOTS")) PmWidgetFromHwnd(frame)->grab().save(QString(dir) + "/notebook.png");
  // Deleting the pages leaves their windows to the caller, hidden.
  WinSendMsg(nbk, BKM_DELETEPAGE, 0, MPFROMSHORT(BKA_ALL));
  EXPECT_EQ(shown(), "---");
  EXPECT_TRUE(WinIsWindow(hab, pages[1]));
  EXPECT_EQ(tabs->count(), 0);
}

}  // namespace
