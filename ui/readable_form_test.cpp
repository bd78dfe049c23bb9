// What a person reads on the form and what a screen reader tells of it: captions in a face that
// tells "l" from "1", each within the control it was drawn for, and every box named by the
// caption beside it.

#include <QAccessible>
#include <QApplication>
#include <QGlyphRun>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextLayout>

#include <cstdlib>
#include <memory>

#include "logview/log_view.h"
#include "tests/support/form_controls.h"
#include "ui/control_layout.h"
#include "ui/fonts.h"
#include "ui/main_window.h"

using support::Controls;
using ui::MainWindow;

namespace {

// A character as the font draws it at 96 dpi, grey levels on white.
QImage Drawn(const QFont& Font, QChar Character) {
    QImage Image(32, 32, QImage::Format_Grayscale8);
    Image.setDotsPerMeterX(3780);  // 96 dpi
    Image.setDotsPerMeterY(3780);
    Image.fill(255);
    QPainter Painter(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(QPointF(8, 24), QString(Character));
    return Image;
}

// Pixels that are ink in one picture and paper in the other. Hinting alone moves a pixel or two
// between glyphs that look the same: AR PL UMing's "l" and "1" differ in one.
int PixelsApart(const QImage& One, const QImage& Other) {
    int Apart = 0;
    for (int Y = 0; Y < One.height(); ++Y) {
        for (int X = 0; X < One.width(); ++X) {
            Apart += std::abs(qGray(One.pixel(X, Y)) - qGray(Other.pixel(X, Y))) >= 128 ? 1 : 0;
        }
    }
    return Apart;
}

// The faces of the list in ui/fonts.cpp that are Song faces.
bool IsSongFace(const QString& Family) {
    for (const char* Song :
         {"AR PL UMing", "AR PL SungtiL", "SimSun", "NSimSun", "Noto Serif CJK"}) {
        if (Family.startsWith(QLatin1String(Song), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace

class ReadableFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> Window;

private slots:
    void init() {
        Window = std::make_unique<MainWindow>();
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() { Window.reset(); }

    void captionsFitTheirControls_data() {
        QTest::addColumn<QString>("control");
        for (const char* Control :
             {"Frame1",  "Option1", "Option2", "Frame2",   "Option3",  "Option4", "Check1",
              "Label1",  "Label5",  "Label8",  "Label9",   "Label10",  "Label11", "Label12",
              "Label13", "Label14", "Label15", "Command3", "Command2", "Command1"}) {
            QTest::newRow(Control) << QString(Control);
        }
    }

    // Each caption within the size its control was drawn with, with the room the style takes for
    // a frame, an indicator or a button's margins; a label sized to its text within the size it
    // was drawn with, not only the size it took.
    void captionsFitTheirControls() {
        QFETCH(QString, control);
        auto* Control = Window->findChild<QWidget*>(control);
        QVERIFY(Control);
        const int Dpi = Window->logicalDpiX();
        const QRect Drawn = ui::TwipsToPixels(ui::DesignedPlace(control), Dpi);
        QVERIFY(!Drawn.isEmpty());
        QString Caption;
        int Needed = 0;
        if (auto* Frame = qobject_cast<QGroupBox*>(Control)) {
            // The title, indented from the frame's left edge, and as much room again on its right.
            Caption = Frame->title();
            QStyleOptionGroupBox Option;
            Option.initFrom(Frame);
            Option.text = Caption;
            Option.textAlignment = Frame->alignment();
            Option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            Option.lineWidth = 1;
            const QRect Title = Frame->style()->subControlRect(QStyle::CC_GroupBox, &Option,
                                                               QStyle::SC_GroupBoxLabel, Frame);
            Needed = Title.right() + 1 + Title.left();
        } else {
            Caption = Control->property("text").toString();
            Needed = Control->sizeHint().width();
        }
        const QFontMetrics Metrics(Control->font());
        const QString Measured = QStringLiteral(
                                     "%1 \"%2\" at %3 dpi: caption %4 px, needs %5 px "
                                     "of %6, text height %7 of %8")
                                     .arg(control, Caption)
                                     .arg(Dpi)
                                     .arg(Metrics.horizontalAdvance(Caption))
                                     .arg(Needed)
                                     .arg(Drawn.width())
                                     .arg(Metrics.height())
                                     .arg(Drawn.height());
        qInfo().noquote() << Measured;
        QVERIFY2(Needed <= Drawn.width(), qPrintable(Measured));
        QVERIFY2(Metrics.height() <= Drawn.height(), qPrintable(Measured));
    }

    void latinLettersAreTold_data() {
        QTest::addColumn<QChar>("one");
        QTest::addColumn<QChar>("other");
        QTest::newRow("l and 1") << QChar('l') << QChar('1');
        QTest::newRow("l and I") << QChar('l') << QChar('I');
        QTest::newRow("1 and I") << QChar('1') << QChar('I');
    }

    // "ComSelect" must not read "ComSe1ect": in the captions, the address box, the readings and
    // the log, the letters are drawn apart.
    void latinLettersAreTold() {
        QFETCH(QChar, one);
        QFETCH(QChar, other);
        for (QWidget* Control : std::initializer_list<QWidget*>{
                 Controls(Window.get()).Frame1, Controls(Window.get()).Label1,
                 Controls(Window.get()).Text2, Controls(Window.get()).TextMax,
                 Controls(Window.get()).Text1}) {
            const int Apart =
                PixelsApart(Drawn(Control->font(), one), Drawn(Control->font(), other));
            QVERIFY2(Apart >= 3, qPrintable(QStringLiteral("%1: %2 pixels apart in %3")
                                                .arg(Control->objectName())
                                                .arg(Apart)
                                                .arg(QFontInfo(Control->font()).family())));
        }
    }

    // The family asked for is the one the form was drawn with; its Chinese characters come from a
    // Song face, whatever face its Latin comes from.
    void theFamilyStaysAndChineseIsSong() {
        QCOMPARE(Window->font().family(), QString::fromUtf16(ui::WindowFontFamily));
        QCOMPARE(Window->font().pointSize(), 12);
        QCOMPARE(Window->font().weight(), QFont::Normal);
        QTextLayout Layout(QStringLiteral("命令发送定时器启动程序结束跳闸故障超温风机接收数据"),
                           Controls(Window.get()).Command3->font());
        Layout.beginLayout();
        Layout.createLine();
        Layout.endLayout();
        const QList<QGlyphRun> Runs = Layout.glyphRuns();
        QVERIFY(!Runs.isEmpty());
        for (const QGlyphRun& Run : Runs) {
            QVERIFY2(IsSongFace(Run.rawFont().familyName()),
                     qPrintable(Run.rawFont().familyName()));
        }
    }

    void everyBoxIsNamed_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const QList<std::pair<const char*, const char*>> Names = {{"TextA", "A相"},
                                                                  {"TextB", "B相"},
                                                                  {"TextC", "C相"},
                                                                  {"TextMax", "Max"},
                                                                  {"TextTZ", "跳闸"},
                                                                  {"TextGZ", "故障"},
                                                                  {"TextCW", "超温"},
                                                                  {"TextFJ", "风机"},
                                                                  {"Text2", "Address"},
                                                                  {"Label2", "Timer ticks"},
                                                                  {"Label3", "Replies received"},
                                                                  {"Text1", "Receive log"}};
        for (const auto& [Control, Name] : Names) {
            QTest::newRow(Control) << QString(Control) << QString::fromUtf8(Name);
        }
    }

    // What a screen reader says of each box: its caption's words, and what it holds.
    void everyBoxIsNamed() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        auto* Control = Window->findChild<QWidget*>(control);
        QVERIFY(Control);
        if (auto* Box = qobject_cast<QLineEdit*>(Control)) {
            Box->setText(QStringLiteral("83.9"));
        }
        QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Control);
        QVERIFY(Accessible);
        if (qobject_cast<QLineEdit*>(Control)) {
            QCOMPARE(Accessible->text(QAccessible::Name), name);
            QCOMPARE(Accessible->text(QAccessible::Value), QString("83.9"));
        } else if (auto* Counter = qobject_cast<QLabel*>(Control)) {
            // Named apart from its text, the counter still tells its count, in its name as well:
            // AT-SPI carries no value for a label.
            Counter->setText(QStringLiteral("42"));
            QCOMPARE(Accessible->text(QAccessible::Name), name + QStringLiteral(": 42"));
            QCOMPARE(Accessible->text(QAccessible::Value), QString("42"));
        } else {
            QCOMPARE(Accessible->text(QAccessible::Name), name);
        }
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    ReadableFormTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "readable_form_test.moc"
