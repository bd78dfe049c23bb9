/*
 * Checks the arithmetic of FitRect and FitResizable against tables of rectangles and expected
 * results. Each test slot is paired with a _data slot that declares typed columns and adds named
 * rows; Qt Test runs the test slot once per row, and QFETCH reads that row's cells. Besides the
 * exact placement, both tests check that the frame lies inside the area, but only for rows where
 * it can.
 */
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

    // The trend chart asks for 900 x 560; with a frame of 2 px and a 20 px title bar it needs
    // 904 x 584. Screens of 1280 x 1024 and 1366 x 768 at 100, 150 and 200 %, in
    // device-independent pixels; a window that has to shrink keeps its minimum size.
    void resizableWindowShrinksToFit_data() {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QSize Minimum(420, 300);
        QTest::newRow("1280x1024 at 1: stays")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 1280, 1024)
            << QRect(188, 220, 900, 560);
        // The frame is 560 + 20 + 2 = 582 high, so its top may be at most 1024 - 582 = 442; the
        // client area starts 20 lower, at 462.
        QTest::newRow("1280x1024 at 1, low on the screen: moved up, not shrunk")
            << QRect(188, 479, 900, 560) << Minimum << QRect(0, 0, 1280, 1024)
            << QRect(188, 462, 900, 560);
        // The width shrinks to 853 - 4 = 849. The height fits and is only moved: 683 - 582 = 101,
        // plus 20 gives 121.
        QTest::newRow("1280x1024 at 1.5 (853 x 683): narrower")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 853, 683)
            << QRect(2, 121, 849, 560);
        QTest::newRow("1280x1024 at 2 (640 x 512): both ways")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 640, 512)
            << QRect(2, 20, 636, 490);
        QTest::newRow("1366x768 at 1, under a 32 px panel: moved up")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 1366, 736)
            << QRect(233, 174, 900, 560);
        // Only the height shrinks, to 512 - 22 = 490. The width has 907 and keeps 900, so the 904
        // wide frame moves to x = 7 and the client area to 9.
        QTest::newRow("1366x768 at 1.5 (911 x 512): both ways")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 911, 512)
            << QRect(9, 20, 900, 490);
        QTest::newRow("1366x768 at 2 (683 x 384): both ways")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 683, 384)
            << QRect(2, 20, 679, 362);
        // The room is 679 x 362, so the minimum wins and the 704 x 422 frame overhangs the area on
        // the right and at the bottom.
        QTest::newRow("smaller than its minimum would be: the minimum, at the area's corner")
            << QRect(100, 100, 900, 560) << QSize(700, 400) << QRect(0, 0, 683, 384)
            << QRect(2, 20, 700, 400);
        QTest::newRow("on a second screen to the right")
            << QRect(1500, 300, 900, 560) << Minimum << QRect(1280, 0, 640, 512)
            << QRect(1282, 20, 636, 490);
    }

    void resizableWindowShrinksToFit() {
        QFETCH(QRect, client);
        QFETCH(QSize, minimum);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        // Left, top, right, bottom: 4 across and 22 down. The expected rectangles and the sums in
        // the condition below depend on these values.
        const QMargins Frame(2, 20, 2, 2);
        const QRect Fitted = screen::FitResizable(client, Frame, minimum, available);
        QCOMPARE(Fitted, placed);
        if (minimum.width() + 4 <= available.width() &&
            minimum.height() + 22 <= available.height()) {
            QVERIFY(available.contains(Fitted.marginsAdded(Frame)));
        }
    }
};

// Rectangle arithmetic needs no application object, so the tests run without one.
QTEST_APPLESS_MAIN(ScreenFitTest)

#include "screen_fit_test.moc"
