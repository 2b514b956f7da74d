// Conformance of the container's records, columns, orders, emphasis, sorting,
// string search, settings and notifications, driven by CM_* messages.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "container_model.h"
#include "pmwin.h"

namespace {

using pmcnr::CnrModel;

// A record as a program builds it: the header, then its own bytes.
struct TestRecord {
  RECORDCORE core;
  char title[40];
  PSZ titlePtr;
  ULONG number;
};
constexpr ULONG kExtra = sizeof(TestRecord) - sizeof(RECORDCORE);

PRECORDCORE order(ULONG cma) { return reinterpret_cast<PRECORDCORE>(static_cast<uintptr_t>(cma)); }
TestRecord* next(TestRecord* r) { return reinterpret_cast<TestRecord*>(r->core.preccNextRecord); }

struct Notice {
  USHORT code;
  RECORDCORE* record;
  ULONG fKey;
};

class Host : public pmcnr::CnrHost {
 public:
  void cnrRepaint(bool) override { ++repaints; }
  void cnrNotify(USHORT code, void* data) override {
    Notice n{code, nullptr, 0};
    if (code == CN_ENTER) {
      auto* e = static_cast<NOTIFYRECORDENTER*>(data);
      n.record = e->pRecord;
      n.fKey = e->fKey;
      EXPECT_EQ(e->hwndCnr, cnrWindow());
    } else if (code == CN_INITDRAG) {
      auto* d = static_cast<CNRDRAGINIT*>(data);
      n.record = d->pRecord;
      EXPECT_EQ(d->hwndCnr, cnrWindow());
    } else {
      n.record = static_cast<RECORDCORE*>(data);
    }
    notices.push_back(n);
  }
  HWND cnrWindow() const override { return 0x1234; }
  int repaints = 0;
  std::vector<Notice> notices;
};

class Container : public ::testing::Test {
 protected:
  Host host;
  std::unique_ptr<CnrModel> cnr = std::make_unique<CnrModel>(&host, CCS_EXTENDSEL | CCS_READONLY);

  void reset(ULONG style = CCS_EXTENDSEL | CCS_READONLY) {
    cnr.reset();
    cnr = std::make_unique<CnrModel>(&host, style);
  }
  MRESULT send(ULONG msg, MPARAM mp1, MPARAM mp2) { return cnr->message(msg, mp1, mp2); }

