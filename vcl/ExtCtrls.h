#pragma once
// Shapes and pictures.
#include "vcl/Controls.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
 public:
  explicit TShape(TComponent* AOwner);

  Property<TShapeType> Shape;
  ReadOnlyProperty<TBrush*> Brush;  // Shape1->Brush->Color = clRed
  ReadOnlyProperty<TPen*> Pen;

 private:
  TShapeType GetShape() const { return shape_; }
  void SetShape(TShapeType value);
  TBrush* GetBrush() const { return brush_.get(); }
  TPen* GetPen() const { return pen_.get(); }
  void Paint(class QPainter& painter) const;
  TShapeType shape_ = stRectangle;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
};

class TImage : public TControl {
 public:
  explicit TImage(TComponent* AOwner);

  // Drawn at its natural size from the top-left corner, clipped to the control.
  ReadOnlyProperty<TPicture*> Picture;

 private:
  TPicture* GetPicture() const { return picture_.get(); }
  std::unique_ptr<TPicture> picture_;
};
