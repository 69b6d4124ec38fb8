#include "vcl/TabControl.h"

#include <string>

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/qt/TabStrip.h"
#include "vcl/qt/Text.h"

TTabStrings::TTabStrings(vcl::qt::TabStrip* strip)
    : Count(this, &TTabStrings::GetCount), Strings(this), strip_(strip) {}

int TTabStrings::Add(const AnsiString& caption) {
  captions_.push_back(caption);
  return strip_->addTab(vcl::qt::ToQString(caption));
}

const AnsiString& TTabStrings::Get(int index) const {
  if (index < 0 || index >= Count) throw rtl::Exception("List index out of bounds (" + std::to_string(index) + ")");
  return captions_[static_cast<std::size_t>(index)];
}

void TTabStrings::Put(int index, const AnsiString& text) {
  if (index < 0 || index >= Count) throw rtl::Exception("List index out of bounds (" + std::to_string(index) + ")");
  captions_[static_cast<std::size_t>(index)] = text;
  strip_->setTabText(index, vcl::qt::ToQString(text));
}

TTabStrings::StringRef::operator AnsiString() const { return owner_->Get(index_); }

TTabStrings::StringRef::operator std::string_view() const { return owner_->Get(index_); }

TTabStrings::StringRef& TTabStrings::StringRef::operator=(const AnsiString& text) {
  owner_->Put(index_, text);
  return *this;
}

TTabControl::TTabControl(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::qt::TabStrip()),
      Tabs(this, &TTabControl::GetTabs),
      TabIndex(this, &TTabControl::GetTabIndex, &TTabControl::SetTabIndex),
      MultiLine(this, &TTabControl::GetMultiLine, &TTabControl::SetMultiLine),
      strip_(static_cast<vcl::qt::TabStrip*>(Widget())),
      tabs_(strip_) {
  connections_.push_back(QObject::connect(strip_, &vcl::qt::TabStrip::userSelected, strip_, [this] {
    if (OnChange) TApplication::Dispatch([this] { OnChange(this); });
  }));
  // The controls on the strip that describe themselves with the selected tab say the new one.
  const auto describe = [this] {
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->DescribeToReaders();
  };
  connections_.push_back(QObject::connect(strip_, &vcl::qt::TabStrip::currentChanged, strip_, describe));
  connections_.push_back(
      QObject::connect(strip_, &vcl::qt::TabStrip::tabTextChanged, strip_, [this, describe](int index) {
        if (index == strip_->currentIndex()) describe();
      }));
  SetWidget(strip_);
}

int TTabControl::GetTabIndex() const { return strip_->currentIndex(); }
void TTabControl::SetTabIndex(int value) { strip_->setCurrentIndex(value); }
bool TTabControl::GetMultiLine() const { return strip_->multiLine(); }
void TTabControl::SetMultiLine(bool value) { strip_->setMultiLine(value); }

TTabControl::~TTabControl() {
  // The widget outlives this object by a moment (the base deletes it): no OnChange meanwhile.
  // Only these: the strip's destroyed() still has to reach Qt's accessibility cache.
  for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

int TTabControl::TabCount() const { return strip_->count(); }

QRect TTabControl::TabRect(int index) const { return strip_->tabRect(index); }

AnsiString TTabControl::TabCaption(int index) const { return tabs_.Strings[index]; }

void TTabControl::SelectTabAsUser(int index) { strip_->selectAsUser(index); }
