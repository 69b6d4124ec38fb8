#pragma once
// Base objects, properties and event types of the control layer.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/System.h"

using WORD = std::uint16_t;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A value reached through a getter and a setter, so that `Label1->Caption = x` runs code.
template <class T>
class Property {
 public:
  // Binds named members, so each property can be found and stepped into by name:
  // `Caption(this, &TLabel::GetCaption, &TLabel::SetCaption)`. A property without a setter is a
  // ReadOnlyProperty.
  template <class C, class G, class S>
  Property(C* obj, G get, S set) requires(!std::is_null_pointer_v<S>)
      : get_([obj, get] { return static_cast<T>(std::invoke(get, obj)); }),
        set_([obj, set](const T& v) { std::invoke(set, obj, v); }) {}
  Property(const Property&) = delete;
  // Copies the value, not the binding: `Label1->Caption = Label2->Caption`.
  Property& operator=(const Property& other) {
    set_(other.get_());
    return *this;
  }
  Property& operator=(const T& value) {
    set_(value);
    return *this;
  }

  operator T() const { return get_(); }
  T operator()() const { return get_(); }

  // `Shape1->Brush->Color = clRed` when the property holds an object pointer.
  T operator->() const requires std::is_pointer_v<T> { return get_(); }

  template <class U>
  Property& operator+=(const U& d) requires std::is_arithmetic_v<T> || std::is_same_v<T, AnsiString> {
    set_(get_() + d);
    return *this;
  }
  template <class U>
  Property& operator-=(const U& d) requires std::is_arithmetic_v<T> {
    set_(static_cast<T>(get_() - d));
    return *this;
  }

  friend bool operator==(const Property& a, const T& b) { return a.get_() == b; }
  friend T operator+(const Property& a, const T& b) requires std::is_same_v<T, AnsiString> { return a.get_() + b; }
  friend T operator+(const T& a, const Property& b) requires std::is_same_v<T, AnsiString> { return a + b.get_(); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

// A value reached through a getter alone: `Application->MainForm`, `Shape1->Brush->Color = clRed`.
// Nothing assigns to it: `Shape1->Brush = b` does not compile.
template <class T>
class ReadOnlyProperty {
 public:
  template <class C, class G>
  ReadOnlyProperty(C* obj, G get) : get_([obj, get] { return static_cast<T>(std::invoke(get, obj)); }) {}
  ReadOnlyProperty(const ReadOnlyProperty&) = delete;
  ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

  operator T() const { return get_(); }
  T operator()() const { return get_(); }
  T operator->() const requires std::is_pointer_v<T> { return get_(); }
  friend bool operator==(const ReadOnlyProperty& a, const T& b) { return a.get_() == b; }

 private:
  std::function<T()> get_;
};

enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};

// A classic set of flags: `Options << goRangeSelect`, `Shift.Contains(ssCtrl)`.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(E e) : bits_(static_cast<unsigned>(e)) {}
  constexpr bool Contains(E e) const { return (bits_ & static_cast<unsigned>(e)) != 0; }
  constexpr TSet& operator<<(E e) {
    bits_ |= static_cast<unsigned>(e);
    return *this;
  }
  constexpr TSet& operator>>(E e) {
    bits_ &= ~static_cast<unsigned>(e);
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }
  friend constexpr TSet operator|(TSet a, TSet b) {
    a.bits_ |= b.bits_;
    return a;
  }

 private:
  unsigned bits_ = 0;
};

using TShiftState = TSet<TShiftFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// `Cells[col]`, `ColWidths[col]`, `Strings[index]`: an index that hands out a reference object
// of the owner, which reads and writes through the owner.
template <class Ref, class Owner>
class TIndexed {
 public:
  explicit TIndexed(Owner* owner) : owner_(owner) {}
  Ref operator[](int index) const { return Ref(owner_, index); }

 private:
  Owner* owner_;
};

// Binds a method to its object: `BitBtn1->OnClick = MakeEvent(this, &TForm1::BitBtn1Click)`.
template <class C, class R, class... A>
auto MakeEvent(C* obj, R (C::*method)(A...)) {
  return [obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); };
}

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  // Owned components go first, newest first, so children die before their parents.
  ~TComponent() override;

  Property<AnsiString> Name;
  ReadOnlyProperty<TComponent*> Owner;

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

 protected:
  virtual void SetName(const AnsiString& value);
  // Deletes the owned components now, newest first.
  void DestroyComponents();
  const AnsiString& GetName() const { return name_; }
  TComponent* GetOwner() const { return owner_; }

 private:
  AnsiString name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};
