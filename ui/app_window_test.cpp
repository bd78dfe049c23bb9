// The top-level window opens wholly inside its screen's available area at any scale. The test
// runs once for each scale factor (QT_SCALE_FACTOR, see CMakeLists.txt).

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

class AppWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensWhollyOnScreenMovedTheLeast() {
        ui::AppWindow Window;
        const QRect Designed = Window.geometry();
        const QSize Form = Window.Form()->size();
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));

        const QRect Available = Window.screen()->availableGeometry();
        const QRect Frame = Window.frameGeometry();
        const QString Where = QStringLiteral("frame %1,%2 %3x%4 in %5x%6 at scale %7")
                                  .arg(Frame.x())
                                  .arg(Frame.y())
                                  .arg(Frame.width())
                                  .arg(Frame.height())
                                  .arg(Available.width())
                                  .arg(Available.height())
                                  .arg(Window.devicePixelRatioF());
        QCOMPARE(Window.Form()->size(), Form);  // the form keeps its twips at any scale

        const QMargins Margins(
            Window.geometry().left() - Frame.left(), Window.geometry().top() - Frame.top(),
            Frame.right() - Window.geometry().right(), Frame.bottom() - Window.geometry().bottom());
        const QRect DesignedFrame = Designed.marginsAdded(Margins);
        // Along each side: where it was drawn if it fits there; otherwise against the edge it
        // had crossed, or against the area's start when it is larger than the area.
        const auto Along = [&](int Start, int Size, int DesignedStart, int AreaStart,
                               int AreaSize) {
            if (Size >= AreaSize) {
                return Start == AreaStart;
            }
            const bool Inside = Start >= AreaStart && Start + Size <= AreaStart + AreaSize;
            if (DesignedStart >= AreaStart && DesignedStart + Size <= AreaStart + AreaSize) {
                return Start == DesignedStart;
            }
            return Inside && (Start == AreaStart || Start + Size == AreaStart + AreaSize);
        };
        QVERIFY2(
            Along(Frame.x(), Frame.width(), DesignedFrame.x(), Available.x(), Available.width()),
            qPrintable(Where));
        QVERIFY2(
            Along(Frame.y(), Frame.height(), DesignedFrame.y(), Available.y(), Available.height()),
            qPrintable(Where));
        // Where the window as drawn fits, it keeps its size; where it does not, it is made as
        // large as the area and the form scrolls inside it. Either way the status line is in
        // sight.
        const bool Fits = DesignedFrame.width() <= Available.width() &&
                          DesignedFrame.height() <= Available.height();
        // Scrolled one way, the form is given the room of its scroll bar the other way.
        const int Bar = Window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Window);
        QSize Wanted = DesignedFrame.size();
        if (Wanted.height() > Available.height()) {
            Wanted.rwidth() += Bar;
        } else if (Wanted.width() > Available.width() &&
                   Wanted.height() + Bar <= Available.height()) {
            Wanted.rheight() += Bar;
        }
        if (Fits) {
            QCOMPARE(Window.size(), Designed.size());
        } else {
            QCOMPARE(Frame.size(), Wanted.boundedTo(Available.size()));
        }
        QVERIFY2(Available.contains(Frame), qPrintable(Where));
        const QRect Status(Window.statusBar()->mapToGlobal(QPoint()), Window.statusBar()->size());
        QVERIFY2(Available.contains(Status), qPrintable(Where));
        auto* Scroller = Window.findChild<QScrollArea*>(QStringLiteral("FormScroller"));
        QVERIFY(Scroller);
        QCOMPARE(Scroller->verticalScrollBar()->maximum() > 0,
                 DesignedFrame.height() > Available.height());
        QCOMPARE(Scroller->horizontalScrollBar()->maximum() > 0,
                 Wanted.width() > Available.width());
        QCOMPARE(Scroller->focusPolicy(), Qt::NoFocus);
    }

    // A style may draw a bar taller than it hinted before it was polished (Windows' status
    // bar): the window grows by it, and the form does not scroll where the screen has room.
    void aBarTallerThanHintedTakesRoomNotTheForm() {
        ui::AppWindow Window;
        const int Taller = 40;
        Window.statusBar()->setMinimumHeight(Window.statusBar()->sizeHint().height() + Taller);
        const QRect Available = Window.screen()->availableGeometry();
        if (Window.height() + Taller + 60 > Available.height() ||
            Window.width() + 20 > Available.width()) {
            QSKIP("the form does not fit this screen at this scale");
        }
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        auto* Scroller = Window.findChild<QScrollArea*>(QStringLiteral("FormScroller"));
        QVERIFY(Scroller);
        QCOMPARE(Scroller->verticalScrollBar()->maximum(), 0);
        QCOMPARE(Scroller->horizontalScrollBar()->maximum(), 0);
        QVERIFY(Scroller->viewport()->height() >= Window.Form()->height());
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    AppWindowTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "app_window_test.moc"