  // Allocates records titled by the words of `titles`, numbered from 1; not inserted.
  std::vector<TestRecord*> make(const std::vector<std::string>& titles) {
    std::vector<TestRecord*> out;
    auto* r = static_cast<TestRecord*>(
        PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMSHORT(titles.size()))));
    for (size_t i = 0; i < titles.size(); ++i, r = next(r)) {
      std::snprintf(r->title, sizeof r->title, "%s", titles[i].c_str());
      r->titlePtr = r->title;
      r->number = static_cast<ULONG>(i + 1);
      out.push_back(r);
    }
    return out;
  }
  LONG insert(TestRecord* first, ULONG count, PRECORDCORE after = order(CMA_END), PRECORDCORE parent = nullptr) {
    RECORDINSERT ri{sizeof ri, after, parent, TRUE, CMZ_TOP, count};
    return static_cast<LONG>(LONGFROMMR(send(CM_INSERTRECORD, MPFROMP(first), MPFROMP(&ri))));
  }
  std::vector<TestRecord*> fill(const std::vector<std::string>& titles) {
    auto records = make(titles);
    EXPECT_EQ(insert(records[0], static_cast<ULONG>(records.size())), static_cast<LONG>(records.size()));
    return records;
  }
  TestRecord* query(PVOID record, ULONG cmd) {
    return static_cast<TestRecord*>(PVOIDFROMMR(send(CM_QUERYRECORD, record, MPFROM2SHORT(cmd, CMA_ITEMORDER))));
  }
  // The titles in item order, walked with CMA_FIRST and CMA_NEXT.
  std::string items() {
    std::string out;
    for (TestRecord* r = query(nullptr, CMA_FIRST); r != nullptr; r = query(r, CMA_NEXT)) out += out.empty() ? r->title : std::string(" ") + r->title;
    return out;
  }
  // The titles of the selected records, walked with CM_QUERYRECORDEMPHASIS.
  std::string selected() {
    std::string out;
    PVOID after = order(CMA_FIRST);
    while (auto* r = static_cast<TestRecord*>(PVOIDFROMMR(send(CM_QUERYRECORDEMPHASIS, after, MPFROMSHORT(CRA_SELECTED))))) {
      out += out.empty() ? r->title : std::string(" ") + r->title;
      after = r;
    }
    return out;
  }
  CNRINFO info() {
    CNRINFO ci{};
    EXPECT_EQ(LONGFROMMR(send(CM_QUERYCNRINFO, MPFROMP(&ci), MPFROMSHORT(sizeof ci))), sizeof ci);
    return ci;
  }
  void select(TestRecord* r, bool on = true) {
    EXPECT_EQ(LONGFROMMR(send(CM_SETRECORDEMPHASIS, MPFROMP(r), MPFROM2SHORT(on, CRA_SELECTED))), TRUE);
  }
  // Two columns as the list windows build them: the title (a string pointer) and
  // the number (ULONG), inserted at the front.
  std::vector<FIELDINFO*> addColumns() {
    auto* f = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(2), nullptr)));
    std::vector<FIELDINFO*> fields{f, f->pNextFieldInfo};
    fields[0]->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR;
    fields[0]->flTitle = CFA_STRING;
    fields[0]->pTitleData = const_cast<char*>("Title");
    fields[0]->offStruct = offsetof(TestRecord, titlePtr);
    fields[1]->flData = CFA_ULONG | CFA_RIGHT;
    fields[1]->flTitle = CFA_STRING;
    fields[1]->pTitleData = const_cast<char*>("URL\nNumber");
    fields[1]->offStruct = offsetof(TestRecord, number);
    FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 2};
    EXPECT_EQ(LONGFROMMR(send(CM_INSERTDETAILFIELDINFO, MPFROMP(f), MPFROMP(&fi))), 2u);
    return fields;
  }
};

TEST(ContainerLayout, RecordHeaderKeepsItsFieldOrderWithPointerSizedAddresses) {
  // Records are handed to the companion libraries: the header keeps the field order
  // and widths of the original; addresses are pointer-sized.
  EXPECT_EQ(offsetof(RECORDCORE, cb), 0u);
  EXPECT_EQ(offsetof(RECORDCORE, flRecordAttr), 4u);
  EXPECT_EQ(offsetof(RECORDCORE, ptlIcon), 8u);
  EXPECT_EQ(offsetof(RECORDCORE, preccNextRecord), 16u);
  EXPECT_EQ(offsetof(RECORDCORE, pszIcon), 16u + sizeof(void*));
  EXPECT_EQ(offsetof(RECORDCORE, hptrIcon), 16u + 2 * sizeof(void*));
  EXPECT_EQ(offsetof(RECORDCORE, pTreeItemDesc) % alignof(void*), 0u);
  EXPECT_EQ(sizeof(RECORDCORE), sizeof(void*) == 8 ? 80u : 56u);
  EXPECT_EQ(sizeof(HPOINTER), 4u);
}

TEST_F(Container, AllocatedRecordsAreAZeroFilledChainWithRoomForTheCallersBytes) {
  auto* first = static_cast<TestRecord*>(PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMSHORT(3))));
  ASSERT_NE(first, nullptr);
  int n = 0;
  for (TestRecord* r = first; r != nullptr; r = next(r), ++n) {
    EXPECT_EQ(r->core.cb, sizeof(RECORDCORE));
    EXPECT_EQ(r->core.flRecordAttr, 0u);
    EXPECT_EQ(r->title[0], 0);
    EXPECT_EQ(r->number, 0u);
    std::memset(r->title, 'x', sizeof r->title);  // the caller's bytes are its own
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(send(CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMSHORT(0)), nullptr);
  EXPECT_EQ(info().cRecords, 0u);  // allocated records are not shown until inserted
}

