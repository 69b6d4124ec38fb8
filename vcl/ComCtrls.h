#pragma once
// Tool bars and tab strips.
#include "vcl/Controls.h"
#include "vcl/TabControl.h"  // TTabControl lives in its own header

enum TEdgeBorder : unsigned { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };

// Written the classic way: TEdgeBorders() << ebLeft << ebTop << ebRight << ebBottom.
using TEdgeBorders = TSet<TEdgeBorder>;
enum TEdgeStyle { esNone, esRaised, esLowered };

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* AOwner);

  Property<bool> AutoSize;  // the height follows the children
  Property<int> ButtonHeight;
  Property<TEdgeBorders> EdgeBorders;
  Property<TEdgeStyle> EdgeInner;
  Property<TEdgeStyle> EdgeOuter;

  QRect ClientRect() const override;
  QPoint ClientOrigin() const override;

  // Not classic: the bar reads as the window's status bar to a screen reader, named by the
  // captions of its labels.
  void ExposeAsStatusBar();
  // Not classic: a screen reader says what the bar's labels read now, without being asked.
  void Announce();

 protected:
  // Packs the visible children left to right in creation order, each right after the one before.
  void AlignControls(QRect rect) override;
  void ChildChanged(TControl* child) override;

 private:
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  int GetButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int value);
  TEdgeBorders GetEdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(TEdgeBorders value);
  TEdgeStyle GetEdgeInner() const { return edgeInner_; }
  void SetEdgeInner(TEdgeStyle value);
  TEdgeStyle GetEdgeOuter() const { return edgeOuter_; }
  void SetEdgeOuter(TEdgeStyle value);
  QMargins Edges() const;
  void EdgesChanged();
  void Paint(class QPainter& painter) const;
  bool autoSize_ = false;
  int buttonHeight_ = 22;
  TEdgeBorders edgeBorders_ = ebTop;
  TEdgeStyle edgeInner_ = esRaised;
  TEdgeStyle edgeOuter_ = esLowered;
};
