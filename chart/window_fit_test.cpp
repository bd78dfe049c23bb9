/*
 * Checks chart::FitResizable alone, with plain rectangles and no window or screen.
 * resizableWindowShrinksToFit_data fills a table that Qt Test feeds row by row to
 * resizableWindowShrinksToFit. Each row gives the wanted client area, the minimum size, the
 * available area and the client area expected back. Every rectangle but the available one leaves
 * the frame out.
 */
#include <QTest>

#include "chart/window_fit.h"

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    // The trend chart asks for 900 x 560; with a frame of 2 px and a 20 px title bar it needs
    // 904 x 584. Screens of 1280 x 1024 and 1366 x 768 at 100, 150 and 200 %, in
    // device-independent pixels; a window that has to shrink keeps its minimum size.
    void resizableWindowShrinksToFit_data() {
        // QFETCH finds a column by its name and type, so both must match the fetching lines below,
        // and each row streams its values in this column order.
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QSize Minimum(420, 300);
        QTest::newRow("1280x1024 at 1: stays")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 1280, 1024)
            << QRect(188, 220, 900, 560);
        QTest::newRow("1280x1024 at 1, low on the screen: moved up, not shrunk")
            << QRect(188, 479, 900, 560) << Minimum << QRect(0, 0, 1280, 1024)
            << QRect(188, 462, 900, 560);
        // The frame leaves 849 x 661 for the client: the width drops to 849, the height of 560
        // stays. The outer height of 582 then puts its top at 683 - 582 = 101, so the client
        // starts at 121.
        QTest::newRow("1280x1024 at 1.5 (853 x 683): narrower")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 853, 683)
            << QRect(2, 121, 849, 560);
        QTest::newRow("1280x1024 at 2 (640 x 512): both ways")
            << QRect(188, 220, 900, 560) << Minimum << QRect(0, 0, 640, 512)
            << QRect(2, 20, 636, 490);
        QTest::newRow("1366x768 at 1, under a 32 px panel: moved up")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 1366, 736)
            << QRect(233, 174, 900, 560);
        QTest::newRow("1366x768 at 1.5 (911 x 512): both ways")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 911, 512)
            << QRect(9, 20, 900, 490);
        QTest::newRow("1366x768 at 2 (683 x 384): both ways")
            << QRect(233, 200, 900, 560) << Minimum << QRect(0, 0, 683, 384)
            << QRect(2, 20, 679, 362);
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
        const QMargins Frame(2, 20, 2, 2);
        const QRect Fitted = chart::FitResizable(client, Frame, minimum, available);
        QCOMPARE(Fitted, placed);
        // The frame adds 2 + 2 across and 20 + 2 down. Where even the minimum size plus frame
        // exceeds the area, containment cannot hold, as with 704 against 683.
        if (minimum.width() + 4 <= available.width() &&
            minimum.height() + 22 <= available.height()) {
            QVERIFY(available.contains(Fitted.marginsAdded(Frame)));
        }
    }
};

QTEST_APPLESS_MAIN(WindowFitTest)

#include "window_fit_test.moc"
