/*
 * Gives screen readers one object per painted tab of a TabStrip, under an interface for the strip
 * itself. TabStripAccessible numbers its children with the tabs first and the strip's child
 * widgets after them. The first request for a tab index creates a TabAccessible, registers it with
 * Qt and keeps its id in a map, which the destructor releases. A TabAccessible keeps only the
 * strip and its index, and reads name, screen rectangle and state from the strip on every call;
 * its press action goes through selectAsUser. Factory answers only for TabStrip objects, and
 * InstallTabStripAccessibility installs it once.
 */
#include "vcl/qt/TabStripAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <map>

#include "vcl/qt/TabStrip.h"

namespace vcl::qt {
namespace {

class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(TabStrip* strip, int index) : strip_(strip), index_(index) {}

  // The QPointer reads null once the strip is destroyed, so an interface that outlives its strip
  // reports empty text, rectangle and state instead of touching the strip.
  bool isValid() const override { return strip_ && index_ < strip_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? strip_->tabText(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = strip_->tabRect(index_);
    // tabRect is in the strip's coordinates; only the top-left corner is mapped to the screen, and
    // the size is kept.
    return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = strip_->currentIndex() == index_;
    // Only the selected tab reports focus, and only while the strip itself holds the keyboard
    // focus.
    s.focused = s.selected && strip_->hasFocus();
    s.invisible = !strip_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  // A press selects the tab exactly as a click does, change event and all.
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) strip_->selectAsUser(index_);
  }

 private:
  QPointer<TabStrip> strip_;
  int index_;
};

class TabStripAccessible final : public QAccessibleWidget {
 public:
  explicit TabStripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
  ~TabStripAccessible() override {
    for (const auto& [index, id] : children_) QAccessible::deleteAccessibleInterface(id);
  }

  // The tabs first, then the controls on the strip (buttons, field, caption), so a screen reader
  // walking the tree finds them too.
  int childCount() const override { return strip()->count() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    const int tabs = strip()->count();
    if (index < 0) return nullptr;
    // Widget children follow the tabs and are renumbered from 0: with 3 tabs, child 4 is the
    // strip's widget child 1.
    if (index >= tabs) return QAccessibleWidget::child(index - tabs);
    auto it = children_.find(index);
    // Made on the first request and kept, so every later call for this index returns the same
    // registered interface.
    if (it == children_.end()) {
      auto* tab = new TabAccessible(strip(), index);
      it = children_.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
    }
    return QAccessible::accessibleInterface(it->second);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (const auto& [index, id] : children_)
      if (QAccessible::accessibleInterface(id) == c) return index < strip()->count() ? index : -1;
    const int i = QAccessibleWidget::indexOfChild(c);
    return i >= 0 ? strip()->count() + i : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = strip()->mapFromGlobal(QPoint(x, y));
    // Controls on the strip win over the tabs beneath them; a hit on a nested widget climbs to the
    // strip's direct child.
    if (QWidget* w = strip()->childAt(p)) {  // visible controls only
      while (w->parentWidget() != strip()) w = w->parentWidget();
      return QAccessible::queryAccessibleInterface(w);
    }
    const int i = strip()->tabAt(p);
    return i >= 0 ? child(i) : nullptr;
  }

 private:
  TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
  mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* strip = qobject_cast<TabStrip*>(object)) return new TabStripAccessible(strip);
  return nullptr;
}

}  // namespace

void InstallTabStripAccessibility() {
  // A function-local static is initialised once, so later calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace vcl::qt
