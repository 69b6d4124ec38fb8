#pragma once
// The printed report: date, data folder, the lines, the totals and the lines left out.
#include <QString>

namespace opis {

class ListModel;

QString ReportHtml(const ListModel& model, const QString& dataFolder, const QString& listPath);

}  // namespace opis
