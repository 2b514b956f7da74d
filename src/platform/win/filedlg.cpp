// The standard file dialog: Qt's, with the title and the initial full file name
// (a directory and a pattern, or a file); the test hook answers it instead.
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>
#include <mutex>

#include "queue_internal.h"
#include "window_internal.h"

namespace {
PmHookSlot<PmFileDlgHook> hookSlot;
}  // namespace

PmFileDlgHook PmSetFileDlgHook(PmFileDlgHook hook) { return hookSlot.Set(std::move(hook)); }

HWND WinFileDlg(HWND, HWND owner, PFILEDLG fd) {
  if (!fd) return 0;
  PmFileDlgHook hook = hookSlot.Get();
  if (hook) return hook(fd) ? HWND_DESKTOP : 0;
  // The dialog has no window of the layer; a nonzero result says it ran.
  bool ran = PmRunOnMainThread([&] {
    QWidget* parent = PmWidgetFromHwnd(owner);
    QFileDialog dlg(parent ? parent->window() : nullptr);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(PmTextToQString(fd->pszTitle && *fd->pszTitle ? fd->pszTitle : ""));
    bool save = (fd->fl & FDS_SAVEAS_DIALOG) != 0;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (fd->pszOKButton && *fd->pszOKButton) dlg.setLabelText(QFileDialog::Accept, PmTextToQString(fd->pszOKButton));
    QString initial = QString::fromLocal8Bit(fd->szFullFile);
    QFileInfo info(initial);
    if (!initial.isEmpty()) {
      dlg.setDirectory(info.absolutePath());
      if (info.fileName().contains('*') || info.fileName().contains('?')) {
        dlg.setNameFilter(info.fileName());
      } else if (!info.fileName().isEmpty()) {
        dlg.selectFile(info.fileName());
      }
    }
    fd->lReturn = DID_CANCEL;
    fd->lSRC = 0;
    PmModalOfThread killable([&dlg] { dlg.reject(); });
    PmQtModalScope scope;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    QByteArray chosen = dlg.selectedFiles().first().toLocal8Bit();
    if (static_cast<size_t>(chosen.size()) >= sizeof(fd->szFullFile)) {
      // A cut name would be another file: refuse it.
      fd->lReturn = DID_ERROR;
      return;
    }
    std::memcpy(fd->szFullFile, chosen.constData(), static_cast<size_t>(chosen.size()) + 1);
    fd->lReturn = DID_OK;
  });
  return ran ? HWND_DESKTOP : 0;
}
