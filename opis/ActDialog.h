#pragma once
// «Реквизиты акта»: the particulars the printed act and the spreadsheet carry, kept in the list
// file as «#акт» comment lines.
#include <QDialog>

#include "tally/Act.h"

class QLineEdit;
class QPlainTextEdit;

namespace opis {

class ActDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ActDialog(const tally::ActFields& fields, QWidget* parent = nullptr);
  tally::ActFields Fields() const;

 private:
  QLineEdit *organisation_, *department_, *number_, *date_, *basis_;
  QLineEdit *chairmanPosition_, *chairmanName_, *responsiblePosition_, *responsibleName_;
  QPlainTextEdit* members_;
};

}  // namespace opis
