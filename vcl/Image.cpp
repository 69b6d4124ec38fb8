/*
 * Each change to the picture repaints the control, and painting draws the current graphic at the
 * top-left corner, or nothing while the picture has no graphic.
 */
#include <QPainter>

#include "vcl/ExtCtrls.h"
#include "vcl/qt/PaintBox.h"

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner), Picture(this, &TImage::GetPicture), picture_(std::make_unique<TPicture>()) {
  picture_->OnChange = [this] { Widget()->update(); };
  SetWidget(new vcl::qt::PaintBox([this](QPainter& p) {
    if (const TGraphic* g = picture_->Graphic()) g->Draw(p, 0, 0);
  }));
}