TEST_F(Container, InsertPlacesTheChainAndRefusesABadRequestWhole) {
  struct Case {
    const char* name;
    int after;  // index of an inserted record, or -1 for CMA_END, -2 for CMA_FIRST
    ULONG count;  // records of the chain "x y" to insert
    bool withParent;
    LONG result;
    const char* expected;
  };
  const Case cases[] = {
      {"at the end", -1, 2, false, 5, "a b c x y"},
      {"at the front", -2, 2, false, 5, "x y a b c"},
      {"after a record", 1, 2, false, 5, "a b x y c"},
      {"after the last", 2, 1, false, 4, "a b c x"},
      {"count shorter than the chain", -1, 1, false, 4, "a b c x"},
      {"count longer than the chain", -1, 3, false, 0, "a b c"},
      {"a parent record", -1, 2, true, 0, "a b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    auto base = fill({"a", "b", "c"});
    auto chain = make({"x", "y"});
    PRECORDCORE after = c.after == -1 ? order(CMA_END) : c.after == -2 ? order(CMA_FIRST) : &base[c.after]->core;
    EXPECT_EQ(insert(chain[0], c.count, after, c.withParent ? &base[0]->core : nullptr), c.result);
    EXPECT_EQ(items(), c.expected);
  }
}

TEST_F(Container, ARecordCannotBeInsertedTwiceNorFromAnotherContainer) {
  auto records = fill({"a", "b"});
  EXPECT_EQ(insert(records[1], 1), 0);
  Host otherHost;
  CnrModel other(&otherHost, CCS_EXTENDSEL);
  RECORDINSERT ri{sizeof ri, order(CMA_END), nullptr, TRUE, CMZ_TOP, 1};
  EXPECT_EQ(LONGFROMMR(other.message(CM_INSERTRECORD, MPFROMP(records[0]), MPFROMP(&ri))), 0u);
  // A chain that meets itself again is refused and leaves its records insertable.
  auto loop = make({"p", "q"});
  loop[1]->core.preccNextRecord = &loop[0]->core;
  EXPECT_EQ(insert(loop[0], 3), 0);
  EXPECT_EQ(insert(loop[0], 2), 4);
  EXPECT_EQ(items(), "a b p q");
}

TEST_F(Container, RemoveTakesListedRecordsOrAllAndCountsWhatIsLeft) {
  struct Case {
    const char* name;
    std::vector<int> remove;  // indexes; empty with count 0 means all
    bool foreign;             // adds a record that is not inserted
    LONG result;
    const char* expected;
  };
  const Case cases[] = {
      {"two of seven", {1, 4}, false, 5, "a c d f g"},
      {"the last", {6}, false, 6, "a b c d e f"},
      {"listed twice", {2, 2}, false, 6, "a b d e f g"},
      {"all with count 0", {}, false, 0, ""},
      {"a record not inserted", {0}, true, -1, "a b c d e f g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    auto records = fill({"a", "b", "c", "d", "e", "f", "g"});
    std::vector<PRECORDCORE> list;
    for (int i : c.remove) list.push_back(&records[i]->core);
    if (c.foreign) list.push_back(&make({"z"})[0]->core);
    LONG left = static_cast<LONG>(LONGFROMMR(send(CM_REMOVERECORD, MPFROMP(list.data()),
                                                  MPFROM2SHORT(list.size(), CMA_FREE | CMA_INVALIDATE))));
    EXPECT_EQ(left, c.result);
    EXPECT_EQ(items(), c.expected);
    EXPECT_EQ(info().cRecords, std::string(c.expected).empty() ? 0u : (std::string(c.expected).size() + 1) / 2);
  }
}

TEST_F(Container, RemovedRecordsWithoutFreeCanBeInsertedAgainOrFreed) {
  auto records = fill({"a", "b", "c"});
  PRECORDCORE list[] = {&records[0]->core};
  EXPECT_EQ(LONGFROMMR(send(CM_REMOVERECORD, MPFROMP(list), MPFROM2SHORT(1, 0))), 2u);
  records[0]->core.preccNextRecord = nullptr;
  EXPECT_EQ(insert(records[0], 1), 3);
  EXPECT_EQ(items(), "b c a");
  // An inserted record cannot be freed; a removed one can.
  EXPECT_EQ(LONGFROMMR(send(CM_FREERECORD, MPFROMP(list), MPFROMSHORT(1))), FALSE);
  send(CM_REMOVERECORD, MPFROMP(list), MPFROM2SHORT(1, 0));
  EXPECT_EQ(LONGFROMMR(send(CM_FREERECORD, MPFROMP(list), MPFROMSHORT(1))), TRUE);
}

TEST_F(Container, QueryWalksTheItemOrder) {
  auto r = fill({"a", "b", "c"});
  auto loose = make({"z"});
  auto* fail = reinterpret_cast<TestRecord*>(static_cast<intptr_t>(-1));
  struct Case {
    PVOID from;
    ULONG cmd;
    TestRecord* expected;
  };
  const Case cases[] = {
      {nullptr, CMA_FIRST, r[0]}, {nullptr, CMA_LAST, r[2]}, {r[0], CMA_NEXT, r[1]},
      {r[2], CMA_NEXT, nullptr},  {r[1], CMA_PREV, r[0]},    {r[0], CMA_PREV, nullptr},
      {loose[0], CMA_NEXT, fail}, {nullptr, CMA_NEXT, fail},
  };
  for (const Case& c : cases) EXPECT_EQ(query(c.from, c.cmd), c.expected) << c.cmd;
  EXPECT_EQ(PVOIDFROMMR(send(CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, 0x40))), fail);
  reset();
  EXPECT_EQ(query(nullptr, CMA_FIRST), nullptr);
  EXPECT_EQ(query(nullptr, CMA_LAST), nullptr);
}

TEST_F(Container, SelectionEmphasisIsSetQueriedInItemOrderAndCleared) {
  auto r = fill({"a", "b", "c", "d"});
  select(r[3]);
  select(r[1]);
  EXPECT_EQ(selected(), "b d");
  EXPECT_TRUE(r[1]->core.flRecordAttr & CRA_SELECTED);
  select(r[3], false);
  EXPECT_EQ(selected(), "b");
  // The query starts after the record given.
  EXPECT_EQ(PVOIDFROMMR(send(CM_QUERYRECORDEMPHASIS, MPFROMP(r[1]), MPFROMSHORT(CRA_SELECTED))), nullptr);
  // A record not in the container takes no emphasis.
  EXPECT_EQ(LONGFROMMR(send(CM_SETRECORDEMPHASIS, MPFROMP(make({"z"})[0]), MPFROM2SHORT(TRUE, CRA_SELECTED))), FALSE);

  // A single-selection container keeps one selected record.
  reset(CCS_SINGLESEL);
  r = fill({"a", "b", "c"});
  select(r[0]);
  select(r[2]);
  EXPECT_EQ(selected(), "c");
}

SHORT byNumberDescending(PRECORDCORE a, PRECORDCORE b, PVOID) {
  ULONG x = reinterpret_cast<TestRecord*>(a)->number, y = reinterpret_cast<TestRecord*>(b)->number;
  return x < y ? 1 : x > y ? -1 : 0;
}
SHORT byFirstLetterIgnoringCase(PRECORDCORE a, PRECORDCORE b, PVOID storage) {
  ++*static_cast<int*>(storage);
  int x = std::tolower(reinterpret_cast<TestRecord*>(a)->title[0]);
  int y = std::tolower(reinterpret_cast<TestRecord*>(b)->title[0]);
  return static_cast<SHORT>(x - y);
}

TEST_F(Container, SortUsesTheCallersComparisonAndKeepsEqualRecordsInTheirOrder) {
  auto r = fill({"b1", "a1", "B2", "c1", "A2", "b3"});
  int calls = 0;
  EXPECT_EQ(LONGFROMMR(send(CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&byFirstLetterIgnoringCase)), MPFROMP(&calls))), TRUE);
  EXPECT_GT(calls, 0);  // the storage pointer reaches the comparison
  EXPECT_EQ(items(), "a1 A2 b1 B2 b3 c1");
  send(CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&byNumberDescending)), nullptr);
  EXPECT_EQ(items(), "b3 A2 c1 B2 a1 b1");
  // Sorting keeps the selection and the walk from a record follows the new order.
  select(r[3]);
  send(CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&byFirstLetterIgnoringCase)), MPFROMP(&calls));
  EXPECT_EQ(items(), "A2 a1 b3 B2 b1 c1");
  EXPECT_EQ(selected(), "c1");
  EXPECT_EQ(query(r[4], CMA_NEXT), r[1]);
  EXPECT_EQ(LONGFROMMR(send(CM_SORTRECORD, nullptr, nullptr)), FALSE);
}

