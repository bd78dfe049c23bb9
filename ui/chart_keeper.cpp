/*
 * Keeps the readings of good replies as chart samples and serves two menu actions on them: showing
 * a chart window and saving its image as a PNG. Replies go into the store whether or not the
 * window exists. TrendChart makes the window on first demand, and both showing and exporting go
 * through it. Failures are logged and shown through the message door.
 */
#include "ui/chart_keeper.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QSaveFile>

#include "files/file_access.h"
#include "link/exchange_outcome.h"
#include "logging/categories.h"
#include "recorder/recording_texts.h"
#include "ui/chart_plugin.h"
#include "ui/chart_title.h"
#include "ui/message_door.h"

namespace ui {

ChartKeeper::ChartKeeper(QWidget* OwnerWindow, MessageDoor* Messages)
    : QObject(OwnerWindow), Window(OwnerWindow), Door(Messages) {
    ExportChartAction = new QAction(tr("&Export chart image…"), this);
    // Choose is read when the action fires, so a chooser set after construction is used; an empty
    // path exports nothing.
    connect(ExportChartAction, &QAction::triggered, this, [this] {
        const QString Path = Choose(Window, PathPurpose::ExportImage);
        if (!Path.isEmpty()) {
            ExportChartImage(Path);
        }
    });
    TrendChartAction = new QAction(tr("&Trend chart"), this);
    TrendChartAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(TrendChartAction, &QAction::triggered, this, &ChartKeeper::ShowTrendChart);
}

ChartKeeper::~ChartKeeper() = default;

void ChartKeeper::AddToFileMenu(QMenu* Menu) {
    Menu->addAction(ExportChartAction);
}

void ChartKeeper::AddToViewMenu(QMenu* Menu) {
    Menu->addAction(TrendChartAction);
}

void ChartKeeper::ExchangeFinished(const exchange::ExchangeOutcome& Outcome) {
    // Without a reply there is no sample, and the port and address kept for the image's title stay
    // those of the last good reply.
    if (!Outcome.Reply) {
        return;
    }
    const modbus::StatusReply& Reply = *Outcome.Reply;
    SampledPort = Outcome.PortPath;
    SampledAddress = Outcome.Address;
    Store.Append(chart::Sample{Outcome.FinishedAtMs,
                               {Reply.PhaseA, Reply.PhaseB, Reply.PhaseC, Reply.MaxReading},
                               modbus::PackFlags(Reply)});
    // Qt still counts a minimized window as visible, so that state is tested separately to spare a
    // redraw nobody sees.
    if (TrendWindow && TrendWindow->Window()->isVisible() &&
        !TrendWindow->Window()->isMinimized()) {
        TrendWindow->Refresh();
    }
}

chart::TrendView* ChartKeeper::TrendChart() {
    // TrendWindow is set only once loading has succeeded, so after a failure the next call tries
    // again.
    if (!TrendWindow) {
        QString Why;
        chart::TrendViewFactory* Views = TrendViews(Why);
        if (Views == nullptr) {
            qCWarning(logging::KeepingLog, "the trend chart cannot be loaded: %s",
                      qUtf8Printable(Why));
            Door->Show(MessageCaption, tr("The trend chart cannot be shown: %1").arg(Why));
            return nullptr;
        }
        TrendWindow = Views->NewTrendView(Store);
        TrendWindow->Window()->setWindowIcon(Window->windowIcon());
        // Closing the form's window ends the program, whether the chart is open or not.
        TrendWindow->Window()->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return TrendWindow.get();
}

chart::TrendView* ChartKeeper::ShowTrendChart() {
    chart::TrendView* Shown = TrendChart();
    if (Shown != nullptr) {
        Shown->Window()->show();
        Shown->Window()->raise();
        Shown->Window()->activateWindow();
    }
    return Shown;
}

QString ChartKeeper::ImageTitle() const {
    if (Store.Empty()) {
        return tr("No readings yet");
    }
    return ChartTitle(SampledPort, SampledAddress, Store.EarliestMs(), Store.LatestMs());
}

bool ChartKeeper::ExportChartImage(const QString& Path) {
    QByteArray Png;
    QBuffer Encoded(&Png);
    Encoded.open(QIODevice::WriteOnly);
    QSaveFile Saved(Path);
    QString Reason;
    // A refused path ends the chain before the chart's plugin is loaded, and the image is encoded
    // in memory before the file is opened, so a failed encoding leaves the file alone. QSaveFile
    // replaces an existing file only at commit, so a failed write keeps the old one whole.
    if (const std::optional<QString> Refused = files::RefusalToWrite(Path)) {
        Reason = *Refused;
    } else if (chart::TrendView* Drawn = TrendChart(); Drawn == nullptr) {
        return false;  // the chart's plugin did not load; the operator was told why
    } else if (!WithTitle(Drawn->Image(), ImageTitle(), Window->font()).save(&Encoded, "PNG")) {
        Reason = tr("the image could not be encoded");
    } else if (Saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
               files::WriteAll(Saved, Png) && Saved.commit()) {
        return true;
    } else {
        Reason = Saved.errorString();
        Saved.cancelWriting();
    }
    qCWarning(logging::KeepingLog, "the chart image could not be saved to %s: %s",
              qUtf8Printable(Path), qUtf8Printable(Reason));
    Door->Show(MessageCaption,
               tr("The chart image could not be saved to %1 (%2).").arg(Path, Reason));
    return false;
}

}  // namespace ui
