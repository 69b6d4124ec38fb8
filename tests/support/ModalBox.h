#pragma once
// Reads the modal message box that the next step opens, then presses its OK button.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

struct SeenBox {
  bool seen = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title, text;
  int buttons = 0;
};

// Arms a zero-delay timer: once the box is up it is read, `look` sees it while it is still up,
// then OK is pressed. Arm it right before the step that opens the box.
inline std::shared_ptr<SeenBox> ExpectModalBox(std::function<void(QMessageBox&)> look = {}) {
  auto seen = std::make_shared<SeenBox>();
  QTimer::singleShot(0, [seen, look = std::move(look)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen->seen = true;
    seen->icon = box->icon();
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->buttons = int(box->buttons().size());
    if (look) look(*box);
    box->button(QMessageBox::Ok)->click();
  });
  return seen;
}
