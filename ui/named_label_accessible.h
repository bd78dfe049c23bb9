#pragma once

class QLabel;
class QString;

namespace ui {

// Gives a label an accessible name of its own, as the form's two counters get (their captions
// are their counts), and keeps its text for a screen reader all the same: Qt's interface for
// labels tells the text only as the name, so such a label gets one that tells the name and, as
// its value, its text. Labels without a name of their own keep Qt's interface.
void NameLabel(QLabel* Label, const QString& Name);

}  // namespace ui
