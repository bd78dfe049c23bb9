#include "ui/link_status.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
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
    // A new text every exchange must not ask the window for a new layout: that would repaint
    // the whole form twice a second. The labels take the width the status bar gives them.
    for (QLabel* Label : {Verdict, Stale, Counts, Times}) {
        Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Opaque, a label repaints alone: the bars and the window beneath it are not painted again.
        Label->setAutoFillBackground(true);
    }

    auto* Grid = new QGridLayout(this);
    Grid->setContentsMargins(2, 0, 2, 0);
    Grid->setVerticalSpacing(0);
    Grid->addWidget(Verdict, 0, 0);
    Grid->addWidget(Stale, 0, 1);
    Grid->addWidget(Counts, 1, 0);
    Grid->addWidget(Times, 1, 1);
    Grid->setColumnStretch(0, 1);
    Grid->setColumnStretch(1, 1);

    AgeTicker.setInterval(1000);
    connect(&AgeTicker, &QTimer::timeout, this,
            [this] { RefreshStale(QDateTime::currentDateTime()); });
    connect(Observer, &exchange::ExchangeObserver::StatisticsChanged, this,
            &LinkStatus::RefreshNow);
    // While polling, every tick is a moment to look at the readings' age, also when the tick sends
    // nothing (an address the check refuses) and so ends no exchange.
    // The counts change only when an exchange ends; between, only the age can.
    connect(Form->Timer1, &QTimer::timeout, this,
            [this] { RefreshStale(QDateTime::currentDateTime()); });
    RefreshNow();
}

void LinkStatus::RefreshNow() {
    Refresh(QDateTime::currentDateTime());
}

void LinkStatus::Refresh(const QDateTime& Now) {
    RefreshCounts();
    RefreshStale(Now);
    qCDebug(StatusLine).noquote() << VerdictText() << "|" << CountsText() << "|" << TimesText()
                                  << "|" << StaleText();
}

void LinkStatus::RefreshCounts() {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();

    Verdict->setText(Last ? exchange::TranslatedVerdictWords(*Last) : QString());
    Counts->setText(tr("Sent %1 · OK %2 · Errors %3 · No reply %4")
                        .arg(Statistics.Requests)
                        .arg(Statistics.Good)
                        .arg(Statistics.Errors())
                        .arg(Statistics.NoReply));
    if (Statistics.MinMs && Statistics.MaxMs && Statistics.MeanMs()) {
        Times->setText(tr("min %1 / mean %2 / max %3 ms")
                           .arg(exchange::FormatMilliseconds(*Statistics.MinMs),
                                exchange::FormatMilliseconds(*Statistics.MeanMs()),
                                exchange::FormatMilliseconds(*Statistics.MaxMs)));
    } else {
        Times->clear();
    }
}

void LinkStatus::RefreshStale(const QDateTime& Now) {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();
    QString StaleWarning;
    const bool Polling = Form->Timer1->isActive();
    qint64 AgeMs = 0;
    if (Statistics.LastGoodAtMs) {
        const QDateTime GoodAt = QDateTime::fromMSecsSinceEpoch(*Statistics.LastGoodAtMs);
        AgeMs = GoodAt.msecsTo(Now);
        const bool LastFailed = Last && !Last->IsGood();
        if (LastFailed || (Polling && AgeMs > StaleAfterMs)) {
            const qint64 Seconds = std::max<qint64>(0, AgeMs / 1000);
            const QString Age = Seconds < 120    ? tr("%1 s").arg(Seconds)
                                : Seconds < 7200 ? tr("%1 min").arg(Seconds / 60)
                                                 : tr("%1 h").arg(Seconds / 3600);
            StaleWarning =
                tr("Readings are from %1 (%2 ago)")
                    .arg(QLocale().toString(GoodAt.time(), QStringLiteral("HH:mm:ss")), Age);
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
