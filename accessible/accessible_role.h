#pragma once

// The role a screen reader announces a widget by, where Qt's own is wrong for it. Qt gives a
// top-level widget of a plain QWidget class, and a chart view, the role of a client area, which
// AT-SPI announces as a "filler": Orca then neither names the window when it opens nor lists it
// among the windows, and reads the chart as nothing.

#include <QAccessible>

class QWidget;

namespace accessible {

// From now on the widget is announced as `Role`; its name and description stay Qt's (a window's
// title, the accessible name and description set on it).
void SetAccessibleRole(QWidget* Widget, QAccessible::Role Role);

}  // namespace accessible
