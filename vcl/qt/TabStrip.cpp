#include "vcl/qt/TabStrip.h"
#include "a11y/Accessibility.h"
#include "vcl/qt/TabStripAccessible.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace vcl::qt {

namespace {
constexpr int Edge = 2;        // room left and right of the rows and above them for the raised tab
constexpr int TextPad = 6;     // on each side of a caption
constexpr int FocusInset = 3;  // focus frame inside the selected tab
}  // namespace

TabStrip::TabStrip(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  InstallTabStripAccessibility();
  // Screen readers hear caption and selection changes.
  connect(this, &TabStrip::tabTextChanged, this, [this](int index) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
  });
  connect(this, &TabStrip::currentChanged, this, [this](int index) {
    QAccessibleEvent event(this, QAccessible::Selection);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
    if (hasFocus()) {
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(index);
      QAccessible::updateAccessibility(&focus);
    }
  });
  // The tab chosen is said once the change has done its work (a handler may move the focus or
  // rename the tab): the focus may be anywhere by then, so it is announced.
  connect(this, &TabStrip::userSelected, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { a11y::Announce(this, tabText(current_)); }, Qt::QueuedConnection);
  });
  // Ctrl+Tab works from any control inside the strip. A shortcut, since the children's key
  // presses are not passed on to their parents.
  const auto cycle = [this](int step) {
    if (count() > 1) changeByUser((std::max(current_, 0) + step + count()) % count());
  };
  // Shift+Tab arrives as Backtab from a keyboard, as Tab with Shift from synthesised input.
  for (const QKeyCombination keys :
       {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab}) {
    const int step = keys.keyboardModifiers() & Qt::ShiftModifier ? -1 : 1;
    new QShortcut(
        QKeySequence(keys), this, [cycle, step] { cycle(step); }, Qt::WidgetWithChildrenShortcut);
  }
}

int TabStrip::addTab(const QString& text) {
  tabs_.push_back(Tab{text, {}, 0});
  // The first tab is selected as it arrives, without counting as a change by the user.
  if (current_ < 0) current_ = 0;
  relayout();
  if (current_ == 0 && count() == 1) emit currentChanged(0);
  return count() - 1;
}

QString TabStrip::tabText(int index) const {
  return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].text : QString();
}

void TabStrip::setTabText(int index, const QString& text) {
  if (index < 0 || index >= count()) return;
  auto& tab = tabs_[static_cast<std::size_t>(index)];
  if (tab.text == text) return;
  tab.text = text;
  tab.width = -1;
  relayout();
  emit tabTextChanged(index);
}

void TabStrip::setCurrentIndex(int index) {
  if (index < -1 || index >= count() || index == current_) return;
  current_ = index;
  relayout();
  emit currentChanged(index);
}

void TabStrip::changeByUser(int index) {
  if (index < 0 || index >= count() || index == current_) return;
  setCurrentIndex(index);
  emit userSelected(index);
}

void TabStrip::selectAsUser(int index) {
  if (index < 0 || index >= count()) return;
  if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
  changeByUser(index);
}

void TabStrip::setMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  relayout();
}

QRect TabStrip::tabRect(int index) const {
  return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].rect : QRect();
}

int TabStrip::tabAt(const QPoint& pos) const {
  for (int i = 0; i < count(); ++i)
    if (tabs_[static_cast<std::size_t>(i)].rect.contains(pos)) return i;
  return -1;
}

int TabStrip::rowOf(int index) const {
  if (index < 0 || index >= count()) return -1;
  return (tabs_[static_cast<std::size_t>(index)].rect.top() - Edge) / rowHeight();
}

int TabStrip::rowHeight() const { return fontMetrics().height() + 8; }

QRect TabStrip::pageRect() const {
  const int top = Edge + rows_ * rowHeight() - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  return QRect(0, top, width(), std::max(height() - top, 0));
}

// Kept once measured: the strip lays itself out again for every tab added, every resize and
// every change of tab, and measuring each caption again each time was most of its start-up.
int TabStrip::naturalWidth(const Tab& tab) const {
  if (tab.width < 0) tab.width = fontMetrics().horizontalAdvance(tab.text) + 2 * TextPad;
  return tab.width;
}

