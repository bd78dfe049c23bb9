#include "ui/link_status.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTime>
#include <QTimer>
#include <QToolTip>

#include "link/poller.h"
#include "logging/categories.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using logging::StatusLine;

// The words are filled in at once rather than by a chain of arg(): each link of a chain copies
// the whole text and looks through it again.
QString FillCounts(const QString& Words, const modbus::LinkStatistics& Statistics) {
    return Words.arg(QString::number(Statistics.Requests), QString::number(Statistics.Good),
                     QString::number(Statistics.Errors()), QString::number(Statistics.NoReply));
}

QString FillTimes(const QString& Words, double MinMs, double MeanMs, double MaxMs) {
    return Words.arg(exchange::FormatMilliseconds(MinMs), exchange::FormatMilliseconds(MeanMs),
                     exchange::FormatMilliseconds(MaxMs));
}

QString Count(std::uint64_t Value) {
    return QString::number(Value);
}

QString Time(double Ms) {
    return exchange::FormatMilliseconds(Ms);
}

QString CountsPattern() {
    return LinkStatus::tr("Sent %1 · OK %2 · Errors %3 · No reply %4");
}

QString TimesPattern() {
    return LinkStatus::tr("min %1 / mean %2 / max %3 ms");
}

}  // namespace

LinkStatus::LinkStatus(MainWindow* OperatorForm, QWidget* Parent)
    : QWidget(Parent),
      Form(OperatorForm),
      Observer(OperatorForm->Exchange()),
      Verdict(new ChangingLabel(this)),
      Stale(new ChangingLabel(this)),
      Counts(new ChangingLabel(this)),
      Times(new ChangingLabel(this)) {
    setObjectName(QStringLiteral("LinkStatus"));
    Verdict->setObjectName(QStringLiteral("Verdict"));
    Stale->setObjectName(QStringLiteral("Stale"));
    Counts->setObjectName(QStringLiteral("Counts"));
    Times->setObjectName(QStringLiteral("Times"));
    // One message at a time on the first row, from its start: the port-lost line's time and port
    // come first, and a text too long for the row loses its end, never its beginning.
    for (ChangingLabel* Message : {Verdict, Stale}) {
        Message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    Stale->hide();
    Times->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (ChangingLabel* Label : {Verdict, Stale, Counts, Times}) {
        // Opaque, a label repaints alone: the bars and the window beneath it are not painted again.
        Label->FillBehindWhenPlain();
    }

    LoadWords();
    AgeTicker.setInterval(1000);
    connect(&AgeTicker, &QTimer::timeout, this,
            [this] { RefreshStale(QDateTime::currentMSecsSinceEpoch()); });
    connect(Observer, &exchange::Poller::StatisticsChanged, this, &LinkStatus::RefreshNow);
    // While polling, every tick is a moment to look at the readings' age, also when the tick sends
    // nothing (an address the check refuses) and so ends no exchange.
    // The counts change only when an exchange ends; between, only the age can.
    connect(Form, &MainWindow::Ticked, this,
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
    // A tooltip that stays open while polling goes on shows the counts as they are now.
    if (!ShownTip.isEmpty() && QToolTip::isVisible() && QToolTip::text() == ShownTip) {
        ShownTip = ToolTipText();
        QToolTip::showText(QCursor::pos(), ShownTip, this);
    }
}

void LinkStatus::RefreshCounts() {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();

    const QString VerdictWords = Last ? exchange::TranslatedVerdictWords(*Last) : QString();
    if (VerdictWords != FullVerdict) {
        FullVerdict = VerdictWords;
        ShowMessage(Verdict, FullVerdict);
    }
    Counts->ShowText(CountsTemplate.Fill(
        {Sent.Of(Statistics.Requests, Count), Good.Of(Statistics.Good, Count),
         Errors.Of(Statistics.Errors(), Count), NoReply.Of(Statistics.NoReply, Count)}));
    const std::optional<double> MeanMs = Statistics.MeanMs();
    std::array<QString, 3> Figures;
    if (Statistics.MinMs && Statistics.MaxMs && MeanMs) {
        Figures = {MinTime.Of(*Statistics.MinMs, Time), MeanTime.Of(*MeanMs, Time),
                   MaxTime.Of(*Statistics.MaxMs, Time)};
    }
    if (TimesShown != Figures) {
        Times->ShowText(Figures[0].isNull()
                            ? QString()
                            : TimesTemplate.Fill({Figures[0], Figures[1], Figures[2]}));
        TimesShown = std::move(Figures);
        TimesFitting.reset();
    }
    FitTexts();
}

// The warning speaks of the readings on show: the read that filled the boxes, whatever the
// counts have been reset to since.
void LinkStatus::RefreshStale(qint64 NowMs) {
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();
    const std::optional<exchange::ShownReadings>& Readings = Observer->Readings();
    QString StaleWarning;
    const bool Polling = Form->Polling();
    qint64 AgeMs = 0;
    const exchange::Outages& Down = Observer->PortOutages();
    if (Down.SinceMs && Polling) {
        const QString Since = QLocale().toString(
            QDateTime::fromMSecsSinceEpoch(*Down.SinceMs).time(), QStringLiteral("HH:mm:ss"));
        StaleWarning = (Down.Lost ? tr("Port lost at %1: %2; trying again at every tick")
                                  : tr("No port since %1: %2; trying again at every tick"))
                           .arg(Since, Down.Reason);
    } else if (Readings && !Readings->IsGood()) {
        StaleWarning = !Readings->From ? tr("Readings are from bytes that came with no request")
                       : Readings->From->End == modbus::ExchangeEnd::Judged &&
                               Readings->From->Check.Verdict == modbus::ReplyVerdict::BadCRC
                           ? tr("Readings are from a reply with a CRC error")
                           : tr("Readings are from a reply that was not good: %1")
                                 .arg(exchange::TranslatedVerdictWords(*Readings->From));
    } else if (Readings) {
        AgeMs = NowMs - Readings->AtMs;
        const bool LastFailed = Last && !Last->IsGood();
        if (LastFailed || (Polling && AgeMs > StaleAfterMs)) {
            StaleWarning = StaleWords(QDateTime::fromMSecsSinceEpoch(Readings->AtMs).time(),
                                      std::max<qint64>(0, AgeMs / 1000));
        }
    }
    if (!StaleWarning.isEmpty() && !Polling && Readings && Readings->IsGood()) {
        // The age is shown in seconds for two minutes, then in minutes: an idle window need not
        // wake every second to say so.
        const int Interval = AgeMs < 120'000 ? 1000 : 60'000;
        if (!AgeTicker.isActive() || AgeTicker.interval() != Interval) {
            AgeTicker.start(Interval);
        }
    } else {
        AgeTicker.stop();
    }
    // The boxes say so where the eye is, as the red line does.
    Form->MarkReadingsStale(Readings ? StaleWarning : QString());
    if (StaleWarning != FullStale) {
        // Pure red whatever the theme: a warning that blends into a dark palette is no warning.
        // The label's own sheet wins over any the application has; it is set with the first
        // warning, because the first sheet in a program brings in Qt's style sheet engine, a
        // third of a megabyte and a few milliseconds that a start without warnings can spare.
        if (!StaleWarning.isEmpty() && Stale->styleSheet().isEmpty()) {
            Stale->setStyleSheet(QStringLiteral("color: #ff0000;"));
        }
        FullStale = StaleWarning;
        ShowMessage(Stale, FullStale);
        // The warning, when there is one, is the message: it is the more severe, and the verdict
        // it stands over is the tooltip's.
        Stale->setVisible(!FullStale.isEmpty());
        Verdict->setVisible(FullStale.isEmpty());
        FitTexts();
        qCDebug(StatusLine).noquote() << StaleText();
    }
}

QString LinkStatus::CountsWords(const modbus::LinkStatistics& Statistics) {
    return FillCounts(CountsPattern(), Statistics);
}

QString LinkStatus::TimesWords(double MinMs, double MeanMs, double MaxMs) {
    return FillTimes(TimesPattern(), MinMs, MeanMs, MaxMs);
}

// Looked up once for every language rather than at every exchange: a lookup asks every
// translator installed.
void LinkStatus::LoadWords() {
    CountsTemplate = FilledWords(CountsPattern(), 4);
    TimesTemplate = FilledWords(TimesPattern(), 3);
    TimesShown.reset();
    WidestTimes = -1;
}

QString LinkStatus::StaleWords(QTime GoodAt, qint64 AgeSeconds) {
    const QString Age = AgeSeconds < 120    ? tr("%1 s").arg(AgeSeconds)
                        : AgeSeconds < 7200 ? tr("%1 min").arg(AgeSeconds / 60)
                                            : tr("%1 h").arg(AgeSeconds / 3600);
    return tr("Readings are from %1 (%2 ago)")
        .arg(QLocale().toString(GoodAt, QStringLiteral("HH:mm:ss")), Age);
}

// The times have a widest usual form: a response time has three digits, since the first byte of
// a reply comes within the second an exchange waits for it. The second row keeps that width for
// the times while the counts leave the room, and gives the counts the rest: the times changing
// move nothing, and in Chinese a day's counts fit beside them. A text that no longer fits its
// label (counts that gained a digit) has the rows placed again. The first row's one message has
// the whole row, and is cut at its end rather than placed again.
int LinkStatus::WidestTimesText() {
    if (WidestTimes < 0) {
        WidestTimes =
            QFontMetrics(Times->font()).horizontalAdvance(FillTimes(TimesPattern(), 999, 999, 999));
    }
    return WidestTimes;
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

void LinkStatus::FitTexts() {
    if (Counts->TextWidth() > Counts->width() || !TimesFit()) {
        PlaceLabels();
    }
}

bool LinkStatus::TimesFit() {
    if (!TimesFitting) {
        TimesFitting = Times->TextWidth() <= Times->width();
    }
    return *TimesFitting;
}

void LinkStatus::PlaceLabels() {
    const int Row = RowHeight();
    const int Top = std::max(0, (height() - 2 * Row) / 2);
    const int Inner = std::max(0, width() - 2 * SideMargin - ColumnGap);
    const auto PlaceRow = [&](ChangingLabel* Left, ChangingLabel* Right, int RightUsually, int Y) {
        const int RightWidth = std::clamp(
            std::max(Right->TextWidth(), std::min(RightUsually, Inner - Left->TextWidth())), 0,
            Inner);
        const int LeftWidth = Inner - RightWidth;
        Left->setFixedSize(LeftWidth, Row);
        Left->move(SideMargin, Y);
        Right->setFixedSize(RightWidth, Row);
        Right->move(SideMargin + LeftWidth + ColumnGap, Y);
    };
    for (ChangingLabel* Message : {Verdict, Stale}) {
        Message->setFixedSize(Inner + ColumnGap, Row);
        Message->move(SideMargin, Top);
    }
    ShowMessage(Verdict, FullVerdict);
    ShowMessage(Stale, FullStale);
    PlaceRow(Counts, Times, WidestTimesText(), Top + Row);
    TimesFitting.reset();
}

// Cut at its end to the row's width; the tooltip holds the whole of it.
void LinkStatus::ShowMessage(ChangingLabel* Label, const QString& Whole) {
    Label->ShowText(Whole, Qt::ElideRight);
}

void LinkStatus::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceLabels();
}

void LinkStatus::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange ||
        Event->type() == QEvent::LanguageChange) {
        LoadWords();
        updateGeometry();
        PlaceLabels();
    }
}

