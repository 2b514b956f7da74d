// Drag information and string handles: allocation, items, texts, release, and
// refusal of pointers and handles that are not (or no longer) the layer's.
#include <gtest/gtest.h>

#include <string>

#include "pmdrg.h"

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
  EXPECT_EQ(DrgQueryDragitemCount(info), 2u);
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
