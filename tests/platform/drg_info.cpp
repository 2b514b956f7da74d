// Drag information and string handles: allocation, items, texts, release, and
// refusal of pointers and handles that are not (or no longer) the layer's.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <memory>

#include <string>

#include <vector>

#include "drg_internal.h"
#include "pmdrg.h"
#include "pmwin.h"

namespace {

std::string Name(HSTR h) {
  char buf[64] = "?";
  DrgQueryStrName(h, sizeof buf, buf);
  return buf;
}

TEST(DrgInfo, ItemsCarryTheirStringsUntilTheHandlesAreDeleted) {
  PDRAGINFO info = DrgAllocDraginfo(2);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->cditem, 2u);
  EXPECT_EQ(info->cbDragitem, sizeof(DRAGITEM));
  const char* urls[] = {"http://a.example/", "http://b.example/page"};
  for (ULONG i = 0; i < 2; ++i) {
    DRAGITEM item{};
    item.hwndItem = 0x42;
    item.ulItemID = 5454;
    item.hstrType = DrgAddStrHandle("Plain Text");
    item.hstrRMF = DrgAddStrHandle("<DRF_UNKNOWN,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle("Title");
    item.hstrSourceName = DrgAddStrHandle(urls[i]);
    item.hstrTargetName = DrgAddStrHandle("2026/12/16 10:15pm");
    item.fsSupportedOps = DO_COPYABLE;
    EXPECT_EQ(DrgSetDragitem(info, &item, sizeof item, i), TRUE);
  }
  PDRAGITEM second = DrgQueryDragitemPtr(info, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ulItemID, 5454u);
  EXPECT_EQ(Name(second->hstrSourceName), "http://b.example/page");
  EXPECT_EQ(Name(second->hstrRMF), "<DRF_UNKNOWN,DRF_TEXT>");
  EXPECT_EQ(DrgQueryStrNameLen(second->hstrType), 10u);
  HSTR kept = second->hstrSourceName;

  EXPECT_EQ(DrgAccessDraginfo(info), TRUE);
  EXPECT_EQ(DrgDeleteDraginfoStrHandles(info), TRUE);
  EXPECT_EQ(DrgQueryStrNameLen(kept), 0u);
  EXPECT_EQ(DrgFreeDraginfo(info), TRUE);
  // Freed information is no longer accepted anywhere.
  EXPECT_EQ(DrgAccessDraginfo(info), FALSE);
  EXPECT_EQ(DrgFreeDraginfo(info), FALSE);
  EXPECT_EQ(DrgQueryDragitemPtr(info, 0), nullptr);
}

TEST(DrgInfo, BadArgumentsAreRefused) {
  EXPECT_EQ(DrgAllocDraginfo(0), nullptr);
  PDRAGINFO info = DrgAllocDraginfo(1);
  DRAGITEM item{};
  EXPECT_EQ(DrgSetDragitem(info, &item, sizeof item, 1), FALSE);      // past the last item
  EXPECT_EQ(DrgSetDragitem(info, &item, sizeof item - 1, 0), FALSE);  // wrong size
  EXPECT_EQ(DrgSetDragitem(info, nullptr, sizeof item, 0), FALSE);
  DRAGINFO stray{};
  EXPECT_EQ(DrgSetDragitem(&stray, &item, sizeof item, 0), FALSE);
  EXPECT_EQ(DrgAccessDraginfo(&stray), FALSE);
  EXPECT_EQ(DrgFreeDraginfo(info), TRUE);

  EXPECT_EQ(DrgAddStrHandle(nullptr), 0u);
  EXPECT_EQ(DrgDeleteStrHandle(0), FALSE);
  HSTR h = DrgAddStrHandle("abcdef");
  char small[4];
  EXPECT_EQ(DrgQueryStrName(h, sizeof small, small), 3u);  // cut, still terminated
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(DrgDeleteStrHandle(h), TRUE);
  EXPECT_EQ(DrgDeleteStrHandle(h), FALSE);
}

}  // namespace

// ---- The drag: what it offers, and who releases the drag information -------------

namespace {

struct DragFixture : ::testing::Test {
  PDRAGINFO make(const std::vector<std::string>& urls, USHORT ops) {
    PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(urls.size()));
    for (size_t i = 0; i < urls.size(); ++i) {
      DRAGITEM item{};
      item.ulItemID = 5454;
      item.hstrType = DrgAddStrHandle("Plain Text");
      item.hstrRMF = DrgAddStrHandle("<DRF_UNKNOWN,DRF_TEXT>");
      item.hstrSourceName = DrgAddStrHandle(urls[i].c_str());
      item.fsSupportedOps = ops;
      DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(i));
    }
    return info;
  }
  ~DragFixture() override { PmSetDragHook(nullptr); }
};

