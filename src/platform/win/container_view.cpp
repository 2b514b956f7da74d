/*
 * Draws a CnrModel as a Qt widget and passes mouse, keyboard, wheel and drag input back into the
 * model. Column widths are measured lazily, only when the model's layout generation differs from
 * the one last measured, while line and title heights are written into the model's geometry at
 * once. Each paint measures, copies the widget size into the model's geometry, passes the scroll
 * position back through the model, and syncs the three scroll bars before drawing the panes,
 * titles and split bar. Scroll bar signals write into the model except while syncing_ is set.
 * Model y values use PM coordinates, converted through pmY.
 */
#include "container_view.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pmdrg.h"

namespace pmcnr {

namespace {

// Applied on both sides of a cell: a 50 px text gives a 58 px column, or 59 with CFA_SEPARATOR.
constexpr int kPad = 4;             // text inset on each side of a cell
// Bounds the measuring cost of each string column to this many horizontalAdvance calls, whatever
// the record count.
constexpr size_t kLongestMeasured = 16;  // strings measured per column

// Right wins over center and top over bottom; with neither flag the text is left-aligned and
// vertically centered.
int alignOf(ULONG fl) {
  int a = (fl & CFA_RIGHT) ? Qt::AlignRight : (fl & CFA_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
  a |= (fl & CFA_TOP) ? Qt::AlignTop : (fl & CFA_BOTTOM) ? Qt::AlignBottom : Qt::AlignVCenter;
  return a;
}

// A string title "Size\nbytes" counts 2 lines; a non-string or null title counts 1.
int titleLines(const FIELDINFO* f) {
  if (!(f->flTitle & CFA_STRING) || f->pTitleData == nullptr) return 1;
  int lines = 1;
  for (const char* c = static_cast<const char*>(f->pTitleData); *c; ++c) lines += *c == '\n';
  return lines;
}

}  // namespace

// The model must be non-null here, because syncGeometry reads its geometry without a check.
CnrView::CnrView(CnrModel* model, QWidget* parent)
    : QWidget(parent), model_(model), vbar_(new QScrollBar(Qt::Vertical, this)),
      hbarLeft_(new QScrollBar(Qt::Horizontal, this)), hbarRight_(new QScrollBar(Qt::Horizontal, this)) {
  setFocusPolicy(Qt::StrongFocus);
  // Tracking lets mouseMoveEvent see moves with no button down, which the split-bar cursor needs.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Keeping focus off the bars keeps arrow keys going to keyPressEvent.
  for (QScrollBar* bar : {vbar_, hbarLeft_, hbarRight_}) bar->setFocusPolicy(Qt::NoFocus);
  toQString_ = [](const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); };
  // syncing_ keeps the values set in syncScrollBars from being written back into the model.
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_ || model_ == nullptr) return;
    model_->setScrollY(v);
    update();
  });
  connect(hbarLeft_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_ || model_ == nullptr) return;
    model_->setScrollX(false, v);
    update();
  });
  connect(hbarRight_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_ || model_ == nullptr) return;
    model_->setScrollX(true, v);
    update();
  });
  // Geometry and heights are set before any rectangle message can be answered from them.
  syncGeometry();
  updateMetrics();
}

void CnrView::modelChanged(bool layout) {
  if (model_ == nullptr) return;
  if (layout) {
    // The cached generation no longer matches, so the next measure() runs in full; heights are
    // recomputed now.
    measuredGeneration_ = ~0u;
    updateMetrics();
  }
  update();
}