QString LinkStatus::CountsByKind() const {
    const modbus::LinkStatistics& Statistics = Observer->Statistics();
    return tr("Sent: %1\nGood replies: %2\nNo reply: %3\nCRC errors: %4\n"
              "Exceptions: %5\nFrom another address: %6\nWrong function: %7\n"
              "Wrong byte count: %8\nToo short: %9\nPort lost: %10\nNot written: %11\n"
              "Cut short: %12")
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
               .arg(Statistics.NotWritten)
               .arg(Statistics.Released) +
           Notes();
}

// What the last exchange and the port's outages tell beyond the counts, with the likely cause.
QString LinkStatus::Notes() const {
    QStringList Lines;
    if (const QString File = RecordingFile ? RecordingFile() : QString(); !File.isEmpty()) {
        Lines << tr("Recording to %1").arg(File);
    }
    const exchange::Outages& Down = Observer->PortOutages();
    if (Down.Count > 0) {
        const qint64 NowMs = QDateTime::currentMSecsSinceEpoch();
        const auto Seconds = [](qint64 Ms) { return QString::number(Ms / 1000.0, 'f', 1); };
        Lines << tr("Port outages: %1, %2 s in all, the longest %3 s")
                     .arg(Down.Count)
                     .arg(Seconds(Down.TotalMs + Down.OngoingMs(NowMs)),
                          Seconds(std::max(Down.LongestMs, Down.OngoingMs(NowMs))));
    }
    const std::optional<exchange::ExchangeOutcome>& Last = Observer->LastOutcome();
    if (Last && Last->Uncertain) {
        Lines << tr(
            "The device answers slower than the poll interval: a reply may answer the "
            "request before it, so it is given no response time. Single sends (命令发送) "
            "time it.");
    }
    if (Last && !Last->LineNotes.isEmpty()) {
        Lines << tr("The gateway's connection carried what was left out: %1")
                     .arg(Last->LineNotes.join(QStringLiteral("; ")));
    }
    if (Last && Last->Echo) {
        Lines << tr(
            "The adapter hands back every request it sends (echo) before the reply, which "
            "was judged behind it: turn on the adapter's echo suppression, or check its "
            "automatic send/receive direction setting.");
    }
    if (const std::optional<double> Gap =
            Last ? exchange::LongestPieceGapMs(*Last) : std::nullopt) {
        const QString Pieces = tr("The reply came in %1 pieces, the longest pause %2 ms: a USB "
                                  "adapter's latency timer")
                                   .arg(Last->Pieces.size())
                                   .arg(exchange::FormatMilliseconds(*Gap));
#ifdef Q_OS_WIN
        // FTDI's driver keeps its timer with the port, in the port's settings.
        Lines << tr("%1; for FTDI's driver in Device Manager: the port → Port Settings → "
                    "Advanced → Latency Timer")
                     .arg(Pieces);
#else
        const QString Timer = exchange::LatencyTimerFile(Last->PortPath);
        Lines << (Timer.isEmpty() ? Pieces : tr("%1; on Linux %2").arg(Pieces, Timer));
#endif
    }
    return Lines.isEmpty() ? QString() : QLatin1String("\n\n") + Lines.join(QLatin1Char('\n'));
}

// Built when asked for, not after every exchange: it is read far less often than it changes.
bool LinkStatus::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        ShownTip = ToolTipText();
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), ShownTip, this);
        return true;
    }
    return QWidget::event(Event);
}

QString LinkStatus::VerdictText() const {
    return FullVerdict;
}
QString LinkStatus::CountsText() const {
    return Counts->text();
}
QString LinkStatus::TimesText() const {
    return Times->text();
}
QString LinkStatus::StaleText() const {
    return FullStale;
}

QString LinkStatus::MessageText() const {
    return FullStale.isEmpty() ? FullVerdict : FullStale;
}

// The messages whole, the more severe first, then the counts.
QString LinkStatus::ToolTipText() const {
    QStringList Messages;
    for (const QString& Message : {FullStale, FullVerdict}) {
        if (!Message.isEmpty()) {
            Messages << Message;
        }
    }
    return Messages.isEmpty()
               ? CountsByKind()
               : Messages.join(QLatin1Char('\n')) + QLatin1String("\n\n") + CountsByKind();
}

void LinkStatus::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu Menu(this);
    Menu.addAction(tr("Reset statistics"), Observer, &exchange::Poller::ResetStatistics);
    Menu.exec(Event->globalPos());
}

}  // namespace ui