void TabStrip::relayout() {
  const int avail = std::max(width() - 2 * Edge, 1);
  const int h = rowHeight();

  // Fill rows in tab order, as many tabs to a row as fit.
  std::vector<int> widths(tabs_.size());
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, last) per row
  int x = 0;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    widths[i] = naturalWidth(tabs_[i]);
    if (lines.empty() || (multiLine_ && x > 0 && x + widths[i] > avail)) {
      lines.push_back({i, i});
      x = 0;
    }
    lines.back().second = i + 1;
    tabs_[i].line = static_cast<int>(lines.size()) - 1;
    x += widths[i];
  }
  rows_ = static_cast<int>(lines.size());

  // The row holding the selected tab goes next to the page; the rows below it move up one.
  const int selectedLine = current_ >= 0 ? tabs_[static_cast<std::size_t>(current_)].line : rows_ - 1;
  for (int line = 0; line < rows_; ++line) {
    const int screenRow = line < selectedLine ? line : line == selectedLine ? rows_ - 1 : line - 1;
    const auto [first, last] = lines[static_cast<std::size_t>(line)];
    int used = 0;
    for (auto i = first; i < last; ++i) used += widths[i];
    // Several rows are justified to the full width, the spare pixels shared out evenly.
    const int n = static_cast<int>(last - first);
    const int spare = rows_ > 1 ? std::max(avail - used, 0) : 0;
    int left = Edge;
    for (auto i = first; i < last; ++i) {
      const int k = static_cast<int>(i - first);
      const int w = widths[i] + spare / n + (k < spare % n ? 1 : 0);
      tabs_[i].rect = QRect(left, Edge + screenRow * h, w, h);
      left += w;
    }
  }
  update();
}

QSize TabStrip::sizeHint() const {
  int w = 0;
  for (const auto& tab : tabs_) w += naturalWidth(tab);
  return QSize(w + 2 * Edge, Edge + std::max(rows_, 1) * rowHeight() + 2 * rowHeight());
}

QSize TabStrip::minimumSizeHint() const { return QSize(2 * Edge + 2 * TextPad, Edge + rowHeight()); }

void TabStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyle* const st = style();

  const QRect selected = tabRect(current_);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = pageRect();
  frame.shape = QTabBar::RoundedNorth;
  frame.lineWidth = st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  frame.tabBarRect = QRect(0, 0, width(), frame.rect.top());
  frame.tabBarSize = frame.tabBarRect.size();
  frame.selectedTabRect = selected;
  st->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

  const int overlap = st->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  auto paintTab = [&](int i) {
    const auto& tab = tabs_[static_cast<std::size_t>(i)];
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (i == current_) opt.state |= QStyle::State_Selected;
    opt.rect = tab.rect;
    opt.text = tab.text;
    opt.shape = QTabBar::RoundedNorth;
    const bool first = i == 0 || tabs_[static_cast<std::size_t>(i - 1)].line != tab.line;
    const bool last = i + 1 == count() || tabs_[static_cast<std::size_t>(i + 1)].line != tab.line;
    opt.position = first && last ? QStyleOptionTab::OnlyOneTab
                   : first       ? QStyleOptionTab::Beginning
                   : last        ? QStyleOptionTab::End
                                 : QStyleOptionTab::Middle;
    opt.selectedPosition = !first && i - 1 == current_  ? QStyleOptionTab::PreviousIsSelected
                           : !last && i + 1 == current_ ? QStyleOptionTab::NextIsSelected
                                                        : QStyleOptionTab::NotAdjacent;
    // Fusion paints the selected tab down to the bottom of the widget: a tab bar is only as tall
    // as its tabs, this strip is not.
    painter.setClipRect(i == current_ ? tab.rect.adjusted(0, 0, 0, overlap) : tab.rect);
    st->drawControl(QStyle::CE_TabBarTabShape, &opt, &painter, this);
    painter.setClipping(false);
    // The caption is drawn here: the style's label layout keeps wider margins than the classic
    // 6 pixels and would clip the captions of a justified row.
    QRect text = tab.rect.adjusted(1, 0, -1, 0);
    if (i != current_) text.translate(0, st->pixelMetric(QStyle::PM_TabBarTabShiftVertical, &opt, this));
    st->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextSingleLine, opt.palette,
                     opt.state & QStyle::State_Enabled, tab.text, QPalette::WindowText);
  };
  for (int i = 0; i < count(); ++i)
    if (i != current_) paintTab(i);
  if (current_ >= 0) {
    paintTab(current_);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.state |= QStyle::State_KeyboardFocusChange;  // shown also after a click, as classically
      focus.rect = selected.adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset + 1);
      focus.backgroundColor = palette().color(QPalette::Window);
      st->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) changeByUser(tabAt(event->position().toPoint()));
  event->accept();
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers();
  const int key = event->key();
  if (hasFocus() && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    bool handled = true;
    int target = current_;
    switch (key) {
      case Qt::Key_Left: target = current_ - 1; break;
      case Qt::Key_Right: target = current_ + 1; break;
      case Qt::Key_Home: target = 0; break;
      case Qt::Key_End: target = count() - 1; break;
      default: handled = false; break;
    }
    if (handled) {
      changeByUser(target);  // past either end: nothing, as in the classic control
      event->accept();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void TabStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    for (const Tab& tab : tabs_) tab.width = -1;
    relayout();
  }
  QWidget::changeEvent(event);
}

void TabStrip::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TabStrip::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace vcl::qt