TEST_F(Container, StringSearchFindsSubstringsInStringColumnsFromTheStartOrAfterARecord) {
  addColumns();
  auto r = fill({"Alpha news", "beta", "NEWS today", "gamma 12"});
  auto* fail = reinterpret_cast<TestRecord*>(static_cast<intptr_t>(-1));
  struct Case {
    const char* text;
    ULONG prefix;
    ULONG caseSensitive;
    PVOID after;
    TestRecord* expected;
  };
  const Case cases[] = {
      {"news", FALSE, FALSE, order(CMA_FIRST), r[0]},
      {"news", FALSE, FALSE, r[0], r[2]},
      {"news", FALSE, FALSE, r[2], nullptr},  // no wrap after the last match
      {"news", TRUE, FALSE, order(CMA_FIRST), r[2]},
      {"news", FALSE, TRUE, order(CMA_FIRST), r[0]},
      {"NEWS", FALSE, TRUE, r[0], r[2]},
      {"ETA", FALSE, FALSE, order(CMA_FIRST), r[1]},
      {"3", FALSE, FALSE, order(CMA_FIRST), nullptr},  // numbers are not text
      {"", FALSE, FALSE, order(CMA_FIRST), r[0]},
      {"news", FALSE, FALSE, make({"z"})[0], fail},
  };
  for (const Case& c : cases) {
    SEARCHSTRING s{sizeof s, const_cast<char*>(c.text), c.prefix, c.caseSensitive, CV_DETAIL};
    EXPECT_EQ(PVOIDFROMMR(send(CM_SEARCHSTRING, MPFROMP(&s), c.after)), c.expected) << c.text;
  }
}

