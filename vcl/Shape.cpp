#include <QPainter>

#include "vcl/ExtCtrls.h"
#include "vcl/qt/PaintBox.h"

TShape::TShape(TComponent* AOwner)
    : TControl(AOwner),
      Shape(this, &TShape::GetShape, &TShape::SetShape),
      Brush(this, &TShape::GetBrush),
      Pen(this, &TShape::GetPen),
      brush_(std::make_unique<TBrush>()),
      pen_(std::make_unique<TPen>()) {
  // Painting is already deferred by Qt: a colour set twice in a handler paints once.
  brush_->OnChange = [this] { Widget()->update(); };
  pen_->OnChange = [this] { Widget()->update(); };
  SetWidget(new vcl::qt::PaintBox([this](QPainter& p) { Paint(p); }));
}

void TShape::SetShape(TShapeType value) {
  shape_ = value;
  Widget()->update();
}

void TShape::Paint(QPainter& painter) const {
  const int penWidth = pen_->Style() == psClear ? 0 : pen_->Width();
  if (penWidth > 0) painter.setPen(QPen(ColorToQColor(pen_->Color), penWidth));
  else painter.setPen(Qt::NoPen);
  if (brush_->Style() == bsClear) painter.setBrush(Qt::NoBrush);
  else painter.setBrush(ColorToQColor(brush_->Color));
  painter.setRenderHint(QPainter::Antialiasing);

  // The pen is drawn centred on the outline, so the outline sits half a pen inside the bounds.
  qreal w = GetWidth() - penWidth, h = GetHeight() - penWidth;
  qreal x = penWidth / 2.0, y = penWidth / 2.0;
  const bool square = shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle;
  if (square) {
    const qreal s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  const QRectF r(x, y, w, h);
  switch (shape_) {
    case stRectangle:
    case stSquare: painter.drawRect(r); break;
    case stRoundRect:
    case stRoundSquare: {
      const qreal radius = std::min(w, h) / 4;
      painter.drawRoundedRect(r, radius, radius);
      break;
    }
    case stEllipse:
    case stCircle: painter.drawEllipse(r); break;
  }
}
