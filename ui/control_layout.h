#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace ui {

// The window is laid out in twips, 1440 to the inch, as its designer drew it; pixels follow from
// the screen's logical dpi (15 twips a pixel at 96 dpi).
int TwipsToPixels(int Twips, int Dpi);
QRect TwipsToPixels(const QRect& Twips, int Dpi);

// Client area and its place on the screen, in twips.
inline constexpr int WindowLeft = 4230;
inline constexpr int WindowTop = 3180;
inline constexpr int WindowWidth = 7665;
inline constexpr int WindowHeight = 5130;

// Where the layout table puts the control of that object name, in twips (option buttons within
// their frame), as it was drawn: a label sized to its text has the size it was drawn with there.
// An empty rectangle for a name the table does not hold.
QRect DesignedPlace(const QString& Name);

// Places every child of `Window` named in the layout table (by object name) at its position and
// size. Labels that the table sizes to their text are resized to it, right-aligned ones keeping
// their right edge.
void ApplyControlLayout(QWidget* Window, int Dpi);

}  // namespace ui
