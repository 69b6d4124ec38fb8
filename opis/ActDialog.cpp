/*
 * Builds a modal form from a tally::ActFields: one line edit per particular, and a plain text box
 * listing the commission members one per line as "position; name". Each edit starts with the value
 * it was given, and the dialog's OK and Cancel buttons call accept and reject. Fields() reads
 * every edit back trimmed and parses the members box into Signers, so opening and closing the
 * dialog unchanged gives back the same particulars, apart from surrounding spaces.
 */
#include "ActDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Text.h"

namespace opis {

namespace {
QString U(const std::string& s) { return FromUtf8(s); }
// Trims leading and trailing whitespace, so a field holding only spaces comes back empty.
std::string S(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
}  // namespace

ActDialog::ActDialog(const tally::ActFields& f, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ActDialog"));
  setWindowTitle(QStringLiteral("Реквизиты акта"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // Each edit is owned by the dialog and gets both a form row and an accessible name.
  const auto add = [&](const QString& name, const QString& caption, const std::string& value) {
    auto* edit = new QLineEdit(U(value), this);
    edit->setObjectName(name);
    // The caption is copied because QString::remove changes its object in place. The form label
    // keeps its '&' mnemonic, while the accessible name loses it, so "&Номер акта:" becomes "Номер
    // акта".
    QString plain = caption;
    edit->setAccessibleName(plain.remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(caption, edit);
    return edit;
  };
  organisation_ = add(QStringLiteral("Organisation"), QStringLiteral("&Организация:"), f.Organisation);
  department_ = add(QStringLiteral("Department"), QStringLiteral("&Подразделение:"), f.Department);
  number_ = add(QStringLiteral("ActNumber"), QStringLiteral("&Номер акта:"), f.Number);
  date_ = add(QStringLiteral("ActDate"), QStringLiteral("&Дата акта:"), f.Date);
  date_->setPlaceholderText(QStringLiteral("например 15.03.2027; пусто — вписать от руки"));
  basis_ = add(QStringLiteral("Basis"), QStringLiteral("Осно&вание:"), f.Basis);
  chairmanPosition_ = add(QStringLiteral("ChairmanPosition"), QStringLiteral("Председатель комиссии, &должность:"),
                          f.Chairman.Position);
  chairmanName_ = add(QStringLiteral("ChairmanName"), QStringLiteral("Председатель комиссии, &ФИО:"), f.Chairman.Name);
  // Writes the members in the same "position; name" form that Fields() parses, one per line.
  QString members;
  for (const tally::Signer& m : f.Members)
    members += U(m.Position) + QStringLiteral("; ") + U(m.Name) + QLatin1Char('\n');
  members_ = new QPlainTextEdit(members, this);
  members_->setObjectName(QStringLiteral("Members"));
  members_->setAccessibleName(QStringLiteral("Члены комиссии"));
  members_->setAccessibleDescription(QStringLiteral("по строке на человека: должность; ФИО"));
  members_->setPlaceholderText(QStringLiteral("по строке на человека: должность; ФИО"));
  // Lets Tab move to the next field instead of typing a tab into the list.
  members_->setTabChangesFocus(true);
  // The box is fixed at five text lines high.
  members_->setFixedHeight(members_->fontMetrics().height() * 5);
  form->addRow(QStringLiteral("&Члены комиссии:"), members_);
  responsiblePosition_ = add(QStringLiteral("ResponsiblePosition"),
                             QStringLiteral("Материально ответственное лицо, д&олжность:"), f.Responsible.Position);
  responsibleName_ = add(QStringLiteral("ResponsibleName"), QStringLiteral("Материально ответственное лицо, Ф&ИО:"),
                         f.Responsible.Name);
  auto* note =
      new QLabel(QStringLiteral("Реквизиты хранятся в файле описи строками «#акт …» и попадают в печать, PDF "
                                "и электронную таблицу; пустые поля печатаются чертой, чтобы вписать от руки."),
                 this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(620, sizeHint().height());
}

tally::ActFields ActDialog::Fields() const {
  tally::ActFields f;
  f.Organisation = S(organisation_);
  f.Department = S(department_);
  f.Number = S(number_);
  f.Date = S(date_);
  f.Basis = S(basis_);
  f.Chairman = {S(chairmanPosition_), S(chairmanName_)};
  f.Responsible = {S(responsiblePosition_), S(responsibleName_)};
  // SkipEmptyParts drops blank lines, so they add no signer.
  for (const QString& line : members_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    // The line is split at its first semicolon, so any later semicolons stay in the name. A line
    // without one is taken as a name only: "Engineer; A. B." gives {"Engineer", "A. B."}, while
    // "A. B." gives {"", "A. B."}.
    tally::Signer s = semicolon < 0 ? tally::Signer{"", line.trimmed().toStdString()}
                                    : tally::Signer{line.left(semicolon).trimmed().toStdString(),
                                                    line.mid(semicolon + 1).trimmed().toStdString()};
    // A line such as " ; " trims to two empty parts and is dropped.
    if (!s.Position.empty() || !s.Name.empty()) f.Members.push_back(std::move(s));
  }
  return f;
}

}  // namespace opis
