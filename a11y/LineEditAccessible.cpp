// A QLineEdit as screen readers see it: Qt's own interface with the cutting of words and sentences
// replaced (see TextBoundaries.h), everything else as Qt does it.
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QValidator>

#include "a11y/Accessibility.h"
#include "a11y/TextBoundaries.h"

namespace a11y {

// Qt's accessible widget with the text and editable-text interfaces added. interface_cast hands
// those interfaces out, text reads go through Shown() and the TextBoundaries functions, and every
// write goes through SetValidated.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QString text(QAccessible::Text t) const override {
    // A field whose echo mode is not Normal gives an empty value, so its characters never reach
    // the reader as the value.
    if (t == QAccessible::Value) return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString();
    QString s = QAccessibleWidget::text(t);
    // With no name from elsewhere, the placeholder names the field: an unlabelled field with
    // placeholder "Search" is heard as "Search".
    if (t == QAccessible::Name && s.isEmpty()) s = edit()->placeholderText();
    return s;
  }
  void setText(QAccessible::Text t, const QString& value) override {
    if (t == QAccessible::Value) SetValidated(value);
    else QAccessibleWidget::setText(t, value);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // A field is either read-only or editable, never both.
    if (edit()->isReadOnly()) s.readOnly = true;
    else s.editable = true;
    s.selectableText = true;
    if (edit()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // There is at most one selection, index 0; no selection or another index leaves 0 and 0.
    // Selecting "bc" in "abcd" gives start 1 and end 3.
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + edit()->selectionLength();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { edit()->deselect(); }
  void setSelection(int index, int start, int end) override {
    // QLineEdit takes a start and a length, so start 2 and end 5 select 3 characters. Any other
    // index is ignored.
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    if (start > end) return {};
    return Shown().mid(start, end - start);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    // Offset -2 stands for the cursor here; -1, the end of the text, is resolved by
    // TextBeforeOffset and its kin.
    return TextBeforeOffset(Shown(), offset == -2 ? cursorPosition() : offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return TextAfterOffset(Shown(), offset == -2 ? cursorPosition() : offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return TextAtOffset(Shown(), offset == -2 ? cursorPosition() : offset, type, start, end);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    // The field's text starts at the left of its contents; a long text scrolled inside the field
    // is measured from its first character.
    const QString s = Shown();
    if (offset < 0 || offset > s.size()) return {};
    const QFontMetrics fm = edit()->fontMetrics();
    const QRect box = edit()->contentsRect().marginsRemoved(edit()->textMargins());
    const int x = box.left() + 2 + fm.horizontalAdvance(s.left(offset));
    // Past the last character the box is one pixel wide, a caret at the end. The box is centred
    // vertically: a 20-pixel box with 14-pixel font metrics starts 3 pixels below its top.
    const int w = offset < s.size() ? fm.horizontalAdvance(s.at(offset)) : 1;
    const QRect r(x, box.top() + (box.height() - fm.height()) / 2, w, fm.height());
    return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    // QLineEdit scrolls to keep its cursor in view, so moving the cursor to the end and then to
    // the start brings the start of the span into view last.
    edit()->setCursorPosition(end);
    edit()->setCursorPosition(start);
  }
  // One run without attributes over the whole text.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // Editable text: what the field's validator refuses is not written.
  void deleteText(int start, int end) override { SetValidated(edit()->text().remove(start, end - start)); }
  // Each edit builds the whole new text and hands it to SetValidated, so a refused text leaves the
  // field as it was.
  void insertText(int offset, const QString& s) override { SetValidated(edit()->text().insert(offset, s)); }
  void replaceText(int start, int end, const QString& s) override {
    SetValidated(edit()->text().replace(start, end - start, s));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(object()); }
  // What the field shows: a password field shows as many dots as it has characters.
  QString Shown() const { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText(); }
  void SetValidated(QString value) {
    if (const QValidator* v = edit()->validator()) {
      int pos = 0;
      // Intermediate is refused as well as Invalid; only an Acceptable text is written.
      if (v->validate(value, pos) != QValidator::Acceptable) return;
    }
    edit()->setText(value);
  }
};

QAccessibleInterface* LineEditFactory(QObject* object) {
  // Any QLineEdit, subclasses included, gets this interface; nullptr lets Factory try
  // ReadOnlyTextFactory next.
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return new LineEditAccessible(edit);
  return nullptr;
}

}  // namespace a11y
