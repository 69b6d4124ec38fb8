#pragma once
// A plain widget whose painting is done by its control.
#include <QPainter>
#include <QWidget>
#include <functional>

namespace vcl::qt {

class PaintBox : public QWidget {
 public:
  explicit PaintBox(std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paint_(painter);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

}  // namespace vcl::qt
