#pragma once
// Routes a widget's events to the control that owns it.
#include <QObject>

class TControl;

namespace vcl::qt {

class ControlHook : public QObject {
 public:
  ControlHook(TControl* control, QObject* parent) : QObject(parent), control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TControl* control_;
};

}  // namespace vcl::qt