TEST_F(Container, SettingsAreStoredAndReadBack) {
  auto fields = addColumns();
  CNRINFO in{};
  in.cb = sizeof in;
  in.pFieldInfoLast = fields[0];
  in.xVertSplitbar = 150;
  EXPECT_EQ(LONGFROMMR(send(CM_SETCNRINFO, MPFROMP(&in), MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR))), TRUE);
  in.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  in.slBitmapOrIcon = SIZEL{18, 18};
  in.xVertSplitbar = 999;  // not named in the flags: ignored
  send(CM_SETCNRINFO, MPFROMP(&in), MPFROMLONG(CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
  fill({"a", "b"});
  CNRINFO out = info();
  EXPECT_EQ(out.pFieldInfoLast, fields[0]);
  EXPECT_EQ(out.xVertSplitbar, 150);
  EXPECT_EQ(out.flWindowAttr, CV_DETAIL | CA_DETAILSVIEWTITLES);
  EXPECT_EQ(out.slBitmapOrIcon.cx, 18);
  EXPECT_EQ(out.cRecords, 2u);
  EXPECT_EQ(out.cFields, 2u);
  EXPECT_EQ(cnr->leftFieldCount(), 1u);
  // A short buffer gets only its bytes.
  CNRINFO part{};
  EXPECT_EQ(LONGFROMMR(send(CM_QUERYCNRINFO, MPFROMP(&part), MPFROMSHORT(offsetof(CNRINFO, pFieldInfoObject)))),
            offsetof(CNRINFO, pFieldInfoObject));
  EXPECT_EQ(part.pFieldInfoLast, fields[0]);
  EXPECT_EQ(part.cRecords, 0u);
  // A last column that is not in the container is refused.
  FIELDINFO stray{};
  in.pFieldInfoLast = &stray;
  EXPECT_EQ(LONGFROMMR(send(CM_SETCNRINFO, MPFROMP(&in), MPFROMLONG(CMA_PFIELDINFOLAST))), FALSE);
}

TEST_F(Container, ColumnSetsAreReplacedWhole) {
  // The list windows rebuild their columns on each view change: remove and free
  // all, then insert a new set at the front.
  for (int round = 0; round < 3; ++round) {
    auto fields = addColumns();
    CNRINFO in{};
    in.pFieldInfoLast = fields[0];
    send(CM_SETCNRINFO, MPFROMP(&in), MPFROMLONG(CMA_PFIELDINFOLAST));
    EXPECT_EQ(info().cFields, 2u);
    EXPECT_EQ(PVOIDFROMMR(send(CM_QUERYDETAILFIELDINFO, nullptr, MPFROMSHORT(CMA_FIRST))), fields[0]);
    EXPECT_EQ(LONGFROMMR(send(CM_REMOVEDETAILFIELDINFO, nullptr, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE))), 0u);
    EXPECT_EQ(info().pFieldInfoLast, nullptr);  // the split column went with them
    EXPECT_EQ(send(CM_INVALIDATEDETAILFIELDINFO, nullptr, nullptr), MRFROMLONG(TRUE));
  }
  // Columns insert after a given column and refuse foreign ones.
  auto fields = addColumns();
  auto* extra = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(1), nullptr)));
  FIELDINFOINSERT fi{sizeof fi, fields[0], TRUE, 1};
  EXPECT_EQ(LONGFROMMR(send(CM_INSERTDETAILFIELDINFO, MPFROMP(extra), MPFROMP(&fi))), 3u);
  EXPECT_EQ(cnr->fields()[1], extra);
  FIELDINFO stray{};
  fi.pFieldInfoOrder = reinterpret_cast<PFIELDINFO>(CMA_END);
  EXPECT_EQ(LONGFROMMR(send(CM_INSERTDETAILFIELDINFO, MPFROMP(&stray), MPFROMP(&fi))), 0u);
  PFIELDINFO one[] = {&stray};
  EXPECT_EQ(static_cast<LONG>(LONGFROMMR(send(CM_REMOVEDETAILFIELDINFO, MPFROMP(one), MPFROM2SHORT(1, CMA_FREE)))), -1);
}

