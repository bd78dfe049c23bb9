#include "ui/link_status.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHelpEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QResizeEvent>
#include <QTime>
#include <QTimer>
#include <QToolTip>

#include "link/exchange_observer.h"
#include "ui/main_window.h"

namespace ui {
namespace {

Q_LOGGING_CATEGORY(StatusLine, "ardelvane.status", QtWarningMsg)

}  // namespace

LinkStatus::LinkStatus(exchange::ExchangeObserver* LinkObserver, MainWindow* OperatorForm,
                       QWidget* Parent)
    : QWidget(Parent),
      Observer(LinkObserver),
      Form(OperatorForm),
      Verdict(new QLabel(this)),
      Stale(new QLabel(this)),
      Counts(new QLabel(this)),
      Times(new QLabel(this)) {
    setObjectName(QStringLiteral("LinkStatus"));
    Verdict->setObjectName(QStringLiteral("Verdict"));
    Stale->setObjectName(QStringLiteral("Stale"));
    Counts->setObjectName(QStringLiteral("Counts"));
    Times->setObjectName(QStringLiteral("Times"));
    // Pure red whatever the theme: a warning that blends into a dark palette is no warning.
    Stale->setStyleSheet(QStringLiteral("color: #ff0000;"));
    Stale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Times->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* Label : {Verdict, Stale, Counts, Times}) {
        // Opaque, a label repaints alone: the bars and the window beneath it are not painted again.
        Label->setAutoFillBackground(true);
    }

    AgeTicker.setInterval(1000);
    connect(&AgeTicker, &QTimer::timeout, this,
            [this] { RefreshStale(QDateTime::currentMSecsSinceEpoch()); });
    connect(Observer, &exchange::ExchangeObserver::StatisticsChanged, this,
            &LinkStatus::RefreshNow);
    // While polling, every tick is a moment to look at the readings' age, also when the tick sends
    // nothing (an address the check refuses) and so ends no exchange.
    // The counts change only when an exchange ends; between, only the age can.
    connect(Form->Timer1, &QTimer::timeout, this,
            [this] { RefreshStale(QDateTime::currentMSecsSinceEpoch()); });
    RefreshNow();
}

void LinkStatus::RefreshNow() {
    RefreshAt(QDateTime::currentMSecsSinceEpoch());
}

void LinkStatus::Refresh(const QDateTime& Now) {
    RefreshAt(Now.toMSecsSinceEpoch());
}

// The clock is read as a count of milliseconds: a local date and time, worked out on every tick,
// would look up the time zone each time.
void LinkStatus::RefreshAt(qint64 NowMs) {
    RefreshCounts();
    RefreshStale(NowMs);
    qCDebug(StatusLine).noquote() << VerdictText() << "|" << CountsText() << "|" << TimesText()
                                  << "|" << StaleText();
}

void LinkStatus::RefreshCounts() {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();

    Verdict->setText(Last ? exchange::TranslatedVerdictWords(*Last) : QString());
    Counts->setText(CountsWords(Statistics));
    if (Statistics.MinMs && Statistics.MaxMs && Statistics.MeanMs()) {
        Times->setText(TimesWords(*Statistics.MinMs, *Statistics.MeanMs(), *Statistics.MaxMs));
    } else {
        Times->clear();
    }
}

void LinkStatus::RefreshStale(qint64 NowMs) {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();
    QString StaleWarning;
    const bool Polling = Form->Timer1->isActive();
    qint64 AgeMs = 0;
    if (Statistics.LastGoodAtMs) {
        AgeMs = NowMs - *Statistics.LastGoodAtMs;
        const bool LastFailed = Last && !Last->IsGood();
        if (LastFailed || (Polling && AgeMs > StaleAfterMs)) {
            StaleWarning =
                StaleWords(QDateTime::fromMSecsSinceEpoch(*Statistics.LastGoodAtMs).time(),
                           std::max<qint64>(0, AgeMs / 1000));
        }
    }
    if (!StaleWarning.isEmpty() && !Polling) {
        // The age is shown in seconds for two minutes, then in minutes: an idle window need not
        // wake every second to say so.
        const int Interval = AgeMs < 120'000 ? 1000 : 60'000;
        if (!AgeTicker.isActive() || AgeTicker.interval() != Interval) {
            AgeTicker.start(Interval);
        }
    } else {
        AgeTicker.stop();
    }
    if (StaleWarning != Stale->text()) {
        Stale->setText(StaleWarning);
        qCDebug(StatusLine).noquote() << StaleText();
    }
}

QString LinkStatus::CountsWords(const modbus::LinkStatistics& Statistics) {
    return tr("Sent %1 · OK %2 · Errors %3 · No reply %4")
        .arg(Statistics.Requests)
        .arg(Statistics.Good)
        .arg(Statistics.Errors())
        .arg(Statistics.NoReply);
}

