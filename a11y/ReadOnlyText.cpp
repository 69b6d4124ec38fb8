// Labels and a box of labels as screen readers see them: their text, read-only, cut by word and
// sentence without Qt 6.4's hang at the end of the text.
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocument>

#include "a11y/Accessibility.h"
#include "a11y/TextBoundaries.h"

namespace a11y {
namespace {

// Base of the two read-only kinds: a subclass gives Content(), and every text query reads it.
// There is no selection, the cursor stays at 0 and writes do nothing.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  ReadOnlyTextAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
  virtual QString Content() const = 0;

  // Qt finds the text interface through interface_cast, not through this class's bases.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    return start > end ? QString() : Content().mid(start, end - start);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    // With no cursor, -2 resolves to 0, the start of the text.
    return TextBeforeOffset(Content(), offset == -2 ? 0 : offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return TextAfterOffset(Content(), offset == -2 ? 0 : offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return TextAtOffset(Content(), offset == -2 ? 0 : offset, type, start, end);
  }
  int characterCount() const override { return static_cast<int>(Content().size()); }
  // The whole text's box for any character: labels wrap and align as they please.
  QRect characterRect(int) const override { return rect(); }
  // No point maps to a character.
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

// What Qt says of a label, mnemonic and markup taken out, and the field it names.
class LabelAccessible final : public ReadOnlyTextAccessible {
 public:
  // The role is chosen once: Graphic only for a label with no text and a pixmap. A label that
  // gains text later keeps Graphic while this interface lives.
  explicit LabelAccessible(QLabel* label)
      : ReadOnlyTextAccessible(label, label->text().isEmpty() && !label->pixmap().isNull() ? QAccessible::Graphic
                                                                                           : QAccessible::StaticText) {}
  QString Content() const override {
    const QLabel* l = label();
    QString s = l->text();
    // Rich text becomes plain through QTextDocument, so "<b>Total</b>: 5" reads "Total: 5". With
    // AutoText, Qt::mightBeRichText decides.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(s))) {
      QTextDocument doc;
      doc.setHtml(s);
      s = doc.toPlainText();
    }
    // Only a label with a buddy shows an ampersand as a mnemonic, so only then is it taken out.
    if (l->buddy()) s = StripMnemonic(s);
    return s;
  }
  QString text(QAccessible::Text t) const override {
    // An accessible name set on the label wins over its content.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Content();
    return QAccessibleWidget::text(t);
  }
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto rels = QAccessibleWidget::relations(match);
    // When asked for Labelled, the buddy's interface is added, so a reader can find the field the
    // label names.
    if ((match & QAccessible::Labelled) && label()->buddy())
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label()->buddy()))
        rels.append({buddy, QAccessible::Labelled});
    return rels;
  }

 private:
  const QLabel* label() const { return static_cast<const QLabel*>(object()); }
  static QString StripMnemonic(QString s) {
    // After a removal the next character moves to i, and ++i steps over it: "&File" gives "File",
    // and "a&&b" gives "a&b".
    for (qsizetype i = 0; i < s.size(); ++i)
      if (s[i] == QLatin1Char('&')) s.remove(i, 1);  // "&&" keeps one
    return s;
  }
};

// A box of labels read as one read-only text that the focus can reach.
class LabelsTextAccessible final : public ReadOnlyTextAccessible {
 public:
  // The role is EditableText, yet state() marks the box read-only; MakeReadOnlyText gives it Tab
  // focus.
  explicit LabelsTextAccessible(QWidget* box) : ReadOnlyTextAccessible(box, QAccessible::EditableText) {}
  QString Content() const override { return LabelsText(widget(), QStringLiteral("; ")); }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Content();
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

// findChildren reaches labels at any depth; isHidden sees only a label's own hidden flag, not a
// hidden parent's. Texts go in raw, markup and ampersands included, and a box with no such label
// gives an empty string.
QString LabelsText(const QWidget* box, const QString& separator) {
  QStringList parts;
  for (const QLabel* label : box->findChildren<QLabel*>())
    if (!label->isHidden() && !label->text().isEmpty()) parts << label->text();
  return parts.join(separator);
}

// The box flag is checked before the QLabel test. A widget that is neither gets nullptr, which
// leaves it to Qt's other interfaces.
QAccessibleInterface* ReadOnlyTextFactory(QObject* object, bool labelsText) {
  if (!object->isWidgetType()) return nullptr;
  if (labelsText) return new LabelsTextAccessible(static_cast<QWidget*>(object));
  if (auto* label = qobject_cast<QLabel*>(object)) return new LabelAccessible(label);
  return nullptr;
}

}  // namespace a11y