TEST_F(Container, CellsShowTheFieldsTheColumnsPointAt) {
  auto fields = addColumns();
  auto r = fill({"Page"});
  r[0]->number = 4000000000u;
  EXPECT_EQ(CnrModel::cellText(&r[0]->core, fields[0]), "Page");
  EXPECT_EQ(CnrModel::cellText(&r[0]->core, fields[1]), "4000000000");
  r[0]->titlePtr = nullptr;
  EXPECT_EQ(CnrModel::cellText(&r[0]->core, fields[0]), "");
  FIELDINFO icon{};
  icon.flData = CFA_BITMAPORICON | CFA_OWNER;
  icon.offStruct = offsetof(RECORDCORE, hptrIcon);
  r[0]->core.hptrIcon = 800;
  EXPECT_EQ(CnrModel::cellIcon(&r[0]->core, &icon), 800u);
}

TEST_F(Container, NotificationsNameTheRecordUnderThePointerOrNone) {
  auto r = fill({"a", "b", "c"});
  struct Case {
    const char* name;
    void (*act)(CnrModel&, size_t);
    size_t index;
    USHORT code;
    int record;  // index of the expected record, -1 for none
    ULONG fKey;
  };
  const Case cases[] = {
      {"double click on a record", [](CnrModel& m, size_t i) { m.doubleClick(i); }, 1, CN_ENTER, 1, FALSE},
      {"double click on empty space", [](CnrModel& m, size_t i) { m.doubleClick(i); }, CnrModel::npos, CN_ENTER, -1, FALSE},
      {"context menu on a record", [](CnrModel& m, size_t i) { m.contextMenu(i); }, 2, CN_CONTEXTMENU, 2, 0},
      {"context menu on empty space", [](CnrModel& m, size_t i) { m.contextMenu(i); }, CnrModel::npos, CN_CONTEXTMENU, -1, 0},
      {"drag from a record", [](CnrModel& m, size_t i) { m.beginDrag(i, 10, 20); }, 0, CN_INITDRAG, 0, 0},
      {"drag from empty space", [](CnrModel& m, size_t i) { m.beginDrag(i, 10, 20); }, CnrModel::npos, CN_INITDRAG, -1, 0},
      {"Enter on the cursored record", [](CnrModel& m, size_t) { m.click(1, {}); m.key(pmcnr::CnrKey::Enter, {}); }, 0, CN_ENTER, 1, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.notices.clear();
    c.act(*cnr, c.index);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].code, c.code);
    EXPECT_EQ(host.notices[0].record, c.record < 0 ? nullptr : &r[c.record]->core);
    EXPECT_EQ(host.notices[0].fKey, c.fKey);
  }
}

