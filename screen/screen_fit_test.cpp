#include <QTest>

#include "screen/screen_fit.h"

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this table by name, the test's own plus _data, so the two must be renamed
    // together. Column names and types must match the QFETCH lines.
    void fitsAsLittleMovedAsCanBe_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("placed");
        // The window at 96 dpi on a 1366 x 768 screen with a panel of 32 at the bottom.
        const QRect Screen(0, 0, 1366, 736);
        QTest::newRow("fits: stays") << QRect(282, 186, 511, 400) << Screen << QPoint(282, 186);
        QTest::newRow("fits exactly") << QRect(0, 0, 1366, 736) << Screen << QPoint(0, 0);
        QTest::newRow("touches the bottom")
            << QRect(282, 336, 511, 400) << Screen << QPoint(282, 336);
        // With the row before, this pins the boundary: 336 + 400 = 736 ends at the area's edge and
        // stays, while 337 goes back to 336.
        QTest::newRow("one pixel below") << QRect(282, 337, 511, 400) << Screen << QPoint(282, 336);
        QTest::newRow("off the right") << QRect(1000, 100, 511, 400) << Screen << QPoint(855, 100);
        QTest::newRow("off the bottom right")
            << QRect(1000, 500, 511, 400) << Screen << QPoint(855, 336);
        QTest::newRow("above and left") << QRect(-20, -5, 511, 400) << Screen << QPoint(0, 0);
        QTest::newRow("taller than the area")
            << QRect(100, 100, 511, 900) << Screen << QPoint(100, 0);
        // The axes are independent: 1400 exceeds 1366, so x goes to 0, while y stays at 100, below
        // its limit of 336.
        QTest::newRow("wider than the area")
            << QRect(100, 100, 1400, 400) << Screen << QPoint(0, 100);
        QTest::newRow("larger both ways") << QRect(300, 300, 1400, 900) << Screen << QPoint(0, 0);
        // A panel at the top and left, and a second screen to the right of the first.
        const QRect Panelled(48, 28, 1318, 740);
        QTest::newRow("under a top panel")
            << QRect(282, 10, 511, 400) << Panelled << QPoint(282, 28);
        QTest::newRow("behind a left panel")
            << QRect(20, 100, 511, 400) << Panelled << QPoint(48, 100);
        const QRect Second(1366, 0, 1280, 1024);
        QTest::newRow("second screen, fits")
            << QRect(1648, 212, 511, 400) << Second << QPoint(1648, 212);
        // The area's own start counts in the limit: 1366 + 1280 - 511 = 2135.
        QTest::newRow("second screen, off its right")
            << QRect(2400, 212, 511, 400) << Second << QPoint(2135, 212);
        // At 150 % on 1366 x 768 the screen is 910 x 512 device-independent pixels.
        QTest::newRow("150 % on 1366 x 768")
            << QRect(282, 186, 511, 400) << QRect(0, 0, 910, 512) << QPoint(282, 112);
    }

    void fitsAsLittleMovedAsCanBe() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, placed);
        const QRect Fitted = screen::FitRect(frame, available);
        QCOMPARE(Fitted.topLeft(), placed);
        QCOMPARE(Fitted.size(), frame.size());  // never resized
        // A frame larger than the area on either side cannot be contained, so those rows rest on
        // the comparisons above.
        if (frame.width() <= available.width() && frame.height() <= available.height()) {
            QVERIFY(available.contains(Fitted));
        }
    }

    // At 200 % on 1366 x 768 the window is larger than the area: it is made as large as the
    // area, no larger, and placed at its start along that side.
    void shrinksOnlyWhereLargerThanTheArea_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect Screen(0, 0, 683, 368);
        QTest::newRow("fits") << QRect(100, 10, 511, 300) << Screen << QRect(100, 10, 511, 300);
        QTest::newRow("too tall") << QRect(141, 93, 511, 394) << Screen << QRect(141, 0, 511, 368);
        QTest::newRow("too wide and tall")
            << QRect(20, 20, 700, 400) << Screen << QRect(0, 0, 683, 368);
        QTest::newRow("a second screen")
            << QRect(1500, 50, 511, 394) << QRect(1366, 0, 640, 360) << QRect(1495, 0, 511, 360);
    }

    void shrinksOnlyWhereLargerThanTheArea() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(screen::FitShrinking(frame, available), fitted);
    }
};

// Rectangle arithmetic needs no application object, so the tests run without one.
QTEST_APPLESS_MAIN(ScreenFitTest)

#include "screen_fit_test.moc"
