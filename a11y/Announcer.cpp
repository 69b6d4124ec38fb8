// The status bar and its announcements, and the one factory of this library's interfaces.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>

#include "a11y/Accessibility.h"

namespace a11y {

QAccessibleInterface* LineEditFactory(QObject* object);                       // LineEditAccessible.cpp
QAccessibleInterface* ReadOnlyTextFactory(QObject* object, bool labelsText);  // ReadOnlyText.cpp

namespace {

const char* const kStatusBar = "a11yStatusBar";
const char* const kAnnouncer = "a11yAnnouncer";
const char* const kLabelsText = "a11yLabelsText";

// Named by what it shows, so "read the status bar" and flat review hear the strip as one line.
class StatusBarAccessible final : public QAccessibleWidget {
 public:
  explicit StatusBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    return LabelsText(widget(), widget()->property(kStatusBar).toString());
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (w->property(kAnnouncer).toBool()) return new QAccessibleWidget(w, QAccessible::Notification);
  if (w->property(kStatusBar).isValid()) return new StatusBarAccessible(w);
  if (QAccessibleInterface* edit = LineEditFactory(object)) return edit;
  return ReadOnlyTextFactory(object, w->property(kLabelsText).toBool());
}

// An interface Qt made for the widget before it was marked goes, so the next one asked for is the
// new kind (Qt makes one as soon as a widget's name or description is set). A screen reader that
// has met the old one hears it go and the new one come, or it would keep the old role.
void Renew(QWidget* w) {
  QAccessibleInterface* old = QAccessible::queryAccessibleInterface(w);
  if (!old) return;
  if (QAccessible::isActive()) {
    QAccessibleEvent gone(w, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
  }
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
  if (QAccessible::isActive()) {
    QAccessibleEvent made(w, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&made);
  }
}

}  // namespace

void Install() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

// Qt tells a reader that a widget shown is showing, not that it is visible: a reader that met the
// bar hidden would go on taking it for invisible (Orca then finds no status bar). Each show makes
// it anew, so the reader asks for all its states.
class RenewOnShow final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && QAccessible::isActive()) Renew(static_cast<QWidget*>(o));
    return false;
  }
};

void MakeStatusBar(QWidget* bar, const QString& separator) {
  Install();
  bar->setProperty(kStatusBar, separator.isNull() ? QString(QLatin1String("")) : separator);
  Renew(bar);
  bar->installEventFilter(new RenewOnShow(bar));
}

void MakeReadOnlyText(QWidget* box) {
  Install();
  box->setProperty(kLabelsText, true);
  // Reachable by Tab; a box that takes a click's focus as well keeps it.
  box->setFocusPolicy(Qt::FocusPolicy(box->focusPolicy() | Qt::TabFocus));
  Renew(box);
}

void Announce(QWidget* where, const QString& text) {
  if (!QAccessible::isActive() || text.isEmpty() || !where) return;
  QWidget* bar = where->window();
  if (!bar->property(kStatusBar).isValid())
    for (QWidget* w : bar->findChildren<QWidget*>())
      if (w->property(kStatusBar).isValid()) {
        bar = w;
        break;
      }
  auto* announcer = bar->findChild<QWidget*>(QString::fromLatin1(kAnnouncer), Qt::FindDirectChildrenOnly);
  if (!announcer) {
    // Never shown: a reader speaks a notification whether it shows or not.
    announcer = new QWidget(bar);
    announcer->setObjectName(QString::fromLatin1(kAnnouncer));
    announcer->setProperty(kAnnouncer, true);
    announcer->hide();
  }
  announcer->setAccessibleName(text);
  QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace a11y