TEST_F(Container, ExtendedSelectionFollowsMouseAndKeyboard) {
  using pmcnr::CnrKey;
  using pmcnr::CnrModifiers;
  const CnrModifiers none{}, ctrl{true, false}, shift{false, true};
  struct Step {
    enum Kind { Click, Key } kind;
    size_t index;
    CnrKey key;
    CnrModifiers mods;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  };
  const Case cases[] = {
      {"click selects one", {{Step::Click, 1, {}, none}, {Step::Click, 3, {}, none}}, "d"},
      {"ctrl click adds and removes", {{Step::Click, 1, {}, none}, {Step::Click, 3, {}, ctrl}, {Step::Click, 4, {}, ctrl}, {Step::Click, 1, {}, ctrl}}, "d e"},
      {"shift click selects a range", {{Step::Click, 1, {}, none}, {Step::Click, 3, {}, shift}}, "b c d"},
      {"shift click backwards", {{Step::Click, 4, {}, none}, {Step::Click, 2, {}, shift}}, "c d e"},
      {"click on empty space clears", {{Step::Click, 1, {}, none}, {Step::Click, CnrModel::npos, {}, none}}, ""},
      {"arrows move the selection", {{Step::Click, 1, {}, none}, {Step::Key, 0, CnrKey::Down, none}, {Step::Key, 0, CnrKey::Down, none}}, "d"},
      {"shift arrows extend", {{Step::Click, 1, {}, none}, {Step::Key, 0, CnrKey::Down, shift}, {Step::Key, 0, CnrKey::Down, shift}}, "b c d"},
      {"ctrl arrows and ctrl space", {{Step::Click, 0, {}, none}, {Step::Key, 0, CnrKey::Down, ctrl}, {Step::Key, 0, CnrKey::Down, ctrl}, {Step::Key, 0, CnrKey::Space, ctrl}}, "a c"},
      {"home and end", {{Step::Click, 2, {}, none}, {Step::Key, 0, CnrKey::End, none}, {Step::Key, 0, CnrKey::Home, shift}}, "a b c d e"},
      {"select all and deselect all", {{Step::Key, 0, CnrKey::SelectAll, none}}, "a b c d e"},
      {"up stops at the first", {{Step::Click, 0, {}, none}, {Step::Key, 0, CnrKey::Up, none}}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    fill({"a", "b", "c", "d", "e"});
    for (const Step& s : c.steps) {
      if (s.kind == Step::Click) cnr->click(s.index, s.mods);
      else cnr->key(s.key, s.mods);
    }
    EXPECT_EQ(selected(), c.expected);
  }
}

TEST_F(Container, AFoundRecordCanBeScrolledIntoTheViewport) {
  // The list windows scroll a found record about two lines inside the viewport
  // from the record's and the viewport's rectangles.
  CNRINFO in{};
  in.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  send(CM_SETCNRINFO, MPFROMP(&in), MPFROMLONG(CMA_FLWINDOWATTR));
  std::vector<std::string> titles;
  for (int i = 0; i < 100; ++i) titles.push_back("r" + std::to_string(i));
  auto r = fill(titles);
  auto scrollTo = [&](TestRecord* rec) {
    RECTL vp{}, rr{};
    EXPECT_EQ(LONGFROMMR(send(CM_QUERYVIEWPORTRECT, MPFROMP(&vp), MPFROM2SHORT(CMA_WINDOW, FALSE))), TRUE);
    QUERYRECORDRECT q{sizeof q, &rec->core, FALSE, CMA_TEXT};
    EXPECT_EQ(LONGFROMMR(send(CM_QUERYRECORDRECT, MPFROMP(&rr), MPFROMP(&q))), TRUE);
    LONG h = rr.yTop - rr.yBottom, v = vp.yTop - vp.yBottom;
    LONG b = rr.yBottom - vp.yBottom, t = rr.yTop - vp.yBottom;
    if (b < h) send(CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(std::abs(b) + 2 * h));
    else if (t > v) send(CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-(t - v + 2 * h)));
    QUERYRECORDRECT again{sizeof again, &rec->core, FALSE, CMA_TEXT};
    send(CM_QUERYRECORDRECT, MPFROMP(&rr), MPFROMP(&again));
    return rr.yBottom >= vp.yBottom && rr.yTop <= vp.yTop;
  };
  EXPECT_TRUE(scrollTo(r[80]));
  EXPECT_GT(cnr->scrollY(), 0);
  EXPECT_TRUE(scrollTo(r[3]));
  EXPECT_TRUE(scrollTo(r[99]));
  EXPECT_EQ(cnr->scrollY(), cnr->maxScrollY());
  // Scrolling stops at both ends.
  send(CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(static_cast<ULONG>(-100000)));
  EXPECT_EQ(cnr->scrollY(), 0);
}

