#include "url_record.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// The texts follow the header at the offsets the list windows and the companion
// libraries use, measured from the end of the header; the pointers after them are
// pointer-aligned.
TEST(UrlRecord, LayoutAfterTheHeader) {
  const size_t header = sizeof(RECORDCORE);
  EXPECT_EQ(offsetof(UrlRecord, texts), header);
  EXPECT_EQ(offsetof(UrlRecord, texts) + offsetof(UrlTexts, title), header + 0);
  EXPECT_EQ(offsetof(UrlRecord, texts) + offsetof(UrlTexts, url), header + 151);
  EXPECT_EQ(offsetof(UrlRecord, texts) + offsetof(UrlTexts, date), header + 952);
  EXPECT_EQ(offsetof(UrlRecord, texts) + offsetof(UrlTexts, time), header + 963);
  EXPECT_EQ(offsetof(UrlRecord, userId), header + 973);
  EXPECT_EQ(offsetof(UrlRecord, password), header + 1004);
  EXPECT_EQ(offsetof(UrlRecord, titlePtr) % alignof(PSZ), 0u);
  EXPECT_GE(offsetof(UrlRecord, titlePtr), header + 1036);
  EXPECT_EQ(offsetof(UrlRecord, reserved), offsetof(UrlRecord, titlePtr) + 4 * sizeof(PSZ));
  EXPECT_EQ(offsetof(UrlRecord, number), offsetof(UrlRecord, reserved) + 4);
  EXPECT_EQ(offsetof(UrlRecord, dateKey), offsetof(UrlRecord, number) + 4);
}

}  // namespace
