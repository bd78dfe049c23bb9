/*
 * Turns a table of positions in twips into pixel geometry for a window's named children. The table
 * serves both to look up one drawn rectangle and to place every control it names for a given dpi.
 * Labels sized to their text are measured at the moment of layout, so their text and font must be
 * set before ApplyControlLayout() runs.
 */
#include "ui/control_layout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

enum class Sizing { Fixed, ToTextLeft, ToTextRight };

struct ControlPlace {
    const char* Name;
    int Left, Top, Width, Height;  // twips; option buttons within their frame
    Sizing Size = Sizing::Fixed;
};

constexpr ControlPlace Places[] = {
    {"Frame1", 360, 120, 1425, 915},     {"Option1", 210, 240, 855, 240},
    {"Option2", 210, 540, 855, 240},     {"Frame2", 2010, 120, 1635, 915},
    {"Option3", 120, 300, 1215, 240},    {"Option4", 120, 600, 1185, 240},
    {"Check1", 3870, 210, 2295, 375},    {"Label1", 3720, 840, 840, 240, Sizing::ToTextLeft},
    {"Text2", 4590, 780, 735, 360},      {"Label2", 6780, 60, 675, 315},
    {"Label3", 6780, 480, 765, 375},     {"Label5", 570, 1200, 1200, 240, Sizing::ToTextLeft},
    {"Text1", 360, 1500, 6885, 1755},    {"Label8", 525, 3570, 360, 240, Sizing::ToTextRight},
    {"TextA", 990, 3570, 1335, 360},     {"Label9", 525, 3930, 360, 240, Sizing::ToTextRight},
    {"TextB", 990, 3930, 1335, 360},     {"Label10", 525, 4410, 360, 240, Sizing::ToTextRight},
    {"TextC", 990, 4290, 1335, 360},     {"Label11", 525, 4770, 360, 240, Sizing::ToTextRight},
    {"TextMax", 990, 4650, 1335, 360},   {"Label12", 2925, 3570, 480, 240, Sizing::ToTextRight},
    {"TextTZ", 3510, 3570, 1095, 360},   {"Label13", 2925, 3975, 480, 240, Sizing::ToTextRight},
    {"TextGZ", 3510, 3930, 1095, 345},   {"Label14", 2925, 4365, 480, 240, Sizing::ToTextRight},
    {"TextCW", 3510, 4290, 1095, 360},   {"Label15", 2925, 4770, 480, 240, Sizing::ToTextRight},
    {"TextFJ", 3510, 4650, 1095, 360},   {"Command3", 5880, 3450, 1455, 465},
    {"Command2", 5880, 3960, 1455, 465}, {"Command1", 5880, 4560, 1455, 465},
};

}  // namespace

// Rounds to the nearest pixel, halves away from zero: 345 twips at 120 dpi are 28.75, so 29.
int TwipsToPixels(int Twips, int Dpi) {
    return static_cast<int>(std::lround(Twips * static_cast<double>(Dpi) / 1440.0));
}

// Position and size are rounded apart, so a far edge can differ by a pixel from its own rounding.
// At 120 dpi, top 3930 and height 345 give 328 + 29 = 357, while 4275 twips alone give 356.
QRect TwipsToPixels(const QRect& Twips, int Dpi) {
    return {TwipsToPixels(Twips.left(), Dpi), TwipsToPixels(Twips.top(), Dpi),
            TwipsToPixels(Twips.width(), Dpi), TwipsToPixels(Twips.height(), Dpi)};
}

QRect DesignedPlace(const QString& Name) {
    for (const ControlPlace& Place : Places) {
        if (Name == QLatin1String(Place.Name)) {
            return QRect(Place.Left, Place.Top, Place.Width, Place.Height);
        }
    }
    return QRect();
}

void ApplyControlLayout(QWidget* Window, int Dpi) {
    for (const ControlPlace& Place : Places) {
        // The search goes through all levels, so option buttons are found inside their frames;
        // setGeometry() then counts from the direct parent.
        auto* Control = Window->findChild<QWidget*>(QString::fromLatin1(Place.Name));
        if (Control == nullptr) {
            continue;
        }
        QRect Geometry =
            TwipsToPixels(QRect(Place.Left, Place.Top, Place.Width, Place.Height), Dpi);
        if (Place.Size != Sizing::Fixed) {
            const QSize Text = Control->sizeHint();
            if (Place.Size == Sizing::ToTextRight) {
                // QRect::right() is left + width - 1, hence the + 1. Label8 at 96 dpi spans 35 to
                // 58; a text 20 wide moves its left to 39, and the right edge stays at 58.
                Geometry.setLeft(Geometry.right() + 1 - Text.width());
            } else {
                Geometry.setWidth(Text.width());
            }
            // The height only grows, downwards from the drawn top, so a larger font is not cut
            // off.
            Geometry.setHeight(std::max(Geometry.height(), Text.height()));
        }
        Control->setGeometry(Geometry);
    }
}

}  // namespace ui