// Widths come from the titles and the widest cells. Measuring every text of a
// large container would cost more than the rest of the drawing, so each string
// column measures only its longest texts by bytes, and a number column its
// largest number. The cells of all columns are looked at in one pass over the
// records, each record's texts while it is at hand.
void CnrView::measure() {
  // Widths stay cached until the model's layout generation moves on.
  if (measuredGeneration_ == model_->layoutGeneration()) return;
  measuredGeneration_ = model_->layoutGeneration();
  const QFontMetrics fm = fontMetrics();
  const auto& fields = model_->fields();
  // widths_ is indexed like fields(); invisible columns keep 0.
  widths_.assign(fields.size(), 0);
  std::vector<int> w(fields.size(), 0);
  std::vector<size_t> strings, numbers;  // the columns measured from their cells
  for (size_t c = 0; c < fields.size(); ++c) {
    const FIELDINFO* f = fields[c];
    // A nonzero cxWidth is used as it stands below, so such columns need no measuring.
    if ((f->flData & CFA_INVISIBLE) || f->cxWidth != 0) continue;
    if ((f->flTitle & CFA_STRING) && f->pTitleData != nullptr) {
      const QStringList parts = toQString_(static_cast<const char*>(f->pTitleData)).split('\n');
      for (const QString& part : parts) w[c] = std::max(w[c], fm.horizontalAdvance(part));
    }
    if (f->flData & CFA_BITMAPORICON) {
      // The icon width comes from CNRINFO, or 32 when its cx is not positive.
      LONG icon = model_->info().slBitmapOrIcon.cx > 0 ? model_->info().slBitmapOrIcon.cx : 32;
      w[c] = std::max(w[c], static_cast<int>(icon));
    } else if (f->flData & CFA_ULONG) {
      numbers.push_back(c);
    } else if (f->flData & CFA_STRING) {
      strings.push_back(c);
    }
  }
  std::vector<ULONG> largest(numbers.size(), 0);
  // std::greater makes each heap a min-heap by length, so front() is the shortest text kept.
  std::vector<std::vector<std::pair<size_t, size_t>>> longest(strings.size());  // (length, record index)
  const size_t n = model_->recordCount();
  for (size_t i = 0; i < n; ++i) {
    const char* record = reinterpret_cast<const char*>(model_->record(i));
    for (size_t k = 0; k < numbers.size(); ++k) {
      ULONG value;
      // memcpy reads the value at offStruct bytes into the record without needing it aligned.
      std::memcpy(&value, record + fields[numbers[k]]->offStruct, sizeof value);
      largest[k] = std::max(largest[k], value);
    }
    for (size_t k = 0; k < strings.size(); ++k) {
      const char* text = nullptr;
      // The field holds a char pointer; a null text counts as length 0.
      std::memcpy(&text, record + fields[strings[k]]->offStruct, sizeof text);
      const size_t len = text != nullptr ? std::strlen(text) : 0;
      auto& heap = longest[k];
      // Once 16 are kept, a text replaces the shortest only when strictly longer: with a minimum
      // of 7, length 9 evicts it and length 7 does not.
      if (heap.size() < kLongestMeasured) {
        heap.emplace_back(len, i);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
      } else if (len > heap.front().first) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        heap.back() = {len, i};
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
      }
    }
  }
  // The largest number has the most digits.
  for (size_t k = 0; k < numbers.size(); ++k) {
    // For example, 40960 has 5 digits and is measured as "00000".
    const int digits = static_cast<int>(std::to_string(largest[k]).size());
    w[numbers[k]] = std::max(w[numbers[k]], fm.horizontalAdvance(QString(digits, '0')));
  }
  for (size_t k = 0; k < strings.size(); ++k) {
    const FIELDINFO* f = fields[strings[k]];
    // Byte length only chooses which texts to measure; the widest rendered text among the kept
    // ones sets the width.
    for (const auto& [len, i] : longest[k])
      w[strings[k]] = std::max(w[strings[k]], fm.horizontalAdvance(toQString_(CnrModel::cellText(model_->record(i), f))));
  }
  for (size_t c = 0; c < fields.size(); ++c) {
    const FIELDINFO* f = fields[c];
    if (f->flData & CFA_INVISIBLE) continue;
    // A fixed cxWidth is taken verbatim, with no padding or separator pixel added.
    widths_[c] = f->cxWidth != 0 ? static_cast<int>(f->cxWidth) : w[c] + 2 * kPad + ((f->flData & CFA_SEPARATOR) ? 1 : 0);
  }
}

