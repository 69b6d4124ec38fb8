#include "ActPdf.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace opis {

namespace {

QString U(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

constexpr qreal kMarginLeftMm = 20, kMarginRightMm = 10, kMarginTopMm = 15, kMarginBottomMm = 15;
const QStringList kFamilies = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

QFont Font(qreal points, bool bold = false) {
  QFont f;
  f.setFamilies(kFamilies);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// A font's metrics on the device, made once, and the width of each text measured once: a table
// measures the same cell for its columns, its row height and its drawing.
class Metrics {
 public:
  Metrics(const QFont& font, const QPaintDevice* device) : fm_(font, device), height_(fm_.height()) {}
  qreal Height() const { return height_; }
  qreal Advance(const QString& text) const {
    const auto it = widths_.constFind(text);
    if (it != widths_.constEnd()) return *it;
    const qreal w = fm_.horizontalAdvance(text);
    widths_.insert(text, w);
    return w;
  }

 private:
  QFontMetricsF fm_;
  qreal height_;
  mutable QHash<QString, qreal> widths_;
};

// Lines of `text` no wider than `width`, broken between words only (at ordinary spaces: a narrow
// no-break space inside a number holds). A word wider than the line is broken only when
// `breakWords` allows it, the last resort of a table that cannot fit even so.
QStringList Wrap(const QString& text, const Metrics& fm, qreal width, bool breakWords = false) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Most cells fit whole: the words on one line, as the loop below would leave them.
  const QString whole = words.join(QLatin1Char(' '));
  if (fm.Advance(whole) <= width) return {whole};
  QStringList lines;
  QString line;
  const auto put = [&](const QString& word) {
    if (!breakWords || fm.Advance(word) <= width) return word;
    QString rest = word;
    while (!rest.isEmpty()) {
      int n = 1;
      while (n < rest.size() && fm.Advance(rest.left(n + 1)) <= width) ++n;
      if (n == rest.size()) return rest;
      lines << rest.left(n);
      rest = rest.mid(n);
    }
    return QString();
  };
  for (const QString& word : words) {
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (line.isEmpty() || fm.Advance(candidate) <= width) {
      line = line.isEmpty() ? put(word) : candidate;
      continue;
    }
    lines << line;
    line = put(word);
  }
  if (!line.isEmpty() || lines.isEmpty()) lines << line;
  return lines;
}

qreal WidestWord(const QString& text, const Metrics& fm) {
  qreal w = 0;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) w = std::max(w, fm.Advance(word));
  return w;
}

// The pages as they are laid out. The act is laid out twice: first only to count its pages, then
// painting each page as it is laid out, so that every page can say how many there are without the
// whole document held in memory.
class Pages {
 public:
  // Counting only.
  Pages(qreal width, qreal height, qreal mm) : width_(width), height_(height), mm_(mm) {}
  // Painting; `foot` draws a finished page's foot, given its number from 0.
  Pages(qreal width, qreal height, qreal mm, QPainter* painter, QPagedPaintDevice* device, const QPen& pen,
        std::function<void(int)> foot)
      : width_(width), height_(height), mm_(mm), painter_(painter), device_(device), pen_(pen), foot_(std::move(foot)) {
    painter_->setPen(pen_);
  }
  qreal Width() const { return width_; }
  qreal Mm(qreal v) const { return v * mm_; }
  qreal Y() const { return y_; }
  qreal Left() const { return height_ - footer_ - y_; }
  void Advance(qreal dy) { y_ += dy; }
  void NewPage() {
    if (painter_) {
      foot_(page_);
      device_->newPage();
      painter_->setPen(pen_);
    }
    ++page_;
    y_ = 0;
  }
  // Room for `h` more on this page, else a new one.
  void Need(qreal h) {
    if (h > Left() && y_ > 0) NewPage();
  }
  void Text(const QRectF& r, const QString& text, const QFont& font, int align = Qt::AlignLeft) {
    if (!painter_) return;
    painter_->setFont(font);
    painter_->drawText(r, align | Qt::TextSingleLine, text);
  }
  void Line(QPointF a, QPointF b) {
    if (painter_) painter_->drawLine(a, b);
  }
  void SetFooter(qreal h) { footer_ = h; }
  // The last page's foot; the number of pages.
  int Finish() {
    if (painter_) foot_(page_);
    return page_ + 1;
  }

