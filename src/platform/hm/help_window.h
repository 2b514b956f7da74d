// The help window: a contents tree beside the text of one panel, with working links
// between panels and a way back. Main thread only. Internal to the help manager.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "help_library.h"

class QTextBrowser;
class QTreeWidget;
class QPushButton;
class QWidget;
class QUrl;

namespace hm {

// What the window shows besides panels.
inline constexpr LONG kContentsShown = 0;
inline constexpr LONG kNothingShown = -1;

class HelpWindow {
 public:
  HelpWindow(const HelpLibrary& library, const QString& title, bool showPanelIds);
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Shows and raises the window with a panel of the library (which must exist).
  void ShowPanel(ULONG id);
  void ShowContents();
  void Dismiss();
  // A panel number, kContentsShown, or kNothingShown when the window is hidden.
  LONG Shown() const;
  // Activates the link with this index of the shown text, as a click would.
  bool FollowLink(size_t index);
  bool SaveImage(const QString& path);
  // Places the window over the owner's window, which keeps it on top.
  void SetOwner(QWidget* owner);
  // False once the window went with its owner's window.
  bool Alive() const { return !window_.isNull(); }

 private:
  void Show(LONG what, bool remember);
  void OpenLink(const QUrl& url);
  void SelectInContents(LONG what);
  QString PanelHtml(const HelpPanel& panel) const;
  QString ContentsHtml() const;

  const HelpLibrary& library_;
  bool showPanelIds_;
  QPointer<QWidget> window_;
  QTreeWidget* contents_ = nullptr;
  QTextBrowser* text_ = nullptr;
  QPushButton* previous_ = nullptr;
  LONG current_ = kNothingShown;
  std::vector<LONG> history_;
};

}  // namespace hm