TEST_F(Container, ListSizedRecordsInLargeBlocksAreKeptApartAndFreedWhole) {
  // 3,000 records of a list window's size make one block of several megabytes.
  auto* first = static_cast<RECORDCORE*>(PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(1596), MPFROMSHORT(3000))));
  ASSERT_NE(first, nullptr);
  std::vector<RECORDCORE*> all;
  for (RECORDCORE* r = first; r != nullptr; r = r->preccNextRecord) {
    std::memset(reinterpret_cast<char*>(r + 1), 'x', 1596);  // every byte of the record is the caller's
    all.push_back(r);
  }
  ASSERT_EQ(all.size(), 3000u);
  RECORDINSERT ri{sizeof ri, order(CMA_END), nullptr, FALSE, CMZ_TOP, 3000};
  EXPECT_EQ(LONGFROMMR(send(CM_INSERTRECORD, MPFROMP(first), MPFROMP(&ri))), 3000u);
  EXPECT_EQ(query(all[1499], CMA_NEXT), reinterpret_cast<TestRecord*>(all[1500]));
  // A pointer into the middle of a record is not a record.
  auto* inside = reinterpret_cast<RECORDCORE*>(reinterpret_cast<char*>(all[10]) + 16);
  EXPECT_EQ(PVOIDFROMMR(send(CM_QUERYRECORD, MPFROMP(inside), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))),
            reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
  std::vector<PRECORDCORE> half(all.begin(), all.begin() + 1500);
  EXPECT_EQ(LONGFROMMR(send(CM_REMOVERECORD, MPFROMP(half.data()), MPFROM2SHORT(1500, CMA_FREE))), 1500u);
  EXPECT_EQ(LONGFROMMR(send(CM_REMOVERECORD, nullptr, MPFROM2SHORT(0, CMA_FREE))), 0u);
  // The freed block's records are gone for good.
  EXPECT_EQ(LONGFROMMR(send(CM_SETRECORDEMPHASIS, MPFROMP(all[2000]), MPFROM2SHORT(TRUE, CRA_SELECTED))), FALSE);
}

TEST_F(Container, EverythingLeftIsFreedWithTheContainer) {
  // Inserted, removed-but-kept and never-inserted records and columns all go with
  // the container; the sanitizer build reports any that stay.
  auto r = fill({"a", "b", "c"});
  PRECORDCORE one[] = {&r[0]->core};
  send(CM_REMOVERECORD, MPFROMP(one), MPFROM2SHORT(1, 0));
  make({"x", "y"});
  addColumns();
  send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(4), nullptr);
  reset();
  EXPECT_EQ(info().cRecords, 0u);
}

}  // namespace
