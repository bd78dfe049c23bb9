#pragma once

// The strip under the form: the run's state at a glance. Whether the timer polls, the file a
// recording writes to, the capture, whether polling goes on past a lost port, and the last
// exchange that failed with its time. One line, cut at its end; the tooltip has it whole, with
// the files' full paths.

#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <functional>
#include <optional>

namespace exchange {
struct ExchangeOutcome;
}

namespace ui {

struct RunState {
    bool Polling = false;
    QString RecordingFile;  // empty while nothing is recorded
    QString CaptureFile;    // empty while nothing is captured
    bool KeepPolling = false;
    QDateTime ErrorAt;  // the last failed exchange; invalid when none since the line was chosen
    QString Error;
};

class RunStrip : public QLabel {
    Q_OBJECT

public:
    explicit RunStrip(QWidget* Parent = nullptr);

    // Where the state is read from, each time the strip is brought up to date.
    void SetStateSource(std::function<RunState()> Source) { State = std::move(Source); }
    void Refresh();

    // The whole line and its tooltip, in the operator's language.
    static QString Words(const RunState& State);
    static QString Details(const RunState& State);
    QString WholeText() const { return Whole; }

    // The last exchange that was not good, kept until the line changes.
    void ExchangeFinished(const exchange::ExchangeOutcome& Outcome);
    void ForgetError();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ShowWhole();

    std::function<RunState()> State;
    QDateTime ErrorAt;
    QString Error;
    QString Whole;
    // What the words on show were made from, besides the error: every exchange asks for the
    // strip to be brought up to date, and nearly every one leaves all of it as it was.
    struct Source {
        bool Polling = false;
        QString RecordingFile;
        QString CaptureFile;
        bool KeepPolling = false;
        QLocale Locale;

        bool operator==(const Source&) const = default;
    };
    std::optional<Source> Made;
};

}  // namespace ui
