#pragma once
// The act on paper: one layout for the printer, the print preview and PDF files, in the window
// and in `dragmet-cli tally --format pdf` alike. A4; portrait unless the table cannot fit, then
// landscape; columns as wide as their content needs, text wrapped between words only; the
// table's heading on every page it continues on; «Лист N из M» on every page; the signatures kept
// together. Needs a QGuiApplication (fonts); nothing from the widgets.
#include <QPageLayout>
#include <QString>

#include "tally/Act.h"

class QPagedPaintDevice;

namespace opis {

// A4 with the act's margins, in the orientation its table needs.
QPageLayout ActPageLayout(const tally::ActDocument& act);

// Paints every page on the device as it is set up (the user may have chosen another paper or
// orientation in the print dialog): the content is laid out on the device's own page size.
// Returns the number of pages; 0 when the painter could not begin.
int PaintAct(const tally::ActDocument& act, QPagedPaintDevice* device);

// The act as a PDF file at `path` (created or truncated). Returns an empty string, or why it
// failed in Russian.
QString WriteActPdf(const tally::ActDocument& act, const QString& path);

}  // namespace opis