// Line and title heights follow the font, the icon size and the titles' lines; they
// are kept current at once, since the rectangle messages answer from them.
void CnrView::updateMetrics() {
  if (model_ == nullptr) return;
  const QFontMetrics fm = fontMetrics();
  int lines = 1;
  for (const FIELDINFO* f : model_->fields()) lines = std::max(lines, titleLines(f));
  CnrGeometry& g = model_->geometry();
  LONG icon = model_->info().slBitmapOrIcon.cy > 0 ? model_->info().slBitmapOrIcon.cy : 0;
  // Example: font height 16, icon cy 20, cyLineSpacing 2 gives max(20, 24) + 2 = 26; a negative
  // spacing adds nothing.
  g.rowHeight = std::max<LONG>(fm.height() + 4, icon + 4) + std::max<LONG>(0, model_->info().cyLineSpacing);
  // Two title lines at font height 16 give 40.
  g.titleHeight = lines * fm.height() + 8;
}

const std::vector<int>& CnrView::columnWidths() {
  if (model_ != nullptr) measure();
  return widths_;
}

// The horizontal bar height is set equal to the vertical bar width, both from the style's scroll
// bar extent.
void CnrView::syncGeometry() {
  CnrGeometry& g = model_->geometry();
  g.cx = width();
  g.cy = height();
  g.vscrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  g.hscrollHeight = g.vscrollWidth;
  g.splitWidth = 5;
}

// The right pane begins after the split bar; the left pane begins at 0.
int CnrView::paneLeft(bool right) const {
  return right ? static_cast<int>(model_->splitX() + model_->geometry().splitWidth) : 0;
}

// The left pane ends at the split only when there is one; otherwise, and for the right pane, it
// runs to the vertical scroll bar.
int CnrView::paneRight(bool right) const {
  const CnrGeometry& g = model_->geometry();
  if (model_->hasSplit() && !right) return static_cast<int>(model_->splitX());
  return static_cast<int>(g.cx - g.vscrollWidth);
}

void CnrView::syncScrollBars() {
  const CnrGeometry& g = model_->geometry();
  syncing_ = true;
  int titleH = model_->showsTitles() ? static_cast<int>(g.titleHeight) : 0;
  // The data area excludes the horizontal bar and, only when titles show, the title height.
  int dataH = static_cast<int>(g.cy - g.hscrollHeight) - titleH;
  // Qt coordinates with the origin at the top: the bar sits below the titles.
  vbar_->setGeometry(static_cast<int>(g.cx - g.vscrollWidth), titleH, static_cast<int>(g.vscrollWidth), std::max(0, dataH));
  vbar_->setRange(0, static_cast<int>(model_->maxScrollY()));
  vbar_->setPageStep(std::max(1, dataH));
  vbar_->setSingleStep(static_cast<int>(g.rowHeight));
  vbar_->setValue(static_cast<int>(model_->scrollY()));
  size_t leftCount = model_->leftFieldCount();
  for (bool right : {false, true}) {
    QScrollBar* bar = right ? hbarRight_ : hbarLeft_;
    if (right && !model_->hasSplit()) {
      bar->hide();
      continue;
    }
    int content = 0;
    // Content width is the sum of the pane's measured widths; invisible columns add 0.
    for (size_t c = right ? leftCount : 0; c < (right ? widths_.size() : std::min(leftCount, widths_.size())); ++c) content += widths_[c];
    int paneW = std::max(0, paneRight(right) - paneLeft(right));
    bar->setGeometry(paneLeft(right), static_cast<int>(g.cy - g.hscrollHeight), paneW, static_cast<int>(g.hscrollHeight));
    // Example: 600 px of columns in a 350 px pane gives a range of 0 to 250.
    bar->setRange(0, std::max(0, content - paneW));
    bar->setPageStep(std::max(1, paneW));
    bar->setSingleStep(16);
    // The model's offset is clamped to the new maximum first, so narrowing a pane cannot leave it
    // scrolled past the end.
    model_->setScrollX(right, std::min<LONG>(model_->scrollX(right), bar->maximum()));
    bar->setValue(static_cast<int>(model_->scrollX(right)));
    bar->show();
  }
  syncing_ = false;
}

