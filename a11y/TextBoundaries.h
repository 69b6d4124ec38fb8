#pragma once
// The text before, at and after an offset, cut by character, word, sentence or line, for a
// single-line text. Qt 6.4's own cutting never returns for a word at the end of the text (its
// loop waits for a boundary past the end); these stop there.
#include <QAccessible>
#include <QString>

namespace a11y {

// offset -1 is the end of the text. An offset outside it gives "" and -1 for both ends.
QString TextAtOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end);
QString TextBeforeOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end);
QString TextAfterOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end);

}  // namespace a11y