QString LinkStatus::TimesWords(double MinMs, double MeanMs, double MaxMs) {
    return tr("min %1 / mean %2 / max %3 ms")
        .arg(exchange::FormatMilliseconds(MinMs), exchange::FormatMilliseconds(MeanMs),
             exchange::FormatMilliseconds(MaxMs));
}

QString LinkStatus::StaleWords(QTime GoodAt, qint64 AgeSeconds) {
    const QString Age = AgeSeconds < 120    ? tr("%1 s").arg(AgeSeconds)
                        : AgeSeconds < 7200 ? tr("%1 min").arg(AgeSeconds / 60)
                                            : tr("%1 h").arg(AgeSeconds / 3600);
    return tr("Readings are from %1 (%2 ago)")
        .arg(QLocale().toString(GoodAt, QStringLiteral("HH:mm:ss")), Age);
}

// The right column's texts have a widest form: the warning's age is at most 119 of its unit but
// in hours (9999 h is more than a year), and a response time has three digits, since the first
// byte of a reply comes within the second an exchange waits for it. Each row gives its right
// label that width, in the language and the font of the moment, and its left label the rest: the
// warning and the times are never cut, and the verdict and the counts, which grow with the run,
// have all the room that is left (in Chinese, the counts of a day of polling).
int LinkStatus::WidestStaleText() const {
    const QFontMetrics Metrics(Stale->font());
    int Widest = 0;
    for (const qint64 Age : {qint64{119}, qint64{119 * 60}, qint64{9999} * 3600}) {
        Widest = std::max(Widest, Metrics.horizontalAdvance(StaleWords(QTime(23, 59, 59), Age)));
    }
    return Widest;
}

int LinkStatus::WidestTimesText() const {
    return QFontMetrics(Times->font()).horizontalAdvance(TimesWords(999, 999, 999));
}

// Placed by hand rather than by a layout: a label in a layout asks for a new layout of the whole
// window with every new text, twice a second, and the status bar is painted again for it. A label
// of a fixed size asks nothing.
int LinkStatus::RowHeight() const {
    return fontMetrics().height();
}

QSize LinkStatus::sizeHint() const {
    return {2 * SideMargin + ColumnGap, 2 * RowHeight()};
}

QSize LinkStatus::minimumSizeHint() const {
    return sizeHint();
}

void LinkStatus::PlaceLabels() {
    const int Row = RowHeight();
    const int Top = std::max(0, (height() - 2 * Row) / 2);
    const int Inner = std::max(0, width() - 2 * SideMargin - ColumnGap);
    const auto PlaceRow = [&](QLabel* Left, QLabel* Right, int RightNeeds, int Y) {
        const int RightWidth = std::min(RightNeeds, Inner);
        const int LeftWidth = Inner - RightWidth;
        Left->setFixedSize(LeftWidth, Row);
        Left->move(SideMargin, Y);
        Right->setFixedSize(RightWidth, Row);
        Right->move(SideMargin + LeftWidth + ColumnGap, Y);
    };
    PlaceRow(Verdict, Stale, WidestStaleText(), Top);
    PlaceRow(Counts, Times, WidestTimesText(), Top + Row);
}

void LinkStatus::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceLabels();
}

void LinkStatus::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange ||
        Event->type() == QEvent::LanguageChange) {
        updateGeometry();
        PlaceLabels();
    }
}

QString LinkStatus::CountsByKind() const {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    return tr("Requests written: %1\nGood replies: %2\nNo reply: %3\nCRC errors: %4\n"
              "Exceptions: %5\nFrom another address: %6\nWrong function: %7\n"
              "Wrong byte count: %8\nToo short: %9\nPort lost: %10\nNot written: %11")
        .arg(Statistics.Requests)
        .arg(Statistics.Good)
        .arg(Statistics.NoReply)
        .arg(Statistics.BadCRC)
        .arg(Statistics.Exceptions)
        .arg(Statistics.WrongAddress)
        .arg(Statistics.WrongFunction)
        .arg(Statistics.WrongByteCount)
        .arg(Statistics.TooShort)
        .arg(Statistics.PortLost)
        .arg(Statistics.NotWritten);
}

// Built when asked for, not after every exchange: it is read far less often than it changes.
bool LinkStatus::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), CountsByKind(), this);
        return true;
    }
    return QWidget::event(Event);
}

QString LinkStatus::VerdictText() const {
    return Verdict->text();
}
QString LinkStatus::CountsText() const {
    return Counts->text();
}
QString LinkStatus::TimesText() const {
    return Times->text();
}
QString LinkStatus::StaleText() const {
    return Stale->text();
}

void LinkStatus::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu Menu(this);
    Menu.addAction(tr("Reset statistics"), Observer, &exchange::ExchangeObserver::ResetStatistics);
    Menu.exec(Event->globalPos());
}

}  // namespace ui
