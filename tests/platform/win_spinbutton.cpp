// Conformance of the spin button with an array of values: setting the array and
// the current index, reading the index and text back, spinning, typed text, and an
// index outside the array.
#include <gtest/gtest.h>

#include <string>

#include "pmwin.h"
#include "spinbutton_model.h"

namespace {

using pmspb::SpinModel;

class Spin : public ::testing::Test {
 protected:
  SpinModel spb{nullptr, SPBS_READONLY | SPBS_MASTER};

  ULONG send(ULONG msg, MPARAM mp1, MPARAM mp2) { return LONGFROMMR(spb.message(msg, mp1, mp2)); }
  void setArray(SpinModel& m) {
    // The caller's array may go away once it is set.
    std::string values[] = {" 10", " 20", " 30", " 40", " 50", " 60"};
    const char* array[6];
    for (int i = 0; i < 6; ++i) array[i] = values[i].c_str();
    EXPECT_EQ(LONGFROMMR(m.message(SPBM_SETARRAY, MPFROMP(array), MPFROMSHORT(6))), TRUE);
    for (std::string& v : values) v = "gone";
  }
  LONG index() {
    LONG value = -99;
    EXPECT_EQ(send(SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE)), TRUE);
    return value;
  }
  std::string text() {
    char buf[16] = "?";
    send(SPBM_QUERYVALUE, MPFROMP(buf), MPFROM2SHORT(sizeof buf, SPBQ_DONOTUPDATE));
    return buf;
  }
};

TEST_F(Spin, IndexesSetAreShownAndReadBackUnchanged) {
  setArray(spb);
  struct Case {
    LONG set;
    ULONG result;
    const char* shown;
  };
  // Indexes from the settings may fall outside the array: they are kept as given,
  // and the field shows nothing rather than a value that is not the setting.
  const Case cases[] = {{3, TRUE, " 40"}, {0, TRUE, " 10"}, {5, TRUE, " 60"}, {6, FALSE, ""}, {-1, FALSE, ""}, {70, FALSE, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(send(SPBM_SETCURRENTVALUE, MPFROMLONG(c.set), 0), c.result) << c.set;
    EXPECT_EQ(index(), c.set);
    EXPECT_EQ(text(), c.shown) << c.set;
    EXPECT_EQ(spb.text(), c.shown);
  }
}

TEST_F(Spin, SpinningStaysInsideTheArray) {
  setArray(spb);
  struct Case {
    LONG start;
    LONG steps;
    LONG expected;
  };
  const Case cases[] = {{0, 1, 1}, {5, 1, 5}, {0, -1, 0}, {2, 10, 5}, {8, -1, 5}, {8, 1, 5}, {-3, 1, 0}};
  for (const Case& c : cases) {
    send(SPBM_SETCURRENTVALUE, MPFROMLONG(c.start), 0);
    if (c.steps > 0) send(SPBM_SPINUP, MPFROMLONG(c.steps), 0);
    else send(SPBM_SPINDOWN, MPFROMLONG(-c.steps), 0);
    EXPECT_EQ(index(), c.expected) << c.start << " " << c.steps;
  }
}

TEST_F(Spin, ReadOnlyIgnoresTypingAndEditableTakesTypedEntries) {
  setArray(spb);
  spb.setTypedText(" 30");
  EXPECT_EQ(index(), 0);

  SpinModel editable(nullptr, SPBS_MASTER);
  setArray(editable);
  editable.setTypedText(" 30");
  LONG value = -1;
  EXPECT_EQ(LONGFROMMR(editable.message(SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))), TRUE);
  EXPECT_EQ(value, 2);
  editable.setTypedText("35");
  EXPECT_EQ(LONGFROMMR(editable.message(SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))), FALSE);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(editable.text(), "35");
  EXPECT_EQ(LONGFROMMR(editable.message(SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE))), FALSE);
  EXPECT_EQ(editable.text(), " 30");  // the invalid text gives way to the value
}

TEST_F(Spin, AnEmptyArrayShowsNothing) {
  EXPECT_EQ(send(SPBM_SETARRAY, 0, MPFROMSHORT(0)), TRUE);
  send(SPBM_SPINUP, MPFROMLONG(1), 0);
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(send(SPBM_SETARRAY, 0, MPFROMSHORT(3)), FALSE);
}

}  // namespace

// ---- The spin button as a window ----------------------------------------------------

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "win_internal.h"
#include "win_test_util.h"

namespace {

class SpinWindow : public wintest::WinTest {};

TEST_F(SpinWindow, ReadOnlySpinButtonShowsItsEntryAndStepsWithTheArrows) {
  HWND parent = Track(WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 50, 50, 200, 60, 0, HWND_TOP, 1, nullptr, nullptr));
  HWND spb = WinCreateWindow(parent, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_READONLY | SPBS_MASTER, 10, 10, 100, 24, parent,
                             HWND_TOP, 355, nullptr, nullptr);
  ASSERT_NE(spb, 0u);
  const char* values[] = {" 10", " 20", " 30", " 40", " 50", " 60"};
  WinSendMsg(spb, SPBM_SETARRAY, MPFROMP(values), MPFROMSHORT(6));
  WinSendMsg(spb, SPBM_SETCURRENTVALUE, MPFROMLONG(3), 0);
  auto* box = qobject_cast<QAbstractSpinBox*>(PmWidgetFromHwnd(spb));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_EQ(box->findChild<QLineEdit*>()->text(), " 40");
  // The arrow keys still spin a read-only field; typing does not change it.
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(box, &up);
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
  QApplication::sendEvent(box, &typed);
  LONG index = -1;
  WinSendMsg(spb, SPBM_QUERYVALUE, MPFROMP(&index), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(box->findChild<QLineEdit*>()->text(), " 50");
  // An index from the settings outside the array shows nothing and reads back as given.
  WinSendMsg(spb, SPBM_SETCURRENTVALUE, MPFROMLONG(6), 0);
  EXPECT_EQ(box->findChild<QLineEdit*>()->text(), "");
  WinSendMsg(spb, SPBM_QUERYVALUE, MPFROMP(&index), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  EXPECT_EQ(index, 6);
}

}  // namespace