void CnrView::paintTitles(QPainter& p, bool right) {
  const CnrGeometry& g = model_->geometry();
  const auto& fields = model_->fields();
  size_t leftCount = model_->leftFieldCount();
  int titleH = static_cast<int>(g.titleHeight);
  p.save();
  p.setClipRect(QRect(paneLeft(right), 0, paneRight(right) - paneLeft(right), titleH));
  p.fillRect(QRect(paneLeft(right), 0, paneRight(right) - paneLeft(right), titleH), palette().button());
  // Without a split the left pane's offset is used.
  int x = paneLeft(right) - static_cast<int>(model_->scrollX(right && model_->hasSplit()));
  // Left pane columns are [0, leftCount), right pane columns [leftCount, size).
  for (size_t c = right ? leftCount : 0; c < (right ? fields.size() : leftCount); ++c) {
    const FIELDINFO* f = fields[c];
    if (f->flData & CFA_INVISIBLE) continue;
    QRect cell(x, 0, widths_[c], titleH);
    if ((f->flTitle & CFA_STRING) && f->pTitleData != nullptr) {
      p.setPen(palette().buttonText().color());
      p.drawText(cell.adjusted(kPad, 2, -kPad, -2), alignOf(f->flTitle), toQString_(static_cast<const char*>(f->pTitleData)));
    }
    p.setPen(palette().mid().color());
    if (f->flData & CFA_HORZSEPARATOR) p.drawLine(cell.left(), titleH - 1, cell.right(), titleH - 1);
    if (f->flData & CFA_SEPARATOR) p.drawLine(cell.right(), 0, cell.right(), titleH - 1);
    x += widths_[c];
  }
  p.restore();
}

