#pragma once
// What screen readers and desktop automation see of the tab strip: Qt knows nothing of tabs it
// does not paint itself, so the strip describes them: a page-tab list with one page tab per tab,
// followed by the controls placed on the strip.
class QAccessibleInterface;
class QObject;
class QString;

namespace vcl::qt {

// Registers the strip's interface with Qt's accessibility once; the strip calls it when made.
void InstallTabStripAccessibility();

}  // namespace vcl::qt
