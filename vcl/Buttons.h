#pragma once
// Push buttons with a glyph.
#include <QPixmap>

#include "vcl/Controls.h"

class QPushButton;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TWinControl {
 public:
  explicit TBitBtn(TComponent* AOwner);

  Property<AnsiString> Caption;
  // Gives the standard glyph only (bkRetry, bkAbort from the assets); never closes anything.
  Property<TBitBtnKind> Kind;
  Property<QPixmap> Glyph;  // the disabled form is made from it

  // OnMouseDown comes for any button; OnClick for a completed left click or Space.
  void Click() override;

  // The grey outline form shown while the button is disabled.
  static QPixmap DisabledGlyph(const QPixmap& glyph);

 protected:
  bool TakesFocus() const override { return true; }
  bool ClickFromMouse() const override { return false; }  // QPushButton reports clicks itself

 private:
  QPushButton* Button() const;
  const AnsiString& GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& value);
  TBitBtnKind GetKind() const { return kind_; }
  void SetKind(TBitBtnKind value);
  const QPixmap& GetGlyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);
  AnsiString caption_;
  TBitBtnKind kind_ = bkCustom;
  QPixmap glyph_;
};