void CnrView::paintPane(QPainter& p, bool right, size_t first, size_t last) {
  const CnrGeometry& g = model_->geometry();
  const auto& fields = model_->fields();
  size_t leftCount = model_->leftFieldCount();
  int titleH = model_->showsTitles() ? static_cast<int>(g.titleHeight) : 0;
  int bottom = static_cast<int>(g.cy - g.hscrollHeight);
  int left = paneLeft(right), rightEdge = paneRight(right);
  int rh = static_cast<int>(g.rowHeight);
  QRect pane(left, titleH, rightEdge - left, bottom - titleH);
  p.save();
  p.setClipRect(pane);
  int x0 = left - static_cast<int>(model_->scrollX(right && model_->hasSplit()));
  size_t c0 = right ? leftCount : 0, c1 = right ? fields.size() : leftCount;
  for (size_t i = first; i < last; ++i) {
    RECORDCORE* record = model_->record(i);
    int y = titleH + static_cast<int>(static_cast<LONG>(i) * g.rowHeight - model_->scrollY());
    bool selected = (record->flRecordAttr & CRA_SELECTED) != 0;
    QRect row(left, y, rightEdge - left, rh);
    if (selected) p.fillRect(row, palette().highlight());
    int x = x0;
    for (size_t c = c0; c < c1; ++c) {
      FIELDINFO* f = fields[c];
      if (f->flData & CFA_INVISIBLE) continue;
      QRect cell(x, y, widths_[c], rh);
      x += widths_[c];
      // x is advanced before this skip so later columns keep their place.
      if (cell.right() < left || cell.left() > rightEdge) continue;
      // The OWNERITEM rectangle is in PM coordinates with exclusive right and top; hItem points at
      // a stack CNRDRAWITEMINFO that lives only during the call. When drawItem_ returns false the
      // default drawing follows.
      if (f->flData & CFA_OWNER && drawItem_) {
        CNRDRAWITEMINFO info{record, f};
        OWNERITEM item{};
        item.fsAttribute = record->flRecordAttr;
        item.rclItem = RECTL{cell.left(), pmY(cell.bottom() + 1), cell.right() + 1, pmY(cell.top())};
        item.idItem = 0;
        item.hItem = reinterpret_cast<uintptr_t>(&info);
        p.save();
        p.setClipRect(cell.intersected(pane));
        bool drawn = drawItem_(p, height(), item);
        p.restore();
        if (drawn) continue;
      }
      if (f->flData & CFA_BITMAPORICON) {
        // Without iconPixmap_, or for a null pixmap, nothing is drawn; the size comes from CNRINFO
        // when both dimensions are positive, else from the pixmap.
        QPixmap image = iconPixmap_ ? iconPixmap_(CnrModel::cellIcon(record, f)) : QPixmap();
        if (!image.isNull()) {
          SIZEL size = model_->info().slBitmapOrIcon;
          QSize s = size.cx > 0 && size.cy > 0 ? QSize(size.cx, size.cy) : image.size();
          QRect target = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignOf(f->flData)), s, cell.adjusted(2, 2, -2, -2));
          p.drawPixmap(target, image);
        }
      } else if (f->flData & (CFA_STRING | CFA_ULONG)) {
        p.setPen(selected ? palette().highlightedText().color() : palette().text().color());
        p.drawText(cell.adjusted(kPad, 0, -kPad, 0), alignOf(f->flData) | Qt::TextSingleLine,
                   toQString_(CnrModel::cellText(record, f)));
      }
    }
    // The dotted cursor frame shows only while the widget has focus.
    if (record == model_->cursor() && hasFocus()) {
      QPen pen(palette().text().color(), 1, Qt::DotLine);
      p.setPen(pen);
      p.drawRect(row.adjusted(0, 0, -1, -1));
    }
  }
  // Vertical separators run down the whole pane.
  p.setPen(palette().mid().color());
  // Separators are drawn after the rows, at each visible column's right edge, from below the
  // titles to the horizontal bar.
  int x = x0;
  for (size_t c = c0; c < c1; ++c) {
    if (fields[c]->flData & CFA_INVISIBLE) continue;
    x += widths_[c];
    if (fields[c]->flData & CFA_SEPARATOR) p.drawLine(x - 1, titleH, x - 1, bottom);
  }
  p.restore();
}