 private:
  qreal width_, height_, mm_;
  qreal footer_ = 0;
  qreal y_ = 0;
  int page_ = 0;
  QPainter* painter_ = nullptr;
  QPagedPaintDevice* device_ = nullptr;
  QPen pen_;
  std::function<void(int)> foot_;
};

// A paragraph of wrapped lines.
void Paragraph(Pages& pages, const QPaintDevice* device, const QString& text, const QFont& font, qreal indent = 0,
               int align = Qt::AlignLeft) {
  const Metrics fm(font, device);
  for (const QString& line : Wrap(text, fm, pages.Width() - indent)) {
    pages.Need(fm.Height());
    pages.Text(QRectF(indent, pages.Y(), pages.Width() - indent, fm.Height()), line, font, align);
    pages.Advance(fm.Height());
  }
}

// A table: heading rows (cells may span columns and, in the first row, both rows), body rows
// (cells may span columns), the heading repeated on every page the body continues on.
struct TableCell {
  QString text;
  int column = 0, span = 1, rows = 1;
  bool bold = false;
};
struct Table {
  std::vector<bool> right;  // per column: figures are right-aligned
  std::vector<std::vector<TableCell>> heading, body;
};

class TableLayout {
 public:
  TableLayout(const Table& t, const QPaintDevice* device, qreal points, qreal pad, qreal available, bool breakWords)
      : t_(t),
        font_(Font(points)),
        bold_(Font(points, true)),
        headFont_(Font(points - 0.5, true)),
        fm_(font_, device),
        boldFm_(bold_, device),
        headFm_(headFont_, device),
        pad_(pad),
        breakWords_(breakWords) {
    const std::size_t n = t.right.size();
    min_.assign(n, 0);
    natural_.assign(n, 0);
    headings_.assign(n, 0);
    // Single columns first, then what spanning cells need beyond their columns.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto* rows : {&t.heading, &t.body})
        for (const auto& row : *rows)
          for (const TableCell& c : row) {
            if ((c.span == 1) != (pass == 0)) continue;
            const Metrics& fm = MetricsOf(c, rows == &t.heading);
            Widen(c, WidestWord(c.text, fm) + 2 * pad, &min_);
            // Headings wrap before the lines do: only the body asks for its text on one line.
            Widen(c, fm.Advance(c.text) + 2 * pad, rows == &t.body ? &natural_ : &headings_);
          }
    for (std::size_t i = 0; i < n; ++i) natural_[i] = std::max(natural_[i], min_[i]);
    qreal minSum = 0, naturalSum = 0;
    for (std::size_t i = 0; i < n; ++i) minSum += min_[i], naturalSum += natural_[i];
    fits_ = minSum <= available;
    oneLine_ = naturalSum <= available;
    width_ = natural_;
    if (naturalSum > available && naturalSum > minSum) {
      // Each column gets its least, and what is left in proportion to what it would take more.
      const qreal share = std::max<qreal>(0, available - minSum) / (naturalSum - minSum);
      for (std::size_t i = 0; i < n; ++i) width_[i] = min_[i] + (natural_[i] - min_[i]) * std::min<qreal>(share, 1);
    }
  }
  // Every column at least as wide as its longest word.
  bool Fits() const { return fits_; }
  // Every line of the body on one line of print (headings may wrap).
  bool FitsOnOneLine() const { return oneLine_; }
  qreal TotalWidth() const {
    qreal w = 0;
    for (const qreal c : width_) w += c;
    return w;
  }
  // Room left on the line goes first to headings that would wrap, then, when a column is named
  // (the name), to it, so that the table spans the page.
  void Stretch(qreal available, int column = -1) {
    qreal extra = available - TotalWidth(), want = 0;
    if (extra <= 0) return;
    for (std::size_t i = 0; i < width_.size(); ++i) want += std::max<qreal>(0, headings_[i] - width_[i]);
    const qreal share = want > 0 ? std::min<qreal>(1, extra / want) : 0;
    for (std::size_t i = 0; i < width_.size(); ++i) width_[i] += std::max<qreal>(0, headings_[i] - width_[i]) * share;
    if (column >= 0 && std::size_t(column) < width_.size()) width_[std::size_t(column)] += available - TotalWidth();
  }

