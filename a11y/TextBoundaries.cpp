#include "a11y/TextBoundaries.h"

#include <QTextBoundaryFinder>

namespace a11y {
namespace {

constexpr auto kItemEdge = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;

// The piece [start, end) holding offset: between the edges of words (a word, or the spaces between
// two), of sentences or of characters. At the end of the text it is the empty piece there.
void PieceAt(const QString& text, QAccessible::TextBoundaryType type, int offset, int* start, int* end) {
  const int length = static_cast<int>(text.size());
  if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary || type == QAccessible::NoBoundary) {
    *start = 0;  // one line
    *end = length;
    return;
  }
  const auto kind = type == QAccessible::WordBoundary       ? QTextBoundaryFinder::Word
                    : type == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                            : QTextBoundaryFinder::Grapheme;
  QTextBoundaryFinder finder(kind, text);
  const auto isEdge = [&] { return kind == QTextBoundaryFinder::Grapheme || (finder.boundaryReasons() & kItemEdge); };
  finder.setPosition(offset);
  // Back to the edge at or before offset; each step moves left, so at most offset steps.
  int at = offset;
  while (at > 0 && !(finder.isAtBoundary() && isEdge())) {
    at = static_cast<int>(finder.toPreviousBoundary());
    if (at < 0) at = 0;
  }
  *start = at;
  finder.setPosition(at);
  // On to the next edge; each step moves right and the finder gives -1 past the end.
  int next = at;
  while (next < length) {
    next = static_cast<int>(finder.toNextBoundary());
    if (next < 0) next = length;
    if (next >= length || isEdge()) break;
  }
  *end = at == length ? length : next;
}

bool Outside(const QString& text, int& offset, int* start, int* end) {
  if (offset == -1) offset = static_cast<int>(text.size());
  if (offset >= 0 && offset <= text.size()) return false;
  *start = *end = -1;
  return true;
}

}  // namespace

QString TextAtOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) {
  if (Outside(text, offset, start, end)) return {};
  PieceAt(text, type, offset, start, end);
  return text.mid(*start, *end - *start);
}

QString TextBeforeOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) {
  if (Outside(text, offset, start, end)) return {};
  int s = 0, e = 0;
  PieceAt(text, type, offset, &s, &e);
  if (s == 0 || type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
      type == QAccessible::NoBoundary) {
    *start = *end = 0;
    return {};
  }
  PieceAt(text, type, s - 1, start, end);
  *end = s;
  return text.mid(*start, *end - *start);
}

QString TextAfterOffset(const QString& text, int offset, QAccessible::TextBoundaryType type, int* start, int* end) {
  if (Outside(text, offset, start, end)) return {};
  int s = 0, e = 0;
  PieceAt(text, type, offset, &s, &e);
  const int length = static_cast<int>(text.size());
  if (e >= length || type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
      type == QAccessible::NoBoundary) {
    *start = *end = length;
    return {};
  }
  PieceAt(text, type, e, start, end);
  return text.mid(*start, *end - *start);
}

}  // namespace a11y