void CnrView::paintEvent(QPaintEvent*) {
  measure();
  syncGeometry();
  // Calls setScrollY again after the size and row height have been copied in, so the value passes
  // through the model once more.
  model_->setScrollY(model_->scrollY());
  syncScrollBars();
  const CnrGeometry& g = model_->geometry();
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  size_t n = model_->recordCount();
  bool details = (model_->info().flWindowAttr & CV_DETAIL) != 0;
  if (details) {
    // Example: scrollY 50, rowHeight 20, 200 px visible gives first 2 and last min(n, 13), one
    // past the final line drawn.
    size_t first = static_cast<size_t>(model_->scrollY() / g.rowHeight);
    LONG visible = model_->dataTop() - model_->dataBottom();
    size_t last = std::min(n, static_cast<size_t>((model_->scrollY() + visible) / g.rowHeight) + 1);
    paintPane(p, false, first, last);
    if (model_->hasSplit()) paintPane(p, true, first, last);
    if (model_->showsTitles()) {
      paintTitles(p, false);
      if (model_->hasSplit()) paintTitles(p, true);
    }
  }
  // The corner under the vertical scroll bar and the split bar.
  p.fillRect(QRect(static_cast<int>(g.cx - g.vscrollWidth), static_cast<int>(g.cy - g.hscrollHeight),
                   static_cast<int>(g.vscrollWidth), static_cast<int>(g.hscrollHeight)),
             palette().window());
  // The split bar is drawn only in detail view.
  if (details && model_->hasSplit()) {
    QRect bar(static_cast<int>(model_->splitX()), 0, static_cast<int>(g.splitWidth), height());
    p.fillRect(bar, palette().window());
    p.setPen(palette().mid().color());
    p.drawLine(bar.left(), 0, bar.left(), height());
    p.drawLine(bar.right(), 0, bar.right(), height());
  }
  p.setPen(palette().mid().color());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CnrView::resizeEvent(QResizeEvent*) {
  // The scroll bars are placed again on the next paint.
  syncGeometry();
  update();
}

void CnrView::changeEvent(QEvent* e) {
  // A new font changes both text widths and line heights.
  if (e->type() == QEvent::FontChange) {
    measuredGeneration_ = ~0u;
    updateMetrics();
  }
  QWidget::changeEvent(e);
}

size_t CnrView::indexAt(const QPoint& p) const {
  // Points over the vertical scroll bar's column hit no record.
  if (p.x() >= width() - model_->geometry().vscrollWidth) return CnrModel::npos;
  return model_->indexAtY(pmY(p.y()));
}

bool CnrView::onSplitBar(const QPoint& p) const {
  if (!model_->hasSplit()) return false;
  LONG x = model_->splitX();
  // The hit zone runs from one pixel left of the bar to splitWidth pixels right of its edge,
  // inclusive.
  return p.x() >= x - 1 && p.x() <= x + model_->geometry().splitWidth;
}

void CnrView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  QPoint pos = e->position().toPoint();
  CnrModifiers mods{(e->modifiers() & Qt::ControlModifier) != 0, (e->modifiers() & Qt::ShiftModifier) != 0};
  if (e->button() == Qt::LeftButton) {
    // A press on the split bar moves the split instead of clicking a record.
    if (onSplitBar(pos)) {
      movingSplit_ = true;
      return;
    }
    model_->click(indexAt(pos), mods);
    // Swipe selection starts only with CCS_EXTENDSEL and a press over a record.
    swiping_ = (model_->style() & CCS_EXTENDSEL) != 0 && indexAt(pos) != CnrModel::npos;
  } else if (e->button() == Qt::RightButton) {
    // Button 2 only records the press here; a move starts a drag and a release without one opens
    // the menu.
    button2Down_ = true;
    dragStarted_ = false;
    pressPos_ = pos;
  }
}

void CnrView::mouseMoveEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  setCursor(onSplitBar(pos) || movingSplit_ ? Qt::SplitHCursor : Qt::ArrowCursor);
  if (movingSplit_) {
    // The split follows the pointer but not below x 0.
    model_->setSplitX(std::max(0, pos.x()));
    return;
  }
  if (swiping_ && (e->buttons() & Qt::LeftButton)) {
    size_t i = indexAt(pos);
    // Each new line under the pointer gets a shift-click; staying on the cursor's line does not
    // repeat it.
    if (i != CnrModel::npos && i != model_->indexOf(model_->cursor())) model_->click(i, CnrModifiers{false, true});
    return;
  }
  // A drag starts with mouse button 2 moved beyond the drag distance.
  if (button2Down_ && !dragStarted_ && (e->buttons() & Qt::RightButton) &&
      (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    dragStarted_ = true;
    // The drag starts from the record under the press point, with y converted to PM coordinates.
    model_->beginDrag(indexAt(pressPos_), pressPos_.x(), pmY(pressPos_.y()));
  }
}

