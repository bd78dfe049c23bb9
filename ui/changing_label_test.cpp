// A label that repaints only where its text changed must end up showing exactly what a label
// painted afresh with the last text shows, whatever moved, grew or shrank on the way, and must
// leave the rest of itself alone.

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "ui/changing_label.h"

namespace {

// The pixels the window's backing store holds for a label: what the screen shows of it.
QImage OnScreen(QWidget* Label) {
    QWidget* Window = Label->window();
    const QImage Whole = Window->screen()->grabWindow(Window->winId()).toImage();
    const qreal Ratio = Whole.devicePixelRatio();
    const QRect At(Label->mapTo(Window, QPoint(0, 0)), Label->size());
    return Whole.copy(QRect((At.topLeft() * Ratio), At.size() * Ratio))
        .convertToFormat(QImage::Format_RGB32);
}

// The regions the label was asked to paint.
class PaintSpy : public QObject {
public:
    QRegion Painted;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(Event)->region();
        }
        return QObject::eventFilter(Watched, Event);
    }
};

struct Pair {
    QWidget Window;
    ui::ChangingLabel* Changing;
    ui::ChangingLabel* Fresh;

    explicit Pair(Qt::Alignment Align) {
        auto* Rows = new QHBoxLayout(&Window);
        Changing = new ui::ChangingLabel(&Window);
        Fresh = new ui::ChangingLabel(&Window);
        for (ui::ChangingLabel* Label : {Changing, Fresh}) {
            Label->setAlignment(Align);
            Label->setFixedSize(260, 24);
            Label->setAutoFillBackground(true);
            Rows->addWidget(Label);
        }
        Window.show();
    }
};

}  // namespace

class ChangingLabelTest : public QObject {
    Q_OBJECT

private slots:
    void endsAsAFreshPaint_data() {
        QTest::addColumn<int>("Align");
        QTest::addColumn<QStringList>("Texts");
        const int Left = Qt::AlignLeft | Qt::AlignVCenter;
        const int Right = Qt::AlignRight | Qt::AlignVCenter;
        const QStringList Counts = {
            "Sent 8 · OK 8 · Errors 0 · No reply 0", "Sent 9 · OK 9 · Errors 0 · No reply 0",
            "Sent 10 · OK 9 · Errors 1 · No reply 0", "Sent 11 · OK 10 · Errors 1 · No reply 0"};
        QTest::newRow("counts growing, left") << Left << Counts;
        QTest::newRow("counts growing, right") << Right << Counts;
        QTest::newRow("the times, right")
            << Right
            << QStringList{"min 0.7 / mean 0.8 / max 1.4 ms", "min 0.7 / mean 0.81 / max 1.4 ms",
                           "min 0.7 / mean 0.9 / max 11.4 ms", "min 0.7 / mean 0.9 / max 1.4 ms"};
        QTest::newRow("a counter, centred")
            << int(Qt::AlignCenter) << QStringList{"99", "100", "1000", "999", "7"};
        QTest::newRow("shrinking to nothing and back")
            << Left << QStringList{"Good reply, 40.2 ms", "", "No reply", "Good reply, 40.3 ms"};
        QTest::newRow("changed at the start")
            << Left << QStringList{"1 ms", "7 ms", "WAVE 7 ms", "AVE 7 ms"};
        QTest::newRow("a Chinese face coming in")
            << Left << QStringList{"Sent 1 · OK 1", "发送 1 · 正常 1", "Sent 2 · OK 2"};
    }

    void endsAsAFreshPaint() {
        QFETCH(int, Align);
        QFETCH(QStringList, Texts);
        Pair Labels{Qt::Alignment(Align)};
        QVERIFY(QTest::qWaitForWindowExposed(&Labels.Window));
        for (const QString& Text : Texts) {
            Labels.Changing->ShowText(Text);
            QApplication::processEvents();
        }
        Labels.Fresh->setText(Texts.last());
        Labels.Fresh->repaint();
        QApplication::processEvents();
        QCOMPARE(Labels.Changing->text(), Texts.last());
        const QImage Shown = OnScreen(Labels.Changing);
        QVERIFY(!Shown.isNull());
        QCOMPARE(Shown, OnScreen(Labels.Fresh));
    }

    // A count's last digit is repainted, not the words before and after it.
    void repaintsOnlyWhatChanged() {
        Pair Labels{Qt::AlignLeft | Qt::AlignVCenter};
        QVERIFY(QTest::qWaitForWindowExposed(&Labels.Window));
        Labels.Changing->ShowText(QStringLiteral("Sent 8 · OK 8 · Errors 0"));
        QApplication::processEvents();
        PaintSpy Spy;
        Labels.Changing->installEventFilter(&Spy);
        Labels.Changing->ShowText(QStringLiteral("Sent 9 · OK 8 · Errors 0"));
        QApplication::processEvents();
        const QRect Painted = Spy.Painted.boundingRect();
        const QFontMetrics Metrics(Labels.Changing->font());
        QVERIFY2(!Painted.isEmpty(), "the new digit was not painted");
        QVERIFY(Painted.left() <= Metrics.horizontalAdvance(QStringLiteral("Sent ")));
        QVERIFY(Painted.right() >= Metrics.horizontalAdvance(QStringLiteral("Sent 9")));
        QVERIFY2(Painted.right() < Metrics.horizontalAdvance(QStringLiteral("Sent 9 · OK")),
                 qPrintable(QStringLiteral("painted to x = %1").arg(Painted.right())));

        // The same text again paints nothing.
        Spy.Painted = {};
        Labels.Changing->ShowText(QStringLiteral("Sent 9 · OK 8 · Errors 0"));
        QApplication::processEvents();
        QVERIFY(Spy.Painted.isEmpty());
    }

    // Too wide, a message loses its end; its width is what it takes on the screen.
    void elidesAndMeasures() {
        Pair Labels{Qt::AlignLeft | Qt::AlignVCenter};
        QVERIFY(QTest::qWaitForWindowExposed(&Labels.Window));
        const QString Long = QString(QStringLiteral("No reply ")).repeated(20);
        Labels.Changing->ShowText(Long, Qt::ElideRight);
        QVERIFY(Labels.Changing->text().startsWith(QStringLiteral("No reply")));
        QVERIFY(Labels.Changing->text().endsWith(QChar(0x2026)));
        QVERIFY(Labels.Changing->TextWidth() <= Labels.Changing->contentsRect().width());
        Labels.Changing->ShowText(QStringLiteral("Sent 10"));
        const int Advance =
            Labels.Changing->fontMetrics().horizontalAdvance(QStringLiteral("Sent 10"));
        QVERIFY(std::abs(Labels.Changing->TextWidth() - Advance) <= 1);
    }
};

QTEST_MAIN(ChangingLabelTest)
#include "changing_label_test.moc"
