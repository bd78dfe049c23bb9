// The run's state in sight: the strip under the form says whether it polls, records, captures
// and keeps polling past a lost port, and the last failure with its time; quitting while a
// recording is on asks once, from every way out.

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "link/poller.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"
#include "tests/support/form_controls.h"
#include "ui/app_window.h"
#include "ui/main_window.h"
#include "ui/recording_control.h"
#include "ui/run_strip.h"

using support::Controls;

class RunStateTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<serial::PseudoTerminal> Cable;
    std::unique_ptr<ui::AppWindow> Window;
    QTemporaryDir Folder;
    int Questions = 0;
    bool Answer = false;
    int Ends = 0;

    ui::MainWindow* Form() { return Window->Form(); }
    QString Strip() { return Window->Run()->WholeText(); }

    QAction* QuitAction() {
        for (QAction* Menu : Window->menuBar()->actions()) {
            for (QAction* Item : Menu->menu()->actions()) {
                if (Item->text() == "&Quit") {
                    return Item;
                }
            }
        }
        return nullptr;
    }

private slots:
    void init() {
        Cable = std::make_unique<serial::PseudoTerminal>();
        Window = std::make_unique<ui::AppWindow>();
        Form()->Ports().Map(1, Cable->DevicePath());
        Form()->SetMessagePresenter([](QWidget*, const QString&, const QString&) {});
        Questions = 0;
        Answer = false;
        Ends = 0;
        Form()->SetProgramEnd([this] { ++Ends; });
        Window->SetQuestionPresenter([this](QWidget*, const QString&, const QString&) {
            ++Questions;
            return Answer;
        });
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    }

    void cleanup() {
        Window.reset();
        Cable.reset();
    }

    void theStripTellsTheRun() {
        auto* Shown = Window->findChild<ui::RunStrip*>("RunStrip");
        QVERIFY(Shown && Shown->isVisible());
        // Under the form, above the status bar.
        QVERIFY(Shown->mapTo(Window.get(), QPoint()).y() >=
                Form()->mapTo(Window.get(), QPoint()).y() + Form()->height());
        QCOMPARE(Strip(), QString("Not polling"));

        const QString Csv = Folder.filePath("heat-run.csv");
        QVERIFY(Window->Recorder()->StartRecording(Csv).isEmpty());
        Window->KeepPollingAction()->setChecked(true);
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QCOMPARE(Strip(), QString("Polling · Recording to heat-run.csv · Keeps polling"));
        QVERIFY2(Shown->toolTip().contains("Recording to " + Csv), qPrintable(Shown->toolTip()));
        QVERIFY(Shown->toolTip().contains("Keeps polling when the port is lost"));

        // Nobody answers on the cable: every request is cut short by the next.
        QTRY_VERIFY_WITH_TIMEOUT(Strip().contains("Last error at "), 5000);
        QVERIFY2(QRegularExpression(
                     R"(· Last error at \d\d:\d\d:\d\d: No reply before the next request$)")
                     .match(Strip())
                     .hasMatch(),
                 qPrintable(Strip()));
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        QVERIFY(Strip().startsWith("Not polling · Recording to heat-run.csv"));

        // Another speed is another line: its errors are its own.
        QTest::mouseClick(Controls(Form()).Option4, Qt::LeftButton);
        QVERIFY2(!Strip().contains("Last error"), qPrintable(Strip()));
        Window->Recorder()->StopRecording();
        QCOMPARE(Strip(), QString("Not polling · Keeps polling"));
    }

    // While a recording is on, each way out asks; No keeps the program and the recording, Yes
    // ends it, and nothing asks again on the way out.
    void quittingWhileRecordingAsksOnce() {
        QVERIFY(Window->Recorder()->StartRecording(Folder.filePath("asked.csv")).isEmpty());
        QTest::mouseClick(Controls(Form()).Command1, Qt::LeftButton);
        QCOMPARE(Questions, 1);
        QVERIFY(QuitAction());
        QuitAction()->trigger();
        QCOMPARE(Questions, 2);
        QVERIFY(!Window->close());
        QCOMPARE(Questions, 3);
        QCOMPARE(Ends, 0);
        QVERIFY(Window->isVisible());
        QVERIFY(Window->Recorder()->IsRecording());

        Answer = true;
        QuitAction()->trigger();
        QCOMPARE(Questions, 4);
        QCOMPARE(Ends, 1);
        Window->close();
        QCOMPARE(Questions, 4);
    }

    // No tick falls due under the question; polling goes on after a no.
    void noTickUnderTheQuestion() {
        QVERIFY(Window->Recorder()->StartRecording(Folder.filePath("ticks.csv")).isEmpty());
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
        bool TimerRanUnderIt = true;
        Window->SetQuestionPresenter([&](QWidget*, const QString&, const QString&) {
            ++Questions;
            TimerRanUnderIt = Controls(Form()).Timer1->isActive();
            return false;
        });
        QTest::mouseClick(Controls(Form()).Command1, Qt::LeftButton);
        QCOMPARE(Questions, 1);
        QVERIFY(!TimerRanUnderIt);
        QVERIFY(Controls(Form()).Timer1->isActive());
        QTest::mouseClick(Controls(Form()).Command2, Qt::LeftButton);
    }

    void withNothingRecordedNothingIsAsked() {
        QTest::mouseClick(Controls(Form()).Command1, Qt::LeftButton);
        QCOMPARE(Ends, 1);
        QCOMPARE(Questions, 0);
    }

    // A termination signal ends the program without a question, recording or not.
    void endedFromOutsideNobodyIsAsked() {
        QVERIFY(Window->Recorder()->StartRecording(Folder.filePath("signal.csv")).isEmpty());
        Window->Quit();
        QCOMPARE(Ends, 1);
        QCOMPARE(Questions, 0);
    }
};

QTEST_MAIN(RunStateTest)

#include "run_state_test.moc"
