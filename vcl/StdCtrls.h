#pragma once
// Labels, one-line edits and static text.
#include <string_view>

#include "vcl/Controls.h"

class QLabel;
class QLineEdit;

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);

  Property<AnsiString> Caption;  // written to the widget at the end of the handler
  Property<bool> AutoSize;       // on: the bounds follow the text

  // Caption = text without making a string, for a loader that shows a count after every line.
  void SetCaptionText(std::string_view text);

 protected:
  void WriteDeferred() override;
  void ApplyFont() override;
  void SettleBounds() override;

 private:
  void AdjustBounds();
  QLabel* Label() const;
  const AnsiString& GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& value) { SetCaptionText(value); }
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  AnsiString caption_;
  bool autoSize_ = true;
  bool boundsStale_ = false;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);

  // CP1251 both ways; the field holds only characters CP1251 can write.
  Property<AnsiString> Text;
  Property<TEditCharCase> CharCase;  // applied to every character as it is typed or pasted
  Property<int> MaxLength;           // 0: no limit
  Property<bool> ReadOnly;

  TNotifyEvent OnChange;

 protected:
  bool TakesFocus() const override { return true; }
  // Not classic: on a tab control the field is described with the tab it works on, so a screen
  // reader says which group a search field searches.
  AnsiString AccessibleDescription() const override;

 private:
  QLineEdit* LineEdit() const;
  AnsiString GetText() const;
  void SetText(const AnsiString& value);
  TEditCharCase GetCharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value);
  int GetMaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  bool GetReadOnly() const;
  void SetReadOnly(bool value);
  TEditCharCase charCase_ = ecNormal;
  int maxLength_ = 0;
};

class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent* AOwner);

  Property<AnsiString> Caption;
  Property<TWinControl*> FocusControl;  // the control it names (its buddy); it never takes the focus itself

 private:
  const AnsiString& GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& value);
  TWinControl* GetFocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* value);
  AnsiString caption_;
  TWinControl* focusControl_ = nullptr;
};
