// The status line in Chinese: each of its four labels is wide enough for the longest text it
// shows in a run, and inside the window. The test runs once for each scale factor
// (QT_SCALE_FACTOR, see CMakeLists.txt).

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "link/exchange_outcome.h"
#include "modbus/link_statistics.h"
#include "modbus/reply_check.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/device_side.h"
#include "tests/support/form_controls.h"
#include "ui/app_window.h"
#include "ui/fonts.h"
#include "ui/link_status.h"
#include "ui/main_window.h"

using support::Controls;

namespace {

exchange::ExchangeOutcome Judged(modbus::ReplyVerdict Verdict) {
    exchange::ExchangeOutcome Outcome;
    Outcome.End = modbus::ExchangeEnd::Judged;
    Outcome.Check.Verdict = Verdict;
    Outcome.ResponseMs = 999;
    return Outcome;
}

// The longest texts each label shows: every verdict at its widest, the warning at the widest age
// of each unit, a day of polling every 500 ms, and response times near the timeout.
QList<std::pair<QString, QString>> LongestTexts() {
    QList<std::pair<QString, QString>> Texts;
    for (const modbus::NamedException& Exception : modbus::StandardExceptions) {
        exchange::ExchangeOutcome Refused = Judged(modbus::ReplyVerdict::Exception);
        Refused.Check.ExceptionCode = Exception.Code;
        Texts.append({"Verdict", exchange::TranslatedVerdictWords(Refused)});
    }
    exchange::ExchangeOutcome Extra = Judged(modbus::ReplyVerdict::GoodWithExtra);
    Extra.Check.ExtraBytes = 4000;
    Texts.append({"Verdict", exchange::TranslatedVerdictWords(Extra)});
    exchange::ExchangeOutcome Foreign = Judged(modbus::ReplyVerdict::WrongAddress);
    Foreign.Check.Address = 255;
    Texts.append({"Verdict", exchange::TranslatedVerdictWords(Foreign)});
    exchange::ExchangeOutcome Short = Judged(modbus::ReplyVerdict::TooShort);
    Short.Check.Length = 14;
    Texts.append({"Verdict", exchange::TranslatedVerdictWords(Short)});

    for (const qint64 Age : {qint64{119}, qint64{119 * 60}, qint64{9999} * 3600}) {
        Texts.append({"Stale", ui::LinkStatus::StaleWords(QTime(23, 59, 59), Age)});
    }
    modbus::LinkStatistics Day;
    Day.Requests = 24 * 3600 * 2;
    Day.Good = Day.Requests - 999;
    Day.BadCRC = 900;
    Day.NoReply = 99;
    Texts.append({"Counts", ui::LinkStatus::CountsWords(Day)});
    Texts.append({"Times", ui::LinkStatus::TimesWords(0.4, 999, 999)});
    return Texts;
}

}  // namespace

class StatusLineFitTest : public QObject {
    Q_OBJECT

private:
    QTranslator Chinese;

private slots:
    void initTestCase() {
        QVERIFY(
            Chinese.load(QLocale(QLocale::Chinese, QLocale::China), "ardelvane", "_", ":/i18n"));
    }

    void cleanup() { QCoreApplication::removeTranslator(&Chinese); }

    void longestChineseTextsFit() {
        QCoreApplication::installTranslator(&Chinese);
        ui::AppWindow Window;
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        const QList<std::pair<QString, QString>> Texts = LongestTexts();
        QVERIFY(Texts.first().second.contains(QStringLiteral("异常")));  // Chinese indeed
        for (const auto& [Name, Text] : Texts) {
            auto* Label = Window.Status()->findChild<QLabel*>(Name);
            QVERIFY(Label);
            Label->setText(Text);
            const int Needs = Label->fontMetrics().horizontalAdvance(Text);
            const QRect InWindow(Label->mapTo(&Window, QPoint(0, 0)), Label->size());
            const QString What = QStringLiteral(
                                     "%1 \"%2\" needs %3 px of %4, at %5 to %6 in a "
                                     "window %7 wide, scale %8")
                                     .arg(Name, Text)
                                     .arg(Needs)
                                     .arg(Label->width())
                                     .arg(InWindow.left())
                                     .arg(InWindow.right())
                                     .arg(Window.width())
                                     .arg(Window.devicePixelRatioF());
            qInfo().noquote() << What;
            QVERIFY2(Needs <= Label->contentsRect().width(), qPrintable(What));
            QVERIFY2(InWindow.left() >= 0 && InWindow.right() < Window.width(), qPrintable(What));
        }
    }

    // A translation installed under an open window places its labels as in a window that opened
    // in that language.
    void aNewLanguagePlacesTheLabelsAgain() {
        ui::AppWindow English;
        English.show();
        QVERIFY(QTest::qWaitForWindowExposed(&English));
        QCoreApplication::installTranslator(&Chinese);
        QCoreApplication::processEvents();
        ui::AppWindow Translated;
        Translated.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Translated));
        for (const char* Name : {"Verdict", "Stale", "Counts", "Times"}) {
            QCOMPARE(English.Status()->findChild<QLabel*>(Name)->geometry(),
                     Translated.Status()->findChild<QLabel*>(Name)->geometry());
        }
    }

    // Through the program's own path: a reply from another address puts its readings on the
    // form, and the warning that says so is far wider than the usual right column. The row gives
    // it the room the short verdict beside it leaves.
    void aLongWarningTakesTheRoomTheVerdictLeaves() {
        QCoreApplication::installTranslator(&Chinese);
        serial::PseudoTerminal Cable;
        ui::AppWindow Window;
        Window.Form()->Ports().Map(1, Cable.DevicePath());
        Window.Form()->SetProgramEnd([] {});
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        QTest::mouseClick(Controls(Window.Form()).Command3, Qt::LeftButton);
        QCOMPARE(support::ReadFromProgram(Cable.MasterFd(), 8).size(), 8);
        QVERIFY(support::WriteToProgram(
            Cable.MasterFd(),
            support::ToBytes(modbus::WithCRC({255, 3, 10, 0, 85, 1, 0, 0, 235, 0, 236, 0, 236}))));
        QTRY_VERIFY(!Window.Status()->StaleText().isEmpty());
        QCoreApplication::processEvents();
        for (const char* Name : {"Verdict", "Stale"}) {
            auto* Label = Window.Status()->findChild<QLabel*>(Name);
            const int Needs = Label->fontMetrics().horizontalAdvance(Label->text());
            const QString What = QStringLiteral("%1 \"%2\" needs %3 px of %4")
                                     .arg(Name, Label->text())
                                     .arg(Needs)
                                     .arg(Label->width());
            qInfo().noquote() << What;
            QVERIFY2(Needs <= Label->width(), qPrintable(What));
            QVERIFY(Label->mapTo(&Window, QPoint(Label->width() - 1, 0)).x() < Window.width());
        }
    }
};

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    ui::RegisterFontSubstitutes();
    StatusLineFitTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "status_line_fit_test.moc"