  void Place(Pages& pages) const {
    const std::vector<qreal> headingHeights = HeadingHeights();
    qreal heading = 0;
    for (const qreal h : headingHeights) heading += h;
    // Each row is wrapped once: for its height, the look ahead to the page's foot and its drawing.
    Wrapped next = t_.body.empty() ? Wrapped() : WrapRow(t_.body[0], false);
    for (std::size_t r = 0; r < t_.body.size(); ++r) {
      const Wrapped row = std::move(next);
      if (r + 1 < t_.body.size()) next = WrapRow(t_.body[r + 1], false);
      const qreal h = row.height;
      // A row that does not fit goes to the next page, under the heading again; the heading never
      // stands alone at the foot of a page.
      const bool broken = r > 0 && h > pages.Left();
      if ((r == 0 && heading + h > pages.Left() && pages.Y() > 0) || broken) pages.NewPage();
      if (r == 0 || broken) {
        qreal y = pages.Y();
        for (std::size_t hr = 0; hr < t_.heading.size(); ++hr) {
          const Wrapped cells = WrapRow(t_.heading[hr], true);
          for (std::size_t k = 0; k < t_.heading[hr].size(); ++k) {
            const TableCell& c = t_.heading[hr][k];
            qreal ch = 0;
            for (int j = 0; j < c.rows; ++j) ch += headingHeights[hr + std::size_t(j)];
            PlaceCell(pages, c, cells.lines[k], y, ch, true);
          }
          y += headingHeights[hr];
        }
        pages.Advance(heading);
      }
      for (std::size_t k = 0; k < t_.body[r].size(); ++k)
        PlaceCell(pages, t_.body[r][k], row.lines[k], pages.Y(), h, false);
      pages.Advance(h);
      // The table's foot on this page: one line, drawn once.
      if (r + 1 == t_.body.size() || next.height > pages.Left())
        pages.Line(QPointF(0, pages.Y()), QPointF(TotalWidth(), pages.Y()));
    }
  }

