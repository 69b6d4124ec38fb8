#pragma once
// The tab strip: captions in one or more rows over a page that holds child controls at their
// design positions, measured from the strip's top-left corner.
#include <QRect>
#include <string_view>
#include <vector>

#include "vcl/Controls.h"

namespace vcl::qt {
class TabStrip;
}

// The captions of a tab control, with the TStrings calls the program uses.
class TTabStrings {
 public:
  class StringRef {
   public:
    operator AnsiString() const;
    operator std::string_view() const;  // valid until the caption changes
    // Replaces the caption only: the tab keeps its place and the selection does not move.
    StringRef& operator=(const AnsiString& text);
    StringRef& operator=(const StringRef& other) { return *this = AnsiString(other); }

   private:
    friend class TTabStrings;
    friend class TIndexed<StringRef, TTabStrings>;
    StringRef(TTabStrings* owner, int index) : owner_(owner), index_(index) {}
    TTabStrings* owner_;
    int index_;
  };

  explicit TTabStrings(vcl::qt::TabStrip* strip);
  TTabStrings(const TTabStrings&) = delete;
  TTabStrings& operator=(const TTabStrings&) = delete;

  // Appends a tab; returns its index. The first tab added is selected, silently.
  int Add(const AnsiString& caption);
  ReadOnlyProperty<int> Count;
  const TIndexed<StringRef, TTabStrings> Strings;

 private:
  int GetCount() const { return static_cast<int>(captions_.size()); }
  const AnsiString& Get(int index) const;
  void Put(int index, const AnsiString& text);

  vcl::qt::TabStrip* strip_;
  std::vector<AnsiString> captions_;  // as set, CP1251
};

class TTabControl : public TWinControl {
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  ReadOnlyProperty<TTabStrings*> Tabs;
  // -1 for none. Setting it by program raises no OnChange; an index outside the tabs is ignored.
  Property<int> TabIndex;
  Property<bool> MultiLine;  // off at first, as classically: one row, cut off at the right edge
  // Raised after the user picked another tab: a click, Left/Right/Home/End on the focused strip,
  // Ctrl+Tab or Ctrl+Shift+Tab from anywhere inside it.
  TNotifyEvent OnChange;

  // For accessibility: the tabs as painted, in widget coordinates.
  int TabCount() const;
  QRect TabRect(int index) const;
  AnsiString TabCaption(int index) const;
  // Exactly what a click on the tab does: focus, selection and OnChange when it changed.
  void SelectTabAsUser(int index);
  vcl::qt::TabStrip* Strip() const { return strip_; }

 protected:
  bool TakesFocus() const override { return true; }
  bool HintNamesWidget() const override { return true; }  // the tab list has no caption of its own

 private:
  TTabStrings* GetTabs() { return &tabs_; }
  int GetTabIndex() const;
  void SetTabIndex(int value);
  bool GetMultiLine() const;
  void SetMultiLine(bool value);

  vcl::qt::TabStrip* strip_;
  TTabStrings tabs_;
};
