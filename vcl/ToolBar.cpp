#include <QPainter>
#include <algorithm>

#include "a11y/Accessibility.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/PaintBox.h"
#include "vcl/qt/Text.h"

TToolBar::TToolBar(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::qt::PaintBox([this](QPainter& p) { Paint(p); })),
      AutoSize(this, &TToolBar::GetAutoSize, &TToolBar::SetAutoSize),
      ButtonHeight(this, &TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight),
      EdgeBorders(this, &TToolBar::GetEdgeBorders, &TToolBar::SetEdgeBorders),
      EdgeInner(this, &TToolBar::GetEdgeInner, &TToolBar::SetEdgeInner),
      EdgeOuter(this, &TToolBar::GetEdgeOuter, &TToolBar::SetEdgeOuter) {
  SetWidget(Widget());
}

void TToolBar::SetAutoSize(bool value) {
  autoSize_ = value;
  Realign();
}

void TToolBar::SetButtonHeight(int value) {
  buttonHeight_ = value;
  Realign();
}

void TToolBar::SetEdgeBorders(TEdgeBorders value) {
  edgeBorders_ = value;
  EdgesChanged();
}

void TToolBar::SetEdgeInner(TEdgeStyle value) {
  edgeInner_ = value;
  EdgesChanged();
}

void TToolBar::SetEdgeOuter(TEdgeStyle value) {
  edgeOuter_ = value;
  EdgesChanged();
}

QMargins TToolBar::Edges() const {
  const int n = (edgeInner_ != esNone ? 1 : 0) + (edgeOuter_ != esNone ? 1 : 0);
  const TEdgeBorders& b = edgeBorders_;
  return QMargins(b.Contains(ebLeft) ? n : 0, b.Contains(ebTop) ? n : 0, b.Contains(ebRight) ? n : 0,
                  b.Contains(ebBottom) ? n : 0);
}

QRect TToolBar::ClientRect() const {
  const QMargins m = Edges();
  return QRect(0, 0, std::max(0, GetWidth() - m.left() - m.right()), std::max(0, GetHeight() - m.top() - m.bottom()));
}

QPoint TToolBar::ClientOrigin() const { return QPoint(Edges().left(), Edges().top()); }

void TToolBar::EdgesChanged() {
  ApplyChildGeometry();
  Realign();
  Widget()->update();
}

void TToolBar::AlignControls(QRect) {
  int x = 0;
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    c->SetBounds(x, c->Top, c->Width, c->Height);
    x += c->Width;
    bottom = std::max(bottom, c->Top + c->Height);
  }
  if (autoSize_) {
    const QMargins m = Edges();
    const int content = std::max(bottom, buttonHeight_ + 2);  // an empty bar keeps a button row
    SetBounds(GetLeft(), GetTop(), GetWidth(), content + m.top() + m.bottom());
  }
}

void TToolBar::ChildChanged(TControl*) { Realign(); }

void TToolBar::Paint(QPainter& painter) const {
  const QPalette& pal = Widget()->palette();
  const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
  QRect r(0, 0, GetWidth(), GetHeight());
  // Outer ring first, then inner; raised is light at top-left, lowered the other way round.
  for (TEdgeStyle style : {edgeOuter_, edgeInner_}) {
    if (style == esNone) continue;
    const QColor topLeft = style == esRaised ? light : dark;
    const QColor bottomRight = style == esRaised ? dark : light;
    if (edgeBorders_.Contains(ebTop)) {
      painter.setPen(topLeft);
      painter.drawLine(r.left(), r.top(), r.right(), r.top());
    }
    if (edgeBorders_.Contains(ebLeft)) {
      painter.setPen(topLeft);
      painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    }
    if (edgeBorders_.Contains(ebBottom)) {
      painter.setPen(bottomRight);
      painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    if (edgeBorders_.Contains(ebRight)) {
      painter.setPen(bottomRight);
      painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    r = r.marginsRemoved(QMargins(edgeBorders_.Contains(ebLeft) ? 1 : 0, edgeBorders_.Contains(ebTop) ? 1 : 0,
                                  edgeBorders_.Contains(ebRight) ? 1 : 0, edgeBorders_.Contains(ebBottom) ? 1 : 0));
  }
}

void TToolBar::ExposeAsStatusBar() { a11y::MakeStatusBar(Widget()); }

// From the captions as set: their widgets get them at the end of the handler, before a reader asks.
void TToolBar::Announce() {
  AnsiString text;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* label = dynamic_cast<TLabel*>(Controls(i)); label && label->Visible()) text += label->Caption();
  a11y::Announce(Widget(), vcl::qt::ToQString(text));
}
