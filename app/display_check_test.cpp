// The display check against a real X server that resets when its last client leaves, as one
// under xvfb-run or in a kiosk does: the connection the check reached it with must keep it from
// resetting until QApplication has its own, for a server that resets drops whoever connects
// meanwhile. A reset wipes the root window's properties: a mark set there tells whether the
// server reset since.

#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/display_check.h"

namespace {

const char MarkName[] = "ARDELVANE_TEST_MARK";

xcb_atom_t Atom(xcb_connection_t* Connection) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, std::strlen(MarkName), MarkName), nullptr);
    const xcb_atom_t Found = Reply != nullptr ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(Reply);
    return Found;
}

xcb_window_t Root(xcb_connection_t* Connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
}

}  // namespace

class DisplayCheckTest : public QObject {
    Q_OBJECT

    // Ample for a server with no client to have reset: Xvfb takes some 30 ms.
    static constexpr int ResetTime = 2000;

    QProcess Server;
    QString Display;

    // Sets the mark from a client of its own, which then leaves.
    bool SetMark() {
        xcb_connection_t* Connection = xcb_connect(Display.toLocal8Bit().constData(), nullptr);
        const bool Connected = xcb_connection_has_error(Connection) == 0;
        if (Connected) {
            const char Value[] = "here";
            xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Root(Connection),
                                Atom(Connection), XCB_ATOM_STRING, 8, sizeof Value - 1, Value);
            std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection),
                                                nullptr));  // done once answered
        }
        xcb_disconnect(Connection);
        return Connected;
    }

    // Whether the mark is still there; nothing while the server cannot be reached (resetting).
    std::optional<bool> MarkKept() {
        xcb_connection_t* Connection = xcb_connect(Display.toLocal8Bit().constData(), nullptr);
        std::optional<bool> Kept;
        if (xcb_connection_has_error(Connection) == 0) {
            xcb_get_property_reply_t* Reply =
                xcb_get_property_reply(Connection,
                                       xcb_get_property(Connection, 0, Root(Connection),
                                                        Atom(Connection), XCB_ATOM_STRING, 0, 16),
                                       nullptr);
            if (Reply != nullptr) {
                Kept = xcb_get_property_value_length(Reply) > 0;
            }
            std::free(Reply);
        }
        xcb_disconnect(Connection);
        return Kept;
    }

private slots:
    void initTestCase() {
        // No -noreset: the server resets each time its last client leaves. It picks a free
        // display number and writes it on its standard output.
        Server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        QVERIFY2(Server.waitForStarted(10000), "Xvfb is needed (tools/install-deps installs it)");
        QTRY_VERIFY_WITH_TIMEOUT(Server.canReadLine(), 10000);
        Display = QLatin1Char(':') + QString::fromLatin1(Server.readLine().trimmed());
    }

    void cleanupTestCase() {
        Server.terminate();
        Server.waitForFinished(5000);
    }

    // What the test stands on: this server does reset when its last client leaves.
    void theServerResetsWhenItsLastClientLeaves() {
        QVERIFY(SetMark());
        // Left alone this long, with no client, it has reset; asked sooner, the question would
        // be a client that keeps it from resetting, or one that the reset drops.
        QTest::qWait(ResetTime);
        QCOMPARE(MarkKept(), std::optional<bool>(false));
    }

    void theCheckHoldsTheServerUntilReleased() {
        app::DisplayHold Hold;
        QCOMPARE(app::CheckDisplay(QStringLiteral("xcb"), Display, Hold), std::nullopt);
        QVERIFY(Hold != nullptr);
        QVERIFY(SetMark());
        QTest::qWait(ResetTime);
        QCOMPARE(MarkKept(), std::optional<bool>(true));
        Hold.reset();
        QTest::qWait(ResetTime);
        QCOMPARE(MarkKept(), std::optional<bool>(false));
    }

    void noHoldWhereThereIsNoDisplay() {
        app::DisplayHold Hold;
        const std::optional<app::DisplayFault> Fault =
            app::CheckDisplay(QStringLiteral("xcb"), QStringLiteral(":1023"), Hold);
        QVERIFY(Fault.has_value());
        QCOMPARE(Fault->What, app::DisplayFault::Kind::Unreachable);
        QVERIFY(Hold == nullptr);
    }
};

QTEST_GUILESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
