// A plain Qt program that takes drops, for the drag tests on a private X desktop:
// a window titled "Drop Target" fills the screen's right half; every drop is
// accepted with the action the source proposes and written to the file named by
// the first argument as "action=copy|move", "text=<text/plain>" and
// "uris=<text/uri-list, one per line>"; a drag that the source knows welcome
// creates the file "<first argument>.entered".
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {

class DropTarget : public QWidget {
 public:
  explicit DropTarget(QString path) : path_(std::move(path)) {
    setAcceptDrops(true);
    setWindowTitle("Drop Target");
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    event->acceptProposedAction();
    moves_ = 0;
  }
  // A source sends the next position only once it has the answer to the last, so
  // at the second move inside the window the source knows the drop is welcome:
  // "<path>.entered" tells the test so.
  void dragMoveEvent(QDragMoveEvent* event) override {
    event->acceptProposedAction();
    if (++moves_ == 2) {
      QFile entered(path_ + ".entered");
      if (entered.open(QIODevice::WriteOnly)) entered.close();
    }
  }
  void dropEvent(QDropEvent* event) override {
    event->acceptProposedAction();
    QString text = QString("action=%1\ntext=%2\nuris=")
                       .arg(event->dropAction() == Qt::MoveAction ? "move" : "copy", event->mimeData()->text());
    for (const QUrl& url : event->mimeData()->urls()) text += url.toString() + "\n";
    QFile file(path_ + ".part");
    if (file.open(QIODevice::WriteOnly)) {
      file.write(text.toUtf8());
      file.close();
      QFile::remove(path_);
      QFile::rename(path_ + ".part", path_);
    }
  }

 private:
  QString path_;
  int moves_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  DropTarget target(QString::fromLocal8Bit(argv[1]));
  const QRect screen = app.primaryScreen()->geometry();
  target.setGeometry(screen.width() / 2 + 20, 100, screen.width() / 2 - 60, screen.height() - 200);
  target.show();
  return app.exec();
}
