#include <QLineEdit>
#include <QValidator>

#include "rtl/Cp1251.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/TabControl.h"
#include "vcl/qt/TabStrip.h"
#include "vcl/qt/Text.h"

namespace {

QChar CaseOf(QChar c, TEditCharCase mode) {
  if (mode == ecNormal) return c;
  const QChar mapped = mode == ecUpperCase ? c.toUpper() : c.toLower();
  // Keep letters whose other case the code page cannot write (µ has no CP1251 capital).
  return rtl::UnicodeToCp1251(mapped.unicode()) < 0 ? c : mapped;
}

// Runs on every change of the field, typed or pasted: refuses what CP1251 cannot write and
// turns the rest into the field's case. Same length, so the cursor stays where it was.
class Cp1251Validator : public QValidator {
 public:
  Cp1251Validator(const TEditCharCase* mode, QObject* parent) : QValidator(parent), mode_(mode) {}
  State validate(QString& input, int&) const override {
    for (QChar& c : input) {
      if (c.isSurrogate() || rtl::UnicodeToCp1251(c.unicode()) < 0) return Invalid;
      c = CaseOf(c, *mode_);
    }
    return Acceptable;
  }

 private:
  const TEditCharCase* mode_;
};

}  // namespace

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner, new QLineEdit),
      Text(this, &TEdit::GetText, &TEdit::SetText),
      CharCase(this, &TEdit::GetCharCase, &TEdit::SetCharCase),
      MaxLength(this, &TEdit::GetMaxLength, &TEdit::SetMaxLength),
      ReadOnly(this, &TEdit::GetReadOnly, &TEdit::SetReadOnly) {
  QLineEdit* edit = LineEdit();
  edit->setValidator(new Cp1251Validator(&charCase_, edit));
  QObject::connect(edit, &QLineEdit::textChanged, [this] {
    if (OnChange) TApplication::Dispatch([this] { OnChange(this); });
  });
  SetWidget(edit);
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

AnsiString TEdit::GetText() const { return vcl::qt::FromQString(LineEdit()->text()); }
void TEdit::SetText(const AnsiString& value) { LineEdit()->setText(vcl::qt::ToQString(value)); }

void TEdit::SetCharCase(TEditCharCase value) {
  charCase_ = value;
  QString t = LineEdit()->text();
  for (QChar& c : t) c = CaseOf(c, value);
  if (t != LineEdit()->text()) LineEdit()->setText(t);
}

void TEdit::SetMaxLength(int value) {
  maxLength_ = value;
  LineEdit()->setMaxLength(value > 0 ? value : 32767);
}

bool TEdit::GetReadOnly() const { return LineEdit()->isReadOnly(); }
void TEdit::SetReadOnly(bool value) { LineEdit()->setReadOnly(value); }

AnsiString TEdit::AccessibleDescription() const {
  const auto* tabs = dynamic_cast<const TTabControl*>(GetParent());
  const int index = tabs ? tabs->Strip()->currentIndex() : -1;
  if (index < 0) return GetHint();
  const AnsiString tab = tabs->TabCaption(index);
  return GetHint().empty() ? tab : GetHint() + " \x97 " + tab;  // an em dash in CP1251
}
