// The anchor of the start-up benchmark: the least a Qt program with a window does.
// It shows an empty window, and once the window has painted prints "visible" and
// ends.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter(this).fillRect(event->rect(), palette().window());
    if (painted_) return;
    painted_ = true;
    // After the paint pass, as the probe reports the program's toolbar.
    QTimer::singleShot(0, this, [] {
      std::printf("visible\n");
      std::fflush(stdout);
      QApplication::quit();
    });
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setWindowTitle("Bare");
  window.resize(330, 60);
  window.show();
  return app.exec();
}