 private:
  const QFont& FontOf(const TableCell& c, bool heading) const { return heading ? headFont_ : c.bold ? bold_ : font_; }
  const Metrics& MetricsOf(const TableCell& c, bool heading) const {
    return heading ? headFm_ : c.bold ? boldFm_ : fm_;
  }
  // A row's cells as wrapped, and the height of the cells over one row.
  struct Wrapped {
    std::vector<QStringList> lines;
    qreal height = 0;
  };
  QStringList WrapCell(const TableCell& c, bool heading) const {
    return Wrap(c.text, MetricsOf(c, heading), SpanWidth(c) - 2 * pad_, breakWords_);
  }
  qreal HeightOf(const TableCell& c, bool heading, const QStringList& lines) const {
    return qreal(lines.size()) * MetricsOf(c, heading).Height() + 2 * pad_ * 0.4;
  }
  Wrapped WrapRow(const std::vector<TableCell>& row, bool heading) const {
    Wrapped w;
    w.lines.reserve(row.size());
    for (const TableCell& c : row) {
      w.lines.push_back(WrapCell(c, heading));
      if (c.rows == 1) w.height = std::max(w.height, HeightOf(c, heading, w.lines.back()));
    }
    return w;
  }
  void Widen(const TableCell& c, qreal need, std::vector<qreal>* widths) const {
    qreal have = 0;
    for (int k = 0; k < c.span; ++k) have += (*widths)[std::size_t(c.column + k)];
    if (need <= have) return;
    for (int k = 0; k < c.span; ++k) (*widths)[std::size_t(c.column + k)] += (need - have) / c.span;
  }
  qreal SpanWidth(const TableCell& c) const {
    qreal w = 0;
    for (int k = 0; k < c.span; ++k) w += width_[std::size_t(c.column + k)];
    return w;
  }
  qreal X(int column) const {
    qreal x = 0;
    for (int k = 0; k < column; ++k) x += width_[std::size_t(k)];
    return x;
  }
  std::vector<qreal> HeadingHeights() const {
    std::vector<qreal> h;
    for (const auto& row : t_.heading) h.push_back(WrapRow(row, true).height);
    // A cell over both rows that needs more room takes it from the second.
    if (h.size() >= 2)
      for (const TableCell& c : t_.heading[0])
        if (c.rows == 2) h[1] = std::max(h[1], HeightOf(c, true, WrapCell(c, true)) - h[0]);
    return h;
  }
  void PlaceCell(Pages& pages, const TableCell& c, const QStringList& lines, qreal y, qreal h, bool heading) const {
    const qreal x = X(c.column), w = SpanWidth(c);
    pages.Line(QPointF(x, y), QPointF(x + w, y));
    pages.Line(QPointF(x, y), QPointF(x, y + h));
    if (c.column + c.span == int(width_.size())) pages.Line(QPointF(x + w, y), QPointF(x + w, y + h));
    const QFont& font = FontOf(c, heading);
    const qreal lineHeight = MetricsOf(c, heading).Height();
    const bool right = !heading && c.span == 1 && t_.right[std::size_t(c.column)];
    const int align = (heading ? Qt::AlignHCenter : right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    qreal ty = y + pad_ * 0.4;
    if (heading) ty = y + (h - qreal(lines.size()) * lineHeight) / 2;  // headings centred both ways
    for (const QString& line : lines) {
      pages.Text(QRectF(x + pad_, ty, w - 2 * pad_, lineHeight), line, font, align);
      ty += lineHeight;
    }
  }

  const Table& t_;
  QFont font_, bold_, headFont_;
  Metrics fm_, boldFm_, headFm_;
  qreal pad_;
  bool breakWords_;
  std::vector<qreal> min_, natural_, headings_, width_;
  bool fits_ = true;
  bool oneLine_ = true;
};

QString Capitalised(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

std::vector<const tally::ActTotal*> Occurring(const tally::ActDocument& act) {
  std::vector<const tally::ActTotal*> out;
  for (const tally::ActTotal& m : act.Metals)
    if (m.Occurs) out.push_back(&m);
  return out;
}

// The act's table of counted lines: №, name as written, group, quantity, and for each metal that
// occurs its mg in one piece and grams in all; a totals row.
Table LinesTable(const tally::ActDocument& act) {
  const auto metals = Occurring(act);
  Table t;
  t.right = {true, false, false, true};
  const int rows = metals.empty() ? 1 : 2;
  t.heading.resize(std::size_t(rows));
  int c = 0;
  for (const char* h : {"№ п/п", "Наименование", "Группа", "Кол-во, шт."})
    t.heading[0].push_back({QString::fromUtf8(h), c++, 1, rows});
  for (const tally::ActTotal* m : metals) {
    t.heading[0].push_back({Capitalised(U(m->Name)), c, 2, 1});
    t.heading[1].push_back({QStringLiteral("мг в 1 шт."), c, 1, 1});
    t.heading[1].push_back({QStringLiteral("г всего"), c + 1, 1, 1});
    c += 2;
    t.right.push_back(true);
    t.right.push_back(true);
  }
  for (const tally::ActLine& l : act.Lines) {
    if (!l.Counted) continue;
    std::vector<TableCell> row;
    row.push_back({QString::number(l.Number), 0});
    // The mark stays with the name (a no-break space): a line of its own would read as another part.
    row.push_back({U(l.Name) + (l.Example ? QStringLiteral("\u00A0(пример)") : QString()), 1});
    row.push_back({U(l.Group), 2});
    row.push_back({U(l.QuantityShown), 3});
    c = 4;
    for (const tally::ActTotal* m : metals) {
      row.push_back({U(l.PerPieceMg[m->Index].Shown), c++});
      row.push_back({U(l.TotalG[m->Index].Shown), c++});
    }
    t.body.push_back(std::move(row));
  }
  std::vector<TableCell> total{{QStringLiteral("Итого"), 0, 4, 1, true}};
  c = 4;
  for (const tally::ActTotal* m : metals) {
    total.push_back({QString(), c++, 1, 1, true});
    total.push_back({U(m->G.Shown), c++, 1, 1, true});
  }
  t.body.push_back(std::move(total));
  return t;
}

// Each metal in mg and g; with prices its price per gram, the price's date, the value and the
// share payable.
Table TotalsTable(const tally::ActDocument& act) {
  Table t;
  QStringList heads = {QStringLiteral("Металл"), QStringLiteral("Всего, мг"), QStringLiteral("Всего, г")};
  if (act.Priced)
    heads << QStringLiteral("Цена за 1 г, руб.") << QStringLiteral("Дата цены") << QStringLiteral("Стоимость, руб.")
          << QStringLiteral("К выплате (%1 %), руб.").arg(U(act.PayablePercent.Shown));
  t.heading.emplace_back();
  for (int c = 0; c < heads.size(); ++c) {
    t.heading[0].push_back({heads[c], c});
    t.right.push_back(c != 0 && c != 4);
  }
  for (const tally::ActTotal* m : Occurring(act)) {
    std::vector<TableCell> row{{Capitalised(U(m->Name)), 0}, {U(m->Mg.Shown), 1}, {U(m->G.Shown), 2}};
    if (act.Priced) {
      const bool priced = !m->PricePerGram.Empty();
      row.push_back({priced ? U(m->PricePerGram.Shown) : QStringLiteral("нет цены"), 3});
      row.push_back({priced ? (m->PriceDate.empty() ? QStringLiteral("не указана") : U(m->PriceDate)) : QString(), 4});
      row.push_back({U(m->Value.Shown), 5});
      row.push_back({U(m->Payable.Shown), 6});
    }
    t.body.push_back(std::move(row));
  }
  if (act.Priced)
    t.body.push_back({{QStringLiteral("Всего"), 0, 5, 1, true},
                      {U(act.ValueTotal.Shown), 5, 1, 1, true},
                      {U(act.PayableTotal.Shown), 6, 1, 1, true}});
  return t;
}

// The table laid out for a page `available` wide: the font as large as lets it fit, words broken
// only when nothing else does.
TableLayout Fit(const Table& t, const QPaintDevice* device, qreal mm, qreal available) {
  for (const qreal points : {9.0, 8.5, 8.0}) {
    TableLayout layout(t, device, points, 1.2 * mm, available, false);
    if (layout.FitsOnOneLine()) return layout;
  }
  for (const qreal points : {9.0, 8.5, 8.0, 7.5, 7.0}) {
    TableLayout layout(t, device, points, 1.2 * mm, available, false);
    if (layout.Fits()) return layout;
  }
  return TableLayout(t, device, 7.0, 1.0 * mm, available, true);
}

void Signatures(Pages& pages, const QPaintDevice* device, const tally::ActFields& f) {
  const QFont body = Font(10), bold = Font(10, true), small = Font(7);
  const QFontMetricsF fm(body, device), fs(small, device);
  const qreal w = pages.Width();
  const qreal rowHeight = fm.height() * 1.8 + fs.height();
  struct Group {
    QString caption;
    std::vector<tally::Signer> people;
  };
  std::vector<tally::Signer> members = f.Members;
  while (members.size() < 2) members.push_back({});
  const std::vector<Group> groups = {{QStringLiteral("Председатель комиссии:"), {f.Chairman}},
                                     {QStringLiteral("Члены комиссии:"), members},
                                     {QStringLiteral("Материально ответственное лицо:"), {f.Responsible}}};
  qreal total = fm.height();
  for (const Group& g : groups) total += fm.height() * 1.4 + rowHeight * qreal(g.people.size());
  // The signatures stay together: a commission signs one page.
  pages.Need(total);
  pages.Advance(fm.height());
  const qreal columns[3][2] = {{0, 0.40}, {0.44, 0.64}, {0.68, 1.0}};
  const QString captions[3] = {QStringLiteral("(должность)"), QStringLiteral("(подпись)"),
                               QStringLiteral("(расшифровка подписи)")};
  for (const Group& g : groups) {
    pages.Text(QRectF(0, pages.Y(), w, fm.height()), g.caption, bold);
    pages.Advance(fm.height() * 1.4);
    for (const tally::Signer& s : g.people) {
      const qreal line = pages.Y() + fm.height() * 1.5;
      const QString values[3] = {U(s.Position), QString(), U(s.Name)};
      for (int k = 0; k < 3; ++k) {
        const qreal x0 = columns[k][0] * w, x1 = columns[k][1] * w;
        pages.Text(QRectF(x0, line - fm.height(), x1 - x0, fm.height()), values[k], body, Qt::AlignHCenter);
        pages.Line(QPointF(x0, line), QPointF(x1, line));
        pages.Text(QRectF(x0, line + fs.height() * 0.1, x1 - x0, fs.height()), captions[k], small, Qt::AlignHCenter);
      }
      pages.Advance(rowHeight);
    }
  }
}

QString FieldOrBlank(const std::string& value) {
  return value.empty() ? QStringLiteral("________________________________________") : U(value);
}

// The act's two tables, fitted to the page on the first layout and kept for the second.
struct Tables {
  Table lines, totals;
  std::optional<TableLayout> linesLayout, totalsLayout;
};

void Lay(const tally::ActDocument& act, const QPaintDevice* device, Pages& pages, Tables& tables) {
  const qreal mm = device->logicalDpiX() / 25.4;
  const qreal width = pages.Width();
  const QFont body = Font(10), bold = Font(10, true), title = Font(13, true), small = Font(8);
  const QFontMetricsF fm(body, device), fs(small, device);
  pages.SetFooter(fs.height() * 2);

  Paragraph(pages, device, QStringLiteral("Организация: ") + FieldOrBlank(act.Fields.Organisation), body);
  Paragraph(pages, device, QStringLiteral("Подразделение: ") + FieldOrBlank(act.Fields.Department), body);
  pages.Advance(fm.height());
  Paragraph(pages, device, U(act.Title), title, 0, Qt::AlignHCenter);
  Paragraph(pages, device, U(act.Subject), bold, 0, Qt::AlignHCenter);
  Paragraph(pages, device, U(act.DateLine), body, 0, Qt::AlignHCenter);
  pages.Advance(fm.height() * 0.6);
  Paragraph(pages, device, QStringLiteral("Основание: ") + FieldOrBlank(act.Fields.Basis), body);
  Paragraph(pages, device,
            QStringLiteral("Содержание драгоценных металлов — по справочным данным «%1».").arg(U(act.DataName)), body);
  pages.Advance(fm.height() * 0.6);

  const bool anyCounted =
      std::any_of(act.Lines.begin(), act.Lines.end(), [](const tally::ActLine& l) { return l.Counted; });
  if (anyCounted) {
    if (!tables.linesLayout) {
      tables.lines = LinesTable(act);
      tables.linesLayout.emplace(Fit(tables.lines, device, mm, width));
      tables.linesLayout->Stretch(width, 1);
    }
    tables.linesLayout->Place(pages);
  } else {
    Paragraph(pages, device, QStringLiteral("Учтённых строк нет."), body);
  }
  pages.Advance(fm.height());

  Paragraph(pages, device, QStringLiteral("Итого по металлам"), bold);
  pages.Advance(fm.height() * 0.3);
  if (Occurring(act).empty()) {
    Paragraph(pages, device, QStringLiteral("Драгоценных металлов в учтённых строках нет."), body);
  } else {
    if (!tables.totalsLayout) {
      tables.totals = TotalsTable(act);
      tables.totalsLayout.emplace(Fit(tables.totals, device, mm, width));
      tables.totalsLayout->Stretch(width);
    }
    tables.totalsLayout->Place(pages);
  }
  pages.Advance(fm.height() * 0.5);
  if (act.Priced) {
    Paragraph(pages, device,
              QStringLiteral("Цены: %1. Стоимость — масса в граммах, умноженная на цену за грамм, к выплате — её "
                             "доля %2 %; каждая сумма округлена до копеек один раз.")
                  .arg(U(act.PriceSource), U(act.PayablePercent.Shown)),
              small);
    // The dates the value rests on, plainly when they differ: each metal's is in «Дата цены».
    if (act.DatesDiffer)
      Paragraph(pages, device, QStringLiteral("Внимание: %1 — у каждого металла своя дата.").arg(U(act.PriceDates)),
                bold);
    else if (!act.PriceDates.empty())
      Paragraph(pages, device, Capitalised(U(act.PriceDates)) + QStringLiteral("."), small);
    if (!act.Unpriced.empty())
      Paragraph(pages, device, QStringLiteral("Без цены, в стоимость не вошли: %1.").arg(U(act.Unpriced)), bold);
  }
  if (!act.ExampleNote.empty()) Paragraph(pages, device, U(act.ExampleNote), small);
  if (act.LeftOut > 0) {
    pages.Advance(fm.height() * 0.5);
    Paragraph(pages, device, QStringLiteral("Не учтены в итоге (%1):").arg(act.LeftOut), bold);
    for (const tally::ActLine& l : act.Lines) {
      if (l.Counted) continue;
      QString text = QStringLiteral("строка описи %1: «%2»").arg(l.Row).arg(U(l.Name));
      if (!l.Quantity.empty()) text += QStringLiteral(", %1 шт.").arg(U(l.QuantityShown));
      text += QStringLiteral(" — %1: %2").arg(U(l.Status), U(l.Why));
      Paragraph(pages, device, text, small, 2 * mm);
    }
  }
  Signatures(pages, device, act.Fields);
}

}  // namespace

QPageLayout ActPageLayout(const tally::ActDocument& act) {
  const QMarginsF margins(kMarginLeftMm, kMarginTopMm, kMarginRightMm, kMarginBottomMm);
  QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
  // Measured as it will be printed, at the PDF's resolution.
  QImage probe(1, 1, QImage::Format_Mono);
  probe.setDotsPerMeterX(11811);  // 300 dpi
  probe.setDotsPerMeterY(11811);
  const qreal mm = probe.logicalDpiX() / 25.4;
  const qreal width = portrait.paintRect(QPageLayout::Millimeter).width() * mm;
  const bool any = std::any_of(act.Lines.begin(), act.Lines.end(), [](const tally::ActLine& l) { return l.Counted; });
  // Portrait while the lines fit on one line each, with headings wrapped: landscape otherwise.
  if (!any || TableLayout(LinesTable(act), &probe, 9.0, 1.2 * mm, width, false).FitsOnOneLine()) return portrait;
  QPageLayout landscape = portrait;
  landscape.setOrientation(QPageLayout::Landscape);
  return landscape;
}

int PaintAct(const tally::ActDocument& act, QPagedPaintDevice* device) {
  QPainter painter;
  if (!painter.begin(device)) return 0;
  const qreal mm = device->logicalDpiX() / 25.4;
  Pages counting(device->width(), device->height(), mm);
  Tables tables;
  Lay(act, device, counting, tables);
  const int count = counting.Finish();
  const QFont small = Font(8);
  const QFontMetricsF fs(small, device);
  QPen pen(Qt::black);
  pen.setWidthF(mm * 0.2);  // 0.2 mm rules
  const auto foot = [&](int n) {
    painter.setFont(small);
    const QRectF rect(0, device->height() - fs.height(), device->width(), fs.height());
    painter.drawText(rect, Qt::AlignRight | Qt::TextSingleLine, QStringLiteral("Лист %1 из %2").arg(n + 1).arg(count));
    if (n > 0)
      painter.drawText(rect, Qt::AlignLeft | Qt::TextSingleLine,
                       QStringLiteral("%1 %2").arg(U(act.Title), U(act.DateLine)));
  };
  Pages painting(device->width(), device->height(), mm, &painter, device, pen, foot);
  Lay(act, device, painting, tables);
  painting.Finish();
  painter.end();
  return count;
}

QString WriteActPdf(const tally::ActDocument& act, const QString& path) {
  {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(U(act.Title + " " + act.Subject));
    writer.setCreator(QStringLiteral("dragmet"));
    writer.setPageLayout(ActPageLayout(act));
    if (PaintAct(act, &writer) == 0) return QStringLiteral("PDF не создан");
  }
  // The writer says nothing of a failure; a file it could not write is empty or missing.
  QFile written(path);
  if (written.size() == 0) return QStringLiteral("PDF не создан");
  return {};
}

}  // namespace opis
