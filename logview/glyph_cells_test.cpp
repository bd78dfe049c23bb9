// Byte rows drawn from pictures of their digits must give the pixels that Qt's own drawing of the
// glyphs gives, and where they cannot, the glyphs are drawn as before.

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <memory>
#include <vector>

#include "logview/glyph_cells.h"
#include "logview/log_view.h"

using logview::GlyphCells;
using logview::LogPosition;
using logview::LogView;

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The log's font as the window sets it: its Latin comes from Inconsolata, drawn unhinted.
QFont LogFont() {
    QFont Font(QStringLiteral("Inconsolata"), 12);
    Font.setHintingPreference(QFont::PreferNoHinting);
    return Font;
}

QByteArray TypicalReply() {
    const char Bytes[] = {1,         3, 10,        0, 85,        0,  char(234), 0,
                          char(235), 0, char(236), 0, char(236), 72, 68};
    return QByteArray(Bytes, sizeof Bytes);
}

LogPosition ParsePosition(const QString& Text) {
    return {Text.section('.', 0, 0).toULongLong(), Text.section('.', 1).toULongLong()};
}

// What the viewport draws into an image of a format that a window's backing store has.
QImage Drawn(LogView& View, QImage::Format Format) {
    QImage Image(View.viewport()->size(), Format);
    Image.fill(Qt::magenta);
    View.viewport()->render(&Image);
    return Image;
}

struct Placed {
    QString Digits;
    int Advance;
};

// The glyphs of Digits at Advance pixels apart, for GlyphCells and for drawGlyphRun alike; a
// blank is a gap, as the log leaves it.
std::vector<GlyphCells::Glyph> CellsOf(const QRawFont& Font, const Placed& Row) {
    std::vector<GlyphCells::Glyph> Glyphs;
    const QList<quint32> Indexes = Font.glyphIndexesForString(Row.Digits);
    for (qsizetype At = 0; At < Indexes.size(); ++At) {
        if (Row.Digits[At] != ' ') {
            Glyphs.push_back({Indexes[At], static_cast<int>(At) * Row.Advance, Row.Advance});
        }
    }
    return Glyphs;
}

QGlyphRun RunOf(const QRawFont& Font, const Placed& Row) {
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    const QList<quint32> All = Font.glyphIndexesForString(Row.Digits);
    for (qsizetype At = 0; At < Row.Digits.size(); ++At) {
        if (Row.Digits[At] != ' ') {
            Indexes.append(All[At]);
            Positions.append(QPointF(At * Row.Advance, 0));
        }
    }
    QGlyphRun Run;
    Run.setRawFont(Font);
    Run.setGlyphIndexes(Indexes);
    Run.setPositions(Positions);
    return Run;
}

}  // namespace

class GlyphCellsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        QCOMPARE(QFontInfo(LogFont()).family(), QStringLiteral("Inconsolata"));
    }

    // A byte line is drawn from pictures of its digits, a typed line by laying its text out
    // through Qt's glyph drawing; with the same text the two views must show the same pixels.
    void aByteRowLooksAsItsTypedText_data() {
        QTest::addColumn<QString>("bytes");    // "reply*N" or "VALUE*COUNT" on one line
        QTest::addColumn<int>("sideways");     // pixels scrolled to the right
        QTest::addColumn<QString>("select");   // "L.C-L.C", or empty
        QTest::addColumn<QString>("colours");  // "TEXT on BASE" after a first paint, or empty
        QTest::addColumn<QImage::Format>("format");
        const auto Premultiplied = QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("replies") << "reply*6" << 0 << ""
                                 << "" << Premultiplied;
        QTest::newRow("replies, opaque target") << "reply*6" << 0 << ""
                                                << "" << QImage::Format_RGB32;
        QTest::newRow("zeros and blanks") << "0*40" << 0 << ""
                                          << "" << Premultiplied;
        QTest::newRow("a row wider than the view") << "123*300" << 0 << ""
                                                   << "" << Premultiplied;
        QTest::newRow("scrolled so that the first glyphs are cut") << "123*300" << 37 << ""
                                                                   << "" << Premultiplied;
        QTest::newRow("a selected row among others") << "reply*6" << 0 << "2.4-2.9"
                                                     << "" << Premultiplied;
        QTest::newRow("other colours after a palette change")
            << "reply*6" << 0 << ""
            << "#1a4d2e on #f5e6c8" << Premultiplied;
        QTest::newRow("light on dark") << "reply*6" << 3 << ""
                                       << "#f0f0f0 on #202428" << QImage::Format_RGB32;
    }

    void aByteRowLooksAsItsTypedText() {
        QFETCH(QString, bytes);
        QFETCH(int, sideways);
        QFETCH(QString, select);
        QFETCH(QString, colours);
        QFETCH(QImage::Format, format);

        LogView Bytes;
        if (bytes.startsWith("reply*")) {
            for (int Count = bytes.section('*', 1).toInt(); Count > 0; --Count) {
                Bytes.StartLine();
                Bytes.AppendBytes(TypicalReply());
            }
        } else {
            Bytes.AppendBytes(
                QByteArray(bytes.section('*', 1).toInt(), char(bytes.section('*', 0, 0).toInt())));
        }
        LogView Typed;
        Typed.InsertAtCaret(Bytes.toPlainText());
        QCOMPARE(Typed.toPlainText(), Bytes.toPlainText());
        for (std::size_t Line = 0; Line < Typed.Lines().LineCount(); ++Line) {
            QVERIFY(!Typed.Lines().IsByteLine(Line));
        }
        for (LogView* Each : {&Bytes, &Typed}) {
            Each->setFont(LogFont());
            Each->resize(459, 117);  // the form's log at 96 dpi
            Each->show();
            QVERIFY(QTest::qWaitForWindowExposed(Each));
            Each->SetCaretPosition(Each->Lines().End());
            if (!select.isEmpty()) {
                Each->SetCaretPosition(ParsePosition(select.section('-', 0, 0)));
                Each->SetCaretPosition(ParsePosition(select.section('-', 1)), true);
            }
            Each->horizontalScrollBar()->setValue(sideways);
            Each->verticalScrollBar()->setValue(0);
        }
        // The windows as the screen shows them, painted into their backing stores.
        for (LogView* Each : {&Bytes, &Typed}) {
            Each->repaint();
        }
        QCOMPARE(Bytes.screen()->grabWindow(Bytes.winId()).toImage(),
                 Typed.screen()->grabWindow(Typed.winId()).toImage());
        QVERIFY(Bytes.Cells().CellCount() > 0);  // drawn from pictures, not as the typed text
        QImage Expected = Drawn(Typed, format);
        QImage Shown = Drawn(Bytes, format);
        QCOMPARE(Shown, Expected);

        if (!colours.isEmpty()) {
            for (LogView* Each : {&Bytes, &Typed}) {
                QPalette Colours = Each->palette();
                Colours.setColor(QPalette::Text, QColor(colours.section(" on ", 0, 0)));
                Colours.setColor(QPalette::Base, QColor(colours.section(" on ", 1)));
                Each->setPalette(Colours);
            }
            QCOMPARE(Bytes.Cells().CellCount(), std::size_t(0));  // the old pictures went
            const QImage Before = Shown;
            Expected = Drawn(Typed, format);
            Shown = Drawn(Bytes, format);
            QVERIFY(Shown != Before);
            QVERIFY(Bytes.Cells().CellCount() > 0);
            QCOMPARE(Shown, Expected);
        }
    }

    // Under a gradient the pictures' background would be wrong: the row is drawn as before.
    void aRowOnAGradientIsDrawnAsBefore() {
        LogView Bytes;
        for (int Count = 0; Count < 6; ++Count) {
            Bytes.StartLine();
            Bytes.AppendBytes(TypicalReply());
        }
        LogView Typed;
        Typed.InsertAtCaret(Bytes.toPlainText());
        QLinearGradient Gradient(0, 0, 0, 117);
        Gradient.setColorAt(0, QColor(0xff, 0xfa, 0xf0));
        Gradient.setColorAt(1, QColor(0xd0, 0xd8, 0xe8));
        for (LogView* Each : {&Bytes, &Typed}) {
            QPalette Colours = Each->palette();
            Colours.setBrush(QPalette::Base, Gradient);
            Each->setPalette(Colours);
            Each->setFont(LogFont());
            Each->resize(459, 117);
            Each->show();
            QVERIFY(QTest::qWaitForWindowExposed(Each));
            Each->verticalScrollBar()->setValue(0);
        }
        const QImage Expected = Drawn(Typed, QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(Drawn(Bytes, QImage::Format_ARGB32_Premultiplied), Expected);
        QCOMPARE(Bytes.Cells().CellCount(), std::size_t(0));
    }

    // The pictures, drawn straight onto an image, against the glyph run they stand for.
    void drawsTheGlyphRunsPixels_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied << QPoint(4, 13);
        QTest::newRow("opaque") << QImage::Format_RGB32 << QPoint(4, 13);
        QTest::newRow("not premultiplied") << QImage::Format_ARGB32 << QPoint(4, 13);
        QTest::newRow("cut at the left and the top") << QImage::Format_RGB32 << QPoint(-5, 6);
    }

    void drawsTheGlyphRunsPixels() {
        QFETCH(QImage::Format, format);
        QFETCH(QPoint, origin);
        const QRawFont Font = QRawFont::fromFont(LogFont());
        const Placed Row{QStringLiteral("0123 456789  876543210"), 8};
        const QBrush Background(QColor(0xfb, 0xf7, 0xe9));
        QImage Expected(160, 16, format);
        QImage Shown(Expected.size(), format);
        for (QImage* Each : {&Expected, &Shown}) {
            Each->fill(Background.color());
        }
        {
            QPainter Painter(&Expected);
            Painter.setPen(QColor(0x30, 0x10, 0x60));
            Painter.drawGlyphRun(origin, RunOf(Font, Row));
        }
        GlyphCells Cells;
        for (int Time = 0; Time < 2; ++Time) {  // the pictures made, then the pictures kept
            QPainter Painter(&Shown);
            Painter.setPen(QColor(0x30, 0x10, 0x60));
            QVERIFY(Cells.Draw(Painter, origin, Font, 12, 16, CellsOf(Font, Row), Background));
        }
        QCOMPARE(Cells.CellCount(), std::size_t(10));
        QCOMPARE(Shown, Expected);
    }

    // Where pictures would not give the glyph run's pixels, nothing is drawn from them.
    void leavesWhatPicturesCannotDraw_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("a clip") << "clip";
        QTest::newRow("a scale") << "scale";
        QTest::newRow("half a pixel") << "half";
        QTest::newRow("a gradient under the row") << "gradient";
        QTest::newRow("a translucent background") << "translucent";
        QTest::newRow("ink past the cell") << "narrow";
        QTest::newRow("a device pixel ratio of 2") << "ratio";
    }

    void leavesWhatPicturesCannotDraw() {
        QFETCH(QString, why);
        const QRawFont Font = QRawFont::fromFont(LogFont());
        const Placed Row{QStringLiteral("0123"), why == "narrow" ? 3 : 8};
        QBrush Background(Qt::white);
        if (why == "gradient") {
            QLinearGradient Gradient(0, 0, 0, 16);
            Gradient.setColorAt(0, Qt::white);
            Gradient.setColorAt(1, Qt::lightGray);
            Background = QBrush(Gradient);
        } else if (why == "translucent") {
            Background = QBrush(QColor(255, 255, 255, 128));
        }
        QImage Image(64, 16, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::white);
        if (why == "ratio") {
            Image.setDevicePixelRatio(2);
        }
        QPainter Painter(&Image);
        if (why == "clip") {
            Painter.setClipRect(0, 0, 20, 16);
        } else if (why == "scale") {
            Painter.scale(2, 1);
        } else if (why == "half") {
            Painter.translate(0.5, 0);
        }
        GlyphCells Cells;
        QVERIFY(!Cells.Draw(Painter, QPoint(0, 12), Font, 12, 16, CellsOf(Font, Row), Background));
        Painter.end();
        QImage White(Image.size(), Image.format());
        White.fill(Qt::white);
        White.setDevicePixelRatio(Image.devicePixelRatio());
        QCOMPARE(Image, White);
    }
};

QTEST_MAIN(GlyphCellsTest)
#include "glyph_cells_test.moc"
