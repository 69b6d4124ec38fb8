/*
 * Builds the printed report as one HTML page from the list model. A heading block names the list
 * file, the current time and the data folder. The table then takes the list's lines in model
 * order, not the order shown on screen. Lines that did not match are kept out of the table and
 * gathered into a closing list. Between the two come the milligram and gram totals and, when the
 * model has a value, the rouble row and a price summary.
 */
#include "Report.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "ListModel.h"
#include "Text.h"

namespace opis {

namespace {
// Escapes the text so that a name containing "<" or "&" cannot break the markup. Right alignment
// is for the number columns.
QString Cell(const QString& text, bool right = false) {
  return QStringLiteral("<td%1>%2</td>").arg(right ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
}
}  // namespace

QString ReportHtml(const ListModel& model, const QString& dataFolder, const QString& listPath) {
  const tally::TallyResult& r = model.Result();
  QString html;
  html += QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"font-size:9pt\">");
  html += QStringLiteral("<h2>Опись драгоценных металлов</h2><p>");
  // An empty path leaves out the list line; the date and data lines are always written.
  if (!listPath.isEmpty())
    html += QStringLiteral("Опись: %1<br>").arg(QDir::toNativeSeparators(listPath).toHtmlEscaped());
  html += QStringLiteral("Дата: %1<br>").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
  html += QStringLiteral("Данные: %1</p>").arg(QDir::toNativeSeparators(dataFolder).toHtmlEscaped());

  html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr><th>№</th><th>Наименование</th>"
                         "<th>Группа</th><th>Кол-во, шт.</th>");
  // Six metal columns are used here and in every row below, so the headings, the cells from
  // FirstLineColumn + m and the total cells stay aligned.
  for (int m = 0; m < 6; ++m) html += QStringLiteral("<th>%1, мг</th>").arg(ListModel::MetalHeading(m));
  html += QStringLiteral("</tr>");
  QStringList leftOut;
  for (int row = 0; row < model.rowCount(); ++row) {
    const tally::TallyLine& line = model.Line(row);
    const auto idx = [&](int col) { return model.data(model.index(row, col), Qt::DisplayRole).toString(); };
    // A left-out line keeps its 1-based number in the list. For example, if the second line is
    // unmatched, the table shows rows 1 and 3, and the closing list shows "2. …".
    if (line.match.fate != tally::Fate::Matched) {
      leftOut << QStringLiteral("%1. %2 — %3").arg(row + 1).arg(FromCp(line.Input), ListModel::FateText(line));
      continue;
    }
    QString name = idx(ListModel::NameColumn);
    if (line.Example) name += QStringLiteral(" (пример)");
    html += QStringLiteral("<tr>") + Cell(QString::number(row + 1), true) + Cell(name) + Cell(idx(ListModel::GroupColumn)) +
            Cell(idx(ListModel::QuantityColumn), true);
    for (int m = 0; m < 6; ++m) html += Cell(idx(ListModel::FirstLineColumn + m), true);
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("<tr><th colspan=\"4\" align=\"right\">Итого, мг</th>");
  // The totals come from the tally result, not from summing the cells shown, so rounded display
  // figures do not add up their rounding.
  for (int m = 0; m < 6; ++m) html += Cell(ListModel::Number(r.TotalMg[std::size_t(m)]), true);
  html += QStringLiteral("</tr><tr><th colspan=\"4\" align=\"right\">Итого, г</th>");
  for (int m = 0; m < 6; ++m) html += Cell(ListModel::Number(r.TotalG[std::size_t(m)]), true);
  html += QStringLiteral("</tr>");
  if (const auto& value = model.Value()) {
    html += QStringLiteral("<tr><th colspan=\"4\" align=\"right\">Стоимость, ₽</th>");
    // A metal with no price gets an empty cell rather than zero.
    for (int m = 0; m < 6; ++m)
      html += Cell(value->Rub[std::size_t(m)] ? FromUtf8(value->Rub[std::size_t(m)]->ToString(',', 2)) : QString(), true);
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");

  if (const auto& value = model.Value()) {
    html += QStringLiteral("<p>Стоимость всего: %1 ₽, к выплате %2 %")
                .arg(FromUtf8(value->TotalRub.ToString(',', 2)), model.PayableText());
    if (const std::string dates = tally::PriceDatesText(*value); !dates.empty())
      html += QStringLiteral(", ") + FromUtf8(dates).toHtmlEscaped();
    html += QStringLiteral(" (%1).</p>").arg(model.PriceSource().toHtmlEscaped());
    if (const std::string unpriced = tally::UnpricedText(*value); !unpriced.empty())
      html += QStringLiteral("<p><b>Без цены:</b> %1 — в стоимость не вошли.</p>").arg(FromUtf8(unpriced).toHtmlEscaped());
  }
  if (r.IncludesExamples)
    html += QStringLiteral("<p><b>Внимание:</b> в итог входят примерные цифры (строки с пометкой «пример»).</p>");
  if (!leftOut.isEmpty()) {
    html += QStringLiteral("<h3>Не учтены в итоге (%1)</h3><ul>").arg(leftOut.size());
    // Escaped here because these strings were built unescaped above.
    for (const QString& s : leftOut) html += QStringLiteral("<li>%1</li>").arg(s.toHtmlEscaped());
    html += QStringLiteral("</ul>");
  }
  html += QStringLiteral("</body></html>");
  return html;
}

}  // namespace opis
