/*
 * Shows the run's state as one line cut to the width there is, with a longer text in the tooltip.
 * Refresh asks State for the present facts and makes new words only when they differ from those
 * kept in Made. The last error is held here and is not part of Made, so ExchangeFinished and
 * ForgetError reset Made before they refresh. ShowWhole cuts the line again at each resize.
 */
#include "ui/run_strip.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QResizeEvent>

#include "link/exchange_outcome.h"

namespace ui {

RunStrip::RunStrip(QWidget* Parent) : QLabel(Parent) {
    setObjectName(QStringLiteral("RunStrip"));
    // Its own width never asks the window for more room: the text is cut to what there is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setIndent(2);
}

// Uses nothing but the state given. Parts that do not apply are left out, as in "Polling ·
// Recording to heat-run.csv · Keeps polling". Details tests the same conditions in the same order,
// so a new part belongs in both.
QString RunStrip::Words(const RunState& State) {
    QStringList Parts;
    Parts << (State.Polling ? tr("Polling") : tr("Not polling"));
    if (!State.RecordingFile.isEmpty()) {
        Parts << tr("Recording to %1").arg(QFileInfo(State.RecordingFile).fileName());
    }
    if (!State.CaptureFile.isEmpty()) {
        Parts << tr("Capturing to %1").arg(QFileInfo(State.CaptureFile).fileName());
    }
    if (State.KeepPolling) {
        Parts << tr("Keeps polling");
    }
    // The time decides whether there is an error to tell, not the text.
    if (State.ErrorAt.isValid()) {
        Parts << tr("Last error at %1: %2")
                     .arg(QLocale().toString(State.ErrorAt.time(), QStringLiteral("HH:mm:ss")),
                          State.Error);
    }
    return Parts.join(QStringLiteral(" · "));
}

QString RunStrip::Details(const RunState& State) {
    QStringList Lines;
    Lines << (State.Polling ? tr("Polling") : tr("Not polling"));
    if (!State.RecordingFile.isEmpty()) {
        Lines << tr("Recording to %1").arg(State.RecordingFile);
    }
    if (!State.CaptureFile.isEmpty()) {
        Lines << tr("Capturing to %1").arg(State.CaptureFile);
    }
    if (State.KeepPolling) {
        Lines << tr("Keeps polling when the port is lost");
    }
    if (State.ErrorAt.isValid()) {
        Lines << tr("Last error at %1: %2")
                     .arg(QLocale().toString(State.ErrorAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          State.Error);
    }
    return Lines.join(QLatin1Char('\n'));
}

void RunStrip::ExchangeFinished(const exchange::ExchangeOutcome& Outcome) {
    // A good exchange leaves the earlier error on show; only ForgetError takes it away.
    if (Outcome.IsGood()) {
        return;
    }
    ErrorAt = Outcome.FinishedAt;
    Error = exchange::TranslatedVerdictWords(Outcome);
    Made.reset();
    Refresh();
}

void RunStrip::ForgetError() {
    ErrorAt = {};
    Error.clear();
    Made.reset();
    Refresh();
}

void RunStrip::Refresh() {
    // Until a source is set, the default state reads as not polling.
    RunState Now = State ? State() : RunState{};
    // The locale is compared too, so a change of it gives new words even when the run's state is
    // the same.
    Source From{Now.Polling, Now.RecordingFile, Now.CaptureFile, Now.KeepPolling, QLocale()};
    if (Made == From) {
        return;  // the same words again
    }
    Made = std::move(From);
    // Filled in after the comparison, since the source's own error fields are not used.
    Now.ErrorAt = ErrorAt;
    Now.Error = Error;
    const QString Text = Words(Now);
    if (Text != Whole) {
        Whole = Text;
        setToolTip(Details(Now));
        ShowWhole();
    }
}

void RunStrip::ShowWhole() {
    // The indent is left free on both sides: at 2, a width of 300 leaves 296 for the text.
    const QString Shown =
        fontMetrics().elidedText(Whole, Qt::ElideRight, contentsRect().width() - 2 * indent());
    // Setting a label's text asks for a new layout and repaint, so the same text is not set twice.
    if (Shown != text()) {
        setText(Shown);
    }
}

void RunStrip::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    // Cut from Whole, not from the text on show, so widening the window brings the lost words
    // back.
    ShowWhole();
}

void RunStrip::changeEvent(QEvent* Event) {
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange) {
        Made.reset();  // the words are made afresh at the next refresh, as they always were
    }
}

}  // namespace ui
