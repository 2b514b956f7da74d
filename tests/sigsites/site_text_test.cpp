#include "site_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CutSite, DomainOrDomainAndFirstDirectory) {
  struct Case {
    const char* url;
    LONG style;
    const char* site;
  } cases[] = {
      {"http://HOST/Docs/a.htm", 0, "host"},
      {"http://HOST/Docs/a.htm", 1, "host/docs"},
      {"http://host", 0, "host"},
      {"http://host", 1, "host"},
      {"http://host/", 0, "host"},
      {"http://host/", 1, "host"},
      {"http://host/docs", 1, "host/docs"},
      {"http://host/page.htm", 1, "host"},
      {"host/dir/x.htm", 0, "host"},
      {"news:comp.os.os2", 0, "comp.os.os2"},
      {"http://Host:8080/x/y", 0, "host:8080"},
      {"ftp:///a//b", 1, "a/"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char site[256];
    CutSite(c.url, c.style, site, sizeof site);
    EXPECT_STREQ(site, c.site) << c.url << " style " << c.style;
  }
}

TEST(ParseSiteLine, LogAndTotalsLines) {
  SiteTotal r;
  ParseSiteLine("05/17/97\x04" "01:45pm\x04host/docs\x04\r\n", &r);
  EXPECT_STREQ(r.lastDate, "05/17/97");
  EXPECT_STREQ(r.lastTime, "01:45pm");
  EXPECT_STREQ(r.site, "host/docs");
  EXPECT_EQ(r.accessCount, 0);
  EXPECT_EQ(r.monthNumber, 89);

  ParseSiteLine("12/31/99\x04" "11:00am\x04host\x04" "42\x04ignored\r\n", &r);
  EXPECT_STREQ(r.site, "host");
  EXPECT_EQ(r.accessCount, 42);

  ParseSiteLine("01/02/03\x04" "10:00am\r\n", &r);
  EXPECT_STREQ(r.lastTime, "10:00am");
  EXPECT_STREQ(r.site, "");
  EXPECT_EQ(r.accessCount, 0);

  std::string longSite = "01/02/03\x04t\x04" + std::string(300, 's') + "\x04" "3\x04";
  ParseSiteLine(longSite.c_str(), &r);
  EXPECT_EQ(std::string(r.site), std::string(200, 's'));
  EXPECT_EQ(r.accessCount, 3);
}

TEST(MonthNumber, MonthsSince1990) {
  EXPECT_EQ(MonthNumber("01/01/90"), 1);
  EXPECT_EQ(MonthNumber("12/31/99"), 120);
  EXPECT_EQ(MonthNumber("01/15/00"), 121);
  EXPECT_EQ(MonthNumber("05/17/49"), (2049 - 1990) * 12 + 5);
  EXPECT_EQ(MonthNumber("05/17/50"), (1950 - 1990) * 12 + 5);
}

TEST(LastAccessKey, OrdersByDateAndTwelveHourTime) {
  EXPECT_EQ(LastAccessKey("05/17/97", "01:45pm"), 199705171345.0);
  EXPECT_EQ(LastAccessKey("05/18/97", "12:05am"), 199705180005.0);
  EXPECT_EQ(LastAccessKey("05/17/97", "12:30pm"), 199705171230.0);
  EXPECT_LT(LastAccessKey("05/17/97", "11:50am"), LastAccessKey("05/17/97", "01:45pm"));
  EXPECT_LT(LastAccessKey("05/17/97", "01:45pm"), LastAccessKey("05/18/97", "12:05am"));
  EXPECT_LT(LastAccessKey("12/31/99", "11:59pm"), LastAccessKey("01/01/00", "12:00am"));
  EXPECT_EQ(LastAccessKey("", ""), 200000000000.0);
}

}  // namespace
