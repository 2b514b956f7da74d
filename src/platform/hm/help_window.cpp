// The help window, built of Qt widgets: the contents tree on the left, the panel's
// text on the right (links are "panel:N"), and the buttons Contents and Previous.
#include "help_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "win_internal.h"

namespace hm {
namespace {

QString Text(const std::string& bytes) { return PmTextToQString(bytes).toHtmlEscaped(); }

QString PanelLink(ULONG id, const QString& shown) {
  return QStringLiteral("<a href=\"panel:%1\">%2</a>").arg(id).arg(shown);
}

}  // namespace

HelpWindow::HelpWindow(const HelpLibrary& library, const QString& title, bool showPanelIds)
    : library_(library), showPanelIds_(showPanelIds) {
  window_ = new QWidget(nullptr, Qt::Window);
  window_->setWindowTitle(title);
  window_->resize(720, 480);

  auto* buttons = new QHBoxLayout;
  auto* contentsButton = new QPushButton(QStringLiteral("Contents"));
  previous_ = new QPushButton(QStringLiteral("Previous"));
  previous_->setEnabled(false);
  buttons->addWidget(contentsButton);
  buttons->addWidget(previous_);
  buttons->addStretch(1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  contents_ = new QTreeWidget;
  contents_->setHeaderHidden(true);
  contents_->setColumnCount(1);
  std::vector<QTreeWidgetItem*> parents;  // the last item of each level
  for (const HelpPanel& panel : library_.panels) {
    size_t level = static_cast<size_t>(panel.level);
    parents.resize(level - 1);
    QString label = PmTextToQString(panel.title);
    if (showPanelIds_) label = QStringLiteral("%1 %2").arg(panel.id).arg(label);
    auto* item = parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
    item->setText(0, label);
    item->setData(0, Qt::UserRole, static_cast<qlonglong>(panel.id));
    parents.push_back(item);
  }
  contents_->expandAll();
  text_ = new QTextBrowser;
  text_->setOpenLinks(false);
  splitter->addWidget(contents_);
  splitter->addWidget(text_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 480});

  auto* layout = new QVBoxLayout(window_);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);

  QObject::connect(contentsButton, &QPushButton::clicked, window_, [this] { ShowContents(); });
  QObject::connect(previous_, &QPushButton::clicked, window_, [this] {
    if (history_.empty()) return;
    LONG back = history_.back();
    history_.pop_back();
    Show(back, false);
  });
  QObject::connect(text_, &QTextBrowser::anchorClicked, window_, [this](const QUrl& url) { OpenLink(url); });
  QObject::connect(contents_, &QTreeWidget::itemClicked, window_, [this](QTreeWidgetItem* item, int) {
    LONG id = static_cast<LONG>(item->data(0, Qt::UserRole).toLongLong());
    if (id != current_) Show(id, true);
  });
}

HelpWindow::~HelpWindow() { delete window_.data(); }

void HelpWindow::SetOwner(QWidget* owner) {
  if (!window_ || !owner) return;
  QWidget* top = owner->window();
  if (window_->parentWidget() == top) return;
  window_->setParent(top, Qt::Window);
}

void HelpWindow::ShowPanel(ULONG id) { Show(static_cast<LONG>(id), true); }

void HelpWindow::ShowContents() { Show(kContentsShown, true); }

void HelpWindow::Dismiss() {
  if (window_) window_->hide();
}

LONG HelpWindow::Shown() const { return window_ && window_->isVisible() ? current_ : kNothingShown; }

void HelpWindow::Show(LONG what, bool remember) {
  if (!window_) return;
  const HelpPanel* panel = what == kContentsShown ? nullptr : library_.Find(static_cast<ULONG>(what));
  if (what != kContentsShown && !panel) return;
  if (remember && current_ != kNothingShown && current_ != what && window_->isVisible()) history_.push_back(current_);
  current_ = what;
  text_->setHtml(panel ? PanelHtml(*panel) : ContentsHtml());
  previous_->setEnabled(!history_.empty());
  SelectInContents(what);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void HelpWindow::OpenLink(const QUrl& url) {
  if (url.scheme() != QStringLiteral("panel")) return;
  bool ok = false;
  ULONG id = url.path().toULong(&ok);
  if (ok && library_.Find(id)) Show(static_cast<LONG>(id), true);
}

bool HelpWindow::FollowLink(size_t index) {
  if (Shown() == kNothingShown) return false;
  // The links in reading order: runs of text with an anchor, one per link even when
  // its text is split into several fragments.
  std::vector<QString> links;
  QString last;
  for (QTextBlock block = text_->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QString href = it.fragment().charFormat().anchorHref();
      if (!href.isEmpty() && href != last) links.push_back(href);
      last = href;
    }
    last.clear();
  }
  if (index >= links.size()) return false;
  OpenLink(QUrl(links[index]));
  return true;
}

bool HelpWindow::SaveImage(const QString& path) { return window_ && window_->grab().save(path, "PNG"); }

void HelpWindow::SelectInContents(LONG what) {
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toLongLong() == what) {
      contents_->setCurrentItem(*it);
      return;
    }
  }
  contents_->setCurrentItem(nullptr);
}

QString HelpWindow::PanelHtml(const HelpPanel& panel) const {
  QString html = QStringLiteral("<h2>");
  if (showPanelIds_) html += QStringLiteral("%1 ").arg(panel.id);
  html += Text(panel.title) + QStringLiteral("</h2>");
  bool inList = false;
  for (const HelpBlock& block : panel.blocks) {
    bool item = block.kind == HelpBlock::Kind::ListItem;
    if (item && !inList) html += QStringLiteral("<ul>");
    if (!item && inList) html += QStringLiteral("</ul>");
    inList = item;
    html += item ? QStringLiteral("<li>") : QStringLiteral("<p>");
    for (const HelpSpan& span : block.spans) {
      html += span.panel ? PanelLink(span.panel, Text(span.text)) : Text(span.text);
    }
    html += item ? QStringLiteral("</li>") : QStringLiteral("</p>");
  }
  if (inList) html += QStringLiteral("</ul>");
  return html;
}

QString HelpWindow::ContentsHtml() const {
  QString html = QStringLiteral("<h2>Contents</h2>");
  int depth = 0;
  for (const HelpPanel& panel : library_.panels) {
    for (; depth < panel.level; ++depth) html += QStringLiteral("<ul>");
    for (; depth > panel.level; --depth) html += QStringLiteral("</ul>");
    html += QStringLiteral("<li>") + PanelLink(panel.id, Text(panel.title)) + QStringLiteral("</li>");
  }
  for (; depth > 0; --depth) html += QStringLiteral("</ul>");
  return html;
}

}  // namespace hm
