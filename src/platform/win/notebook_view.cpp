#include "notebook_view.h"

#include <QPainter>
#include <QTabBar>

namespace pmnbk {

namespace {
constexpr int kMargin = 4;
}

NotebookView::NotebookView(NotebookModel* model, ULONG style, QWidget* parent)
    : QWidget(parent), model_(model), style_(style), tabs_(new QTabBar(this)) {
  toQString_ = [](const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); };
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  if (style & BKS_MAJORTABBOTTOM) tabs_->setShape(QTabBar::RoundedSouth);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!syncing_ && model_ != nullptr && index >= 0) model_->turnTo(static_cast<size_t>(tabs_->tabData(index).toULongLong()));
  });
  modelChanged();
}

int NotebookView::statusHeight() const { return fontMetrics().height() + 6; }

QRect NotebookView::pageRect() const {
  int top = (style_ & BKS_MAJORTABBOTTOM) ? kMargin : tabs_->height();
  int bottom = height() - ((style_ & BKS_MAJORTABBOTTOM) ? tabs_->height() : 0) - statusHeight() - kMargin;
  return QRect(kMargin + 2, top + kMargin, std::max(0, width() - 2 * kMargin - 4), std::max(0, bottom - top - kMargin));
}

void NotebookView::layoutTabs() {
  int h = tabs_->sizeHint().height();
  tabs_->setGeometry(kMargin, (style_ & BKS_MAJORTABBOTTOM) ? height() - h : 0, width() - 2 * kMargin, h);
}

void NotebookView::modelChanged() {
  if (model_ == nullptr) return;
  syncing_ = true;
  const auto& pages = model_->pages();
  // Only pages with a major tab show one; each tab keeps its page's index.
  // The current tab is the last major tab at or before the page on top.
  size_t top = model_->topIndex();
  int tabIndex = 0;
  int current = -1;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!(pages[i].style & BKA_MAJOR)) continue;
    if (tabIndex >= tabs_->count()) tabs_->addTab(QString());
    tabs_->setTabText(tabIndex, toQString_(pages[i].tabText));
    tabs_->setTabData(tabIndex, QVariant::fromValue<qulonglong>(i));
    if (top != NotebookModel::npos && i <= top) current = tabIndex;
    ++tabIndex;
  }
  while (tabs_->count() > tabIndex) tabs_->removeTab(tabs_->count() - 1);
  if (current >= 0) tabs_->setCurrentIndex(current);
  const NotebookColor& fg = model_->color(BKA_FOREGROUNDMAJORCOLOR);
  if (fg.set && toQColor_) {
    for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabTextColor(i, toQColor_(fg));
  }
  SIZEL tab = model_->majorTabSize();
  if (tab.cx > 0 || tab.cy > 0) {
    tabs_->setStyleSheet(QString("QTabBar::tab { min-width: %1px; min-height: %2px; }")
                             .arg(std::max<LONG>(0, tab.cx - 16))
                             .arg(std::max<LONG>(0, tab.cy - 8)));
  }
  syncing_ = false;
  layoutTabs();
  update();
}

void NotebookView::resizeEvent(QResizeEvent*) { layoutTabs(); }

void NotebookView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  QRect page = pageRect().adjusted(-2, -2, 2, 2);
  QRect frame(kMargin, page.top(), width() - 2 * kMargin, height() - page.top() - kMargin);
  if (style_ & BKS_MAJORTABBOTTOM) frame = QRect(kMargin, kMargin, width() - 2 * kMargin, tabs_->y() - kMargin);
  const NotebookColor& bg = model_->color(BKA_BACKGROUNDPAGECOLOR);
  p.fillRect(frame, bg.set && toQColor_ ? toQColor_(bg) : palette().window().color());
  p.setPen(palette().dark().color());
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  size_t top = model_->topIndex();
  if (top != NotebookModel::npos && (model_->pages()[top].style & BKA_STATUSTEXTON)) {
    QRect status(frame.left() + 6, frame.bottom() - statusHeight(), frame.width() - 12, statusHeight());
    p.setPen(palette().windowText().color());
    int align = Qt::AlignVCenter | ((style_ & BKS_STATUSTEXTRIGHT) ? Qt::AlignRight
                                    : (style_ & BKS_STATUSTEXTCENTER) ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft);
    p.drawText(status, align, toQString_(model_->pages()[top].statusText));
  }
}

}  // namespace pmnbk
