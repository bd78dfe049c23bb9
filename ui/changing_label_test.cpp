// A label that repaints only where its text changed must end up showing exactly what a label
// painted afresh with the last text shows, whatever moved, grew or shrank on the way, and must
// leave the rest of itself alone.

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "ui/changing_label.h"
#include "ui/fonts.h"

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

// A label that shapes its text at every paint and draws all of it through Qt's text layout, where
// the changing label places its text: the pixels the changing label must give, however it
// gets there.
class DrawnByALayout : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QTextLayout Layout(text(), font(), this);
        QTextOption Option;
        Option.setWrapMode(QTextOption::NoWrap);
        Layout.setTextOption(Option);
        Layout.beginLayout();
        QTextLine Line = Layout.createLine();
        Line.setLineWidth(1 << 20);
        Line.setPosition({0, 0});
        Layout.endLayout();
        const QRect Room = contentsRect();
        qreal X = Room.left();
        if (alignment() & Qt::AlignRight) {
            X = Room.left() + Room.width() - Line.naturalTextWidth();
        } else if (alignment() & Qt::AlignHCenter) {
            X = Room.left() + (Room.width() - Line.naturalTextWidth()) / 2;
        }
        const qreal Y = Room.top() + (Room.height() - Line.height()) / 2;
        QPainter Painter(this);
        Painter.setPen(palette().color(foregroundRole()));
        Layout.draw(&Painter, {X, Y});
    }
};

// A label that changes, the same label showing the last text afresh, and that text drawn by a
// layout, side by side in one font.
struct Three {
    QWidget Window;
    ui::ChangingLabel* Changing;
    ui::ChangingLabel* Fresh;
    DrawnByALayout* Reference;

    Three(Qt::Alignment Align, const QFont& Font) {
        Window.setFont(Font);
        auto* Rows = new QVBoxLayout(&Window);
        Changing = new ui::ChangingLabel(&Window);
        Fresh = new ui::ChangingLabel(&Window);
        Reference = new DrawnByALayout(&Window);
        for (QLabel* Label : {static_cast<QLabel*>(Changing), static_cast<QLabel*>(Fresh),
                              static_cast<QLabel*>(Reference)}) {
            Label->setAlignment(Align);
            Label->setFixedSize(300, 24);
            Label->setAutoFillBackground(true);
            Rows->addWidget(Label);
        }
        Window.show();
    }
};

// A window that shades what is under its labels from one side to the other: no one colour that
// the ink of a glyph could be copied onto.
class Shaded : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QLinearGradient Shade(0, 0, width(), 0);
        Shade.setColorAt(0, QColor(250, 250, 230));
        Shade.setColorAt(1, QColor(200, 220, 250));
        QPainter(this).fillRect(rect(), Shade);
    }
};

QFont FormFont() {
    ui::RegisterFontSubstitutes();
    return ui::WindowFont();
}

