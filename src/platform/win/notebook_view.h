// The widget that shows a notebook: a row of major tabs, the page area with its
// border, and the status line of the page on top. The page windows themselves are
// windows of the layer; the notebook window places them in pageRect().
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "notebook_model.h"

class QTabBar;

namespace pmnbk {

// The colour a notebook colour names (CLR_ index or RGB value).
using NotebookColorToQColor = std::function<QColor(const NotebookColor& color)>;
using NotebookTextToQString = std::function<QString(const std::string& bytes)>;

class NotebookView : public QWidget {
 public:
  NotebookView(NotebookModel* model, ULONG style, QWidget* parent);
  void setColorMapping(NotebookColorToQColor map) { toQColor_ = std::move(map); }
  void setTextToQString(NotebookTextToQString convert) { toQString_ = std::move(convert); }
  // The model changed: tabs, texts, colours.
  void modelChanged();
  // The window is going: the view shows and answers nothing more.
  void detach() {
    model_ = nullptr;
    hide();
    setEnabled(false);
  }
  // Where the page on top goes, in Qt coordinates of this widget.
  QRect pageRect() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int statusHeight() const;
  void layoutTabs();

  NotebookModel* model_;
  ULONG style_;
  QTabBar* tabs_;
  NotebookColorToQColor toQColor_;
  NotebookTextToQString toQString_;
  bool syncing_ = false;
};

}  // namespace pmnbk