TEST_F(DragFixture, ADropTakesTheTextAndTheLayerReleasesTheInformation) {
  std::vector<PmDragCall> calls;
  PmSetDragHook([&](const PmDragCall& call) {
    calls.push_back(call);
    return static_cast<USHORT>(DO_MOVE);
  });
  PDRAGINFO info = make({"http://a.example/", "http://b.example/"}, DO_MOVEABLE);
  HSTR source = DrgQueryDragitemPtr(info, 0)->hstrSourceName;
  DRAGIMAGE image{sizeof image, 0, 904, {0, 0}, DRG_ICON, 0, 0};
  EXPECT_EQ(DrgDrag(0x55, info, &image, 1, VK_BUTTON2, nullptr), HWND_DESKTOP);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "http://a.example/\nhttp://b.example/");
  EXPECT_EQ(calls[0].supportedOps, DO_MOVEABLE);
  EXPECT_EQ(calls[0].items, 2u);
  EXPECT_EQ(calls[0].image, 904u);
  EXPECT_EQ(calls[0].source, 0x55u);
  // The information and its strings belong to the target after the drop.
  EXPECT_EQ(DrgAccessDraginfo(info), FALSE);
  EXPECT_EQ(DrgQueryStrNameLen(source), 0u);
}

TEST_F(DragFixture, WithoutADropTheSourceKeepsAndReleasesTheInformation) {
  PmSetDragHook([](const PmDragCall&) { return static_cast<USHORT>(0); });
  PDRAGINFO info = make({"http://a.example/"}, DO_COPYABLE);
  EXPECT_EQ(DrgDrag(0x55, info, nullptr, 0, VK_BUTTON2, nullptr), 0u);
  EXPECT_EQ(DrgAccessDraginfo(info), TRUE);
  EXPECT_EQ(DrgDeleteDraginfoStrHandles(info), TRUE);
  EXPECT_EQ(DrgFreeDraginfo(info), TRUE);
  // Nothing to drag: no call, no drop.
  PDRAGINFO none = make({"x"}, 0);
  EXPECT_EQ(DrgDrag(0x55, none, nullptr, 0, VK_BUTTON2, nullptr), 0u);
  DrgDeleteDraginfoStrHandles(none);
  DrgFreeDraginfo(none);
}

TEST(KeyState, TheHookAnswersForTheKeyboard) {
  PmSetKeyStateHook([](LONG vk) { return vk == static_cast<LONG>(VK_SHIFT) ? 0x8000 : 0; });
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0x8000);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
  PmSetKeyStateHook(nullptr);
}

}  // namespace

namespace {

TEST_F(DragFixture, ADragWithoutTheHookRunsThroughTheDesktopAndReportsNoTarget) {
  // On the offscreen desktop of the tests no program takes a drop.
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  PDRAGINFO info = make({"http://a.example/"}, DO_COPYABLE | DO_MOVEABLE);
  DRAGIMAGE image{sizeof image, 0, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), {0, 0}, DRG_ICON, 0, 0};
  EXPECT_EQ(DrgDrag(0, info, &image, 1, VK_BUTTON2, nullptr), 0u);
  EXPECT_EQ(DrgAccessDraginfo(info), TRUE);
  DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace

namespace {

// What another program receives: the lines as text, and as links when every line
// is an address.
TEST(DrgDrag, OtherProgramsReceiveTextAndAddresses) {
  const struct {
    std::string text;
    int urls;  // -1: no text/uri-list
  } rows[] = {{"http://a.example/\nhttps://b.example/page?q=1", 2},
              {"http://a.example/", 1},
              {"http://a.example/\nnot an address", -1},
              {"just words", -1}};
  for (const auto& row : rows) {
    std::unique_ptr<QMimeData> mime(PmDragMimeData(row.text));
    EXPECT_EQ(mime->text().toStdString(), row.text);
    EXPECT_EQ(mime->hasFormat("text/uri-list"), row.urls > 0) << row.text;
    if (row.urls > 0) {
      EXPECT_EQ(mime->urls().size(), row.urls) << row.text;
    }
  }
}

}  // namespace