QFont SpacedFont() {
    QFont Font = QApplication::font();
    Font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return Font;
}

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

    // Digits changed in place are swapped in the glyphs kept, not shaped again: the pixels
    // must be those of the last text drawn afresh by a layout of its own, and the texts
    // shaped on the way those where a swap could not be known to be exact.
    void digitsChangeInPlace_data() {
        QTest::addColumn<QFont>("Font");
        QTest::addColumn<int>("Align");
        QTest::addColumn<int>("Elide");
        QTest::addColumn<QStringList>("Texts");
        QTest::addColumn<int>("Shaped");  // of the texts after the first
        const int Left = Qt::AlignLeft | Qt::AlignVCenter;
        const int Right = Qt::AlignRight | Qt::AlignVCenter;
        const int None = Qt::ElideNone;
        const QStringList Counts = {
            "Sent 16 · OK 16 · Errors 0 · No reply 0", "Sent 17 · OK 17 · Errors 0 · No reply 0",
            "Sent 18 · OK 17 · Errors 1 · No reply 0", "Sent 29 · OK 17 · Errors 1 · No reply 11"};
        QTest::newRow("counts, the application's face")
            << QApplication::font() << Left << None << Counts << 1;
        QTest::newRow("counts, the form's face") << FormFont() << Left << None << Counts << 1;
        QTest::newRow("a counter, the form's face, 9 to 10")
            << FormFont() << Left << None << QStringList{"7", "8", "9", "10", "11", "19", "20"}
            << 1;
        QTest::newRow("a counter right-aligned, 99 to 100")
            << QApplication::font() << Right << None << QStringList{"98", "99", "100", "101"} << 1;
        QTest::newRow("the exchange, cut at its end when too long")
            << QApplication::font() << Left << int(Qt::ElideRight)
            << QStringList{"OK, 39 ms", "OK, 41 ms", "OK, 40 ms"} << 0;
        QTest::newRow("digits beside letters that kern with others")
            << QApplication::font() << Left << None
            << QStringList{"AV1VA To7oT r0.", "AV2VA To8oT r9.", "AV3VA To8oT r1."} << 0;
        QTest::newRow("Chinese beside the digits")
            << FormFont() << Left << None << QStringList{"发送 1 · 正常 1", "发送 2 · 正常 2"} << 0;
        QTest::newRow("spaced letters: a place that is not the glyph's advance")
            << SpacedFont() << Left << None << QStringList{"Sent 16 · OK 16", "Sent 17 · OK 17"}
            << 1;
        // A soft hyphen is drawn as wide as a hyphen alone, and as nothing within a line.
        QTest::newRow("a soft hyphen beside the digits")
            << QApplication::font() << Left << None
            << QStringList{QString::fromUtf16(u"Sent 1\u00ad6"),
                           QString::fromUtf16(u"Sent 1\u00ad7")}
            << 1;
        const QString Long = QString(QStringLiteral("No reply 12 ")).repeated(8);
        QString LongLater = Long;
        LongLater.replace(QStringLiteral("12"), QStringLiteral("13"));
        QTest::newRow("cut at its end, a digit changing in what is cut off")
            << QApplication::font() << Left << int(Qt::ElideRight) << QStringList{Long, LongLater}
            << 2;
    }

    void digitsChangeInPlace() {
        QFETCH(QFont, Font);
        QFETCH(int, Align);
        QFETCH(int, Elide);
        QFETCH(QStringList, Texts);
        QFETCH(int, Shaped);
        Three Labels{Qt::Alignment(Align), Font};
        QVERIFY(QTest::qWaitForWindowExposed(&Labels.Window));
        const auto Mode = Qt::TextElideMode(Elide);
        Labels.Changing->ShowText(Texts.first(), Mode);
        QApplication::processEvents();
        const int Before = Labels.Changing->TextsLaidOut();
        for (const QString& Text : Texts.mid(1)) {
            Labels.Changing->ShowText(Text, Mode);
            QApplication::processEvents();
        }
        QCOMPARE(Labels.Changing->TextsLaidOut() - Before, Shaped);
        Labels.Fresh->ShowText(Texts.last(), Mode);
        Labels.Reference->setText(Labels.Fresh->text());
        QApplication::processEvents();
        QCOMPARE(Labels.Changing->text(), Labels.Fresh->text());
        const QImage Shown = OnScreen(Labels.Changing);
        QVERIFY(!Shown.isNull());
        QCOMPARE(Shown, OnScreen(Labels.Reference));
        QCOMPARE(OnScreen(Labels.Fresh), OnScreen(Labels.Reference));
    }

    // Glyphs are copied from pictures only onto the one colour they were drawn on; on anything
    // else Qt draws them, and either way the pixels are those a layout gives.
    void copiesOnlyOntoOneColour_data() {
        QTest::addColumn<bool>("Shade");
        QTest::newRow("the window's colour") << false;
        QTest::newRow("a shaded window") << true;
    }

    void copiesOnlyOntoOneColour() {
        QFETCH(bool, Shade);
        std::unique_ptr<QWidget> Window =
            Shade ? std::make_unique<Shaded>() : std::make_unique<QWidget>();
        Window->setFont(FormFont());
        auto* Rows = new QVBoxLayout(Window.get());
        auto* Changing = new ui::ChangingLabel(Window.get());
        auto* Reference = new DrawnByALayout(Window.get());
        for (QLabel* Label : {static_cast<QLabel*>(Changing), static_cast<QLabel*>(Reference)}) {
            Label->setFixedSize(300, 24);
            Rows->addWidget(Label);
        }
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        for (const char* Count : {"Sent 98 · OK 97", "Sent 99 · OK 98", "Sent 100 · OK 99"}) {
            Changing->ShowText(QString::fromUtf8(Count));
            QApplication::processEvents();
        }
        Reference->setText(Changing->text());
        QApplication::processEvents();
        QCOMPARE(OnScreen(Changing), OnScreen(Reference));
        QCOMPARE(Changing->GlyphsCopied() > 0, !Shade);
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