void CnrView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    movingSplit_ = false;
    swiping_ = false;
  } else if (e->button() == Qt::RightButton && button2Down_) {
    button2Down_ = false;
    // The context menu belongs to the record under the press point, not the release point.
    if (!dragStarted_) model_->contextMenu(indexAt(pressPos_));
  }
}

void CnrView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Double clicks on the split bar are ignored.
  if (e->button() == Qt::LeftButton && !onSplitBar(e->position().toPoint())) model_->doubleClick(indexAt(e->position().toPoint()));
}

// Drags of this program reach the owner over the record under the pointer; drags
// of other programs are refused.
namespace {
bool OfferDrop(const CnrDropTarget& target, QDropEvent* e, int height, bool drop) {
  const QPoint at = e->position().toPoint();
  // y is flipped to PM coordinates as height - y; with no target the operation is 0 and the drop
  // is refused.
  const USHORT op = target ? target(at.x(), height - at.y(), drop) : 0;
  if (op == 0) {
    e->ignore();
    return false;
  }
  // DO_MOVE maps to a move; any other nonzero operation is a copy.
  e->setDropAction(op == DO_MOVE ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
  return true;
}
}  // namespace

void CnrView::dragEnterEvent(QDragEnterEvent* e) {
  // Entering is welcome for any drag of this program: the record under the
  // pointer decides as it moves.
  if (model_ != nullptr && dropTarget_ && PmDrgDragRunning()) e->acceptProposedAction();
  else e->ignore();
}

void CnrView::dragMoveEvent(QDragMoveEvent* e) {
  if (model_ == nullptr) return e->ignore();
  OfferDrop(dropTarget_, e, height(), false);
}

void CnrView::dropEvent(QDropEvent* e) {
  if (model_ == nullptr) return e->ignore();
  OfferDrop(dropTarget_, e, height(), true);
}

void CnrView::wheelEvent(QWheelEvent* e) {
  // One notch of 120 scrolls 3 lines; deltas below 120 in one event are dropped, and a positive
  // delta lowers scrollY.
  int steps = e->angleDelta().y() / 120;
  if (steps == 0) return;
  model_->setScrollY(model_->scrollY() - steps * 3 * model_->geometry().rowHeight);
  update();
}

void CnrView::keyPressEvent(QKeyEvent* e) {
  CnrModifiers mods{(e->modifiers() & Qt::ControlModifier) != 0, (e->modifiers() & Qt::ShiftModifier) != 0};
  switch (e->key()) {
    case Qt::Key_Up: model_->key(CnrKey::Up, mods); break;
    case Qt::Key_Down: model_->key(CnrKey::Down, mods); break;
    case Qt::Key_PageUp: model_->key(CnrKey::PageUp, mods); break;
    case Qt::Key_PageDown: model_->key(CnrKey::PageDown, mods); break;
    case Qt::Key_Home: model_->key(CnrKey::Home, mods); break;
    case Qt::Key_End: model_->key(CnrKey::End, mods); break;
    case Qt::Key_Space: model_->key(CnrKey::Space, mods); break;
    case Qt::Key_Slash: if (mods.ctrl) model_->key(CnrKey::SelectAll, mods); break;
    case Qt::Key_Backslash: if (mods.ctrl) model_->key(CnrKey::DeselectAll, mods); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: model_->key(CnrKey::Enter, mods); break;
    case Qt::Key_Menu: model_->key(CnrKey::ContextMenu, mods); break;
    // Shift+F10 opens the context menu, like the Menu key.
    case Qt::Key_F10: if (mods.shift) model_->key(CnrKey::ContextMenu, mods); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The arrows move the left pane's bar by 16 px; its valueChanged writes the offset into the
      // model.
      QScrollBar* bar = hbarLeft_;
      bar->setValue(bar->value() + (e->key() == Qt::Key_Left ? -16 : 16));
      break;
    }
    // Keys not handled here go to QWidget and skip the repaint.
    default: QWidget::keyPressEvent(e); return;
  }
  update();
}

}  // namespace pmcnr
