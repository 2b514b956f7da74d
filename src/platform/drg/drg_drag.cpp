// DrgDrag: a modal drag through Qt's drag and drop, so that other programs receive
// the items as plain text over the desktop's drag protocol.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <mutex>

#include "drg_internal.h"
#include "pmwin.h"
#include "win_internal.h"

namespace {

std::mutex hookMutex;
PmDragHook& hookSlot() {
  static PmDragHook hook;
  return hook;
}

// The text a target receives: the source names of the items, one per line.
std::string DragText(PDRAGINFO pdinfo) {
  std::string text;
  for (USHORT i = 0; i < pdinfo->cditem; ++i) {
    if (i != 0) text += '\n';
    text += PmDrgString(DrgQueryDragitemPtr(pdinfo, i)->hstrSourceName);
  }
  return text;
}

USHORT SupportedOps(PDRAGINFO pdinfo) {
  USHORT ops = 0;
  for (USHORT i = 0; i < pdinfo->cditem; ++i) ops |= DrgQueryDragitemPtr(pdinfo, i)->fsSupportedOps;
  return ops & (DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE);
}

USHORT RunQtDrag(const PmDragCall& call) {
  USHORT done = 0;
  PmRunOnMainThread([&] {
    QWidget* source = PmWidgetFromHwnd(call.source);
    auto* drag = new QDrag(source != nullptr ? static_cast<QObject*>(source) : qApp);
    drag->setMimeData(PmDragMimeData(call.text));
    if (call.image != 0) {
      QPixmap image = PmPointerPixmap(call.image);
      if (!image.isNull()) drag->setPixmap(image);
    }
    Qt::DropActions actions;
    if (call.supportedOps & DO_COPYABLE) actions |= Qt::CopyAction;
    if (call.supportedOps & DO_MOVEABLE) actions |= Qt::MoveAction;
    if (call.supportedOps & DO_LINKABLE) actions |= Qt::LinkAction;
    Qt::DropAction preferred = (call.supportedOps & DO_MOVEABLE) && !(call.supportedOps & DO_COPYABLE)
                                   ? Qt::MoveAction
                                   : Qt::CopyAction;
    Qt::DropAction result = drag->exec(actions, preferred);
    // A target of another program asks for the data after the drop, while this
    // program goes on: the drag and its data stay until the next drag.
    static QPointer<QDrag> lastDrag;
    if (lastDrag) lastDrag->deleteLater();
    lastDrag = drag;
    if (result == Qt::CopyAction) done = DO_COPY;
    else if (result == Qt::MoveAction) done = DO_MOVE;
    else if (result == Qt::LinkAction) done = DO_LINK;
  });
  return done;
}

// The DrgDrag running now and the container of this program that took its drop;
// both touched on the main thread only (DrgDrag comes from window procedures).
PDRAGINFO runningDrag = nullptr;
HWND dropTarget = 0;

// What a drag offers a target: the one operation its items allow, else the default.
USHORT OfferedOperation(PDRAGINFO pdinfo) {
  const USHORT ops = SupportedOps(pdinfo);
  if (ops == DO_MOVEABLE) return DO_MOVE;
  if (ops == DO_COPYABLE) return DO_COPY;
  return DO_DEFAULT;
}

}  // namespace

bool PmDrgDragRunning() { return runningDrag != nullptr; }

USHORT PmDeliverDrag(HWND target, LONG x, LONG y, bool drop) {
  PDRAGINFO info = runningDrag;
  if (info == nullptr || !PmDrgIsLive(info)) return 0;
  info->usOperation = OfferedOperation(info);
  info->xDrop = static_cast<SHORT>(x);
  info->yDrop = static_cast<SHORT>(y);
  const MRESULT over = PmContainerDragAt(target, info, x, y, CN_DRAGOVER);
  if (SHORT1FROMMR(over) != DOR_DROP) return 0;
  USHORT op = SHORT2FROMMR(over);
  if (op != DO_MOVE && op != DO_COPY) op = info->usOperation == DO_MOVE ? DO_MOVE : DO_COPY;
  if (!drop) return op;
  info->usOperation = op;
  PmContainerDragAt(target, info, x, y, CN_DROP);
  dropTarget = target;
  return op;
}

QMimeData* PmDragMimeData(const std::string& text) {
  auto* mime = new QMimeData;
  const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QList<QUrl> urls;
  for (const QString& line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.isRelative()) {
      urls.clear();
      break;
    }
    urls.append(url);
  }
  if (!urls.isEmpty()) mime->setUrls(urls);
  mime->setText(all);  // after the addresses, so that text/plain is the text itself
  return mime;
}

PmDragHook PmSetDragHook(PmDragHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  PmDragHook old = std::move(hookSlot());
  hookSlot() = std::move(hook);
  return old;
}

HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG vkTerminate, PVOID) {
  if (!PmDrgIsLive(pdinfo) || pdinfo->cditem == 0) return 0;
  PmDragCall call{hwndSource, DragText(pdinfo), SupportedOps(pdinfo), pdinfo->cditem,
                  (pdimg != nullptr && cdimg > 0) ? pdimg->hImage : 0, vkTerminate};
  if (call.supportedOps == 0) return 0;
  PmDragHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = hookSlot();
  }
  PDRAGINFO outer = runningDrag;
  runningDrag = pdinfo;
  dropTarget = 0;
  USHORT done = hook ? hook(call) : RunQtDrag(call);
  runningDrag = outer;
  const HWND target = dropTarget;
  dropTarget = 0;
  if (done == 0 && target == 0) return 0;
  // A container of this program has had its CN_DROP, a target outside the layer
  // got its own copy of the text: the drag information, which belongs to the
  // target after a drop, is released here.
  DrgDeleteDraginfoStrHandles(pdinfo);
  DrgFreeDraginfo(pdinfo);
  return target != 0 ? target : HWND_DESKTOP;
}
