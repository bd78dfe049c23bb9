#pragma once

class QLabel;
class QString;

namespace ui {

// Gives a label an accessible name of its own, as the form's two counters get (their captions
// are their counts), and keeps its text for a screen reader all the same. Qt's interface for
// labels tells the text only as the name, and Qt's AT-SPI bridge carries neither a label's value
// nor a Text interface for it: on the bus the name is all there is. Such a label is therefore
// named with its text after the name given ("Replies received: 38"), and tells its text as its
// value too. Labels without a name of their own keep Qt's interface.
void NameLabel(QLabel* Label, const QString& Name);

// Tells a screen reader that a label named above shows a new text: Qt announces a label's new
// text only for a label named by it.
void LabelTextChanged(QLabel* Label);

}  // namespace ui
