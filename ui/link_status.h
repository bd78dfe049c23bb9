#pragma once

// The status line below the form: what the device answered last, the link's counts and response
// times, and a warning in red when the readings on the form are no longer fresh.

#include <QTime>
#include <QTimer>
#include <QWidget>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>

#include "modbus/link_statistics.h"
#include "ui/changing_label.h"
#include "ui/filled_words.h"

namespace exchange {
class Poller;
}

namespace ui {

class MainWindow;

// Readings of a good reply older than this while polling are marked as stale, as are readings of
// any age while the last exchange failed; readings from a reply that was not good always are.
inline constexpr int StaleAfterMs = 2000;

class LinkStatus : public QWidget {
    Q_OBJECT

public:
    explicit LinkStatus(MainWindow* Form, QWidget* Parent = nullptr);

    QString VerdictText() const;
    QString CountsText() const;
    QString TimesText() const;
    QString StaleText() const;  // empty while the readings are fresh
    // The one message the first row shows, whole: the warning when there is one, else the
    // verdict. The row may show it cut at its end; the tooltip begins with it.
    QString MessageText() const;
    QString ToolTipText() const;
    QString CountsByKind() const;  // the tooltip: every count by kind

    // The file a recording writes to now (a rotation moves it on), named in the tooltip; empty
    // while nothing is recorded.
    void SetRecordingFile(std::function<QString()> Current) { RecordingFile = std::move(Current); }

    // Brings every text up to date; the clock is passed in so that tests can say when "now" is.
    void Refresh(const QDateTime& Now);

    // The texts of the counts, the response times of good replies, and the warning that the
    // readings are from a good reply at GoodAt, AgeSeconds ago; in the operator's language.
    static QString CountsWords(const modbus::LinkStatistics& Statistics);
    static QString TimesWords(double MinMs, double MeanMs, double MaxMs);
    static QString StaleWords(QTime GoodAt, qint64 AgeSeconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    void RefreshNow();
    void RefreshCounts();
    void RefreshAt(qint64 NowMs);
    void RefreshStale(qint64 NowMs);
    int RowHeight() const;
    void ShowMessage(ChangingLabel* Label, const QString& Whole);
    int WidestTimesText();
    void LoadWords();
    void FitTexts();
    bool TimesFit();
    void PlaceLabels();
    QString Notes() const;

    static constexpr int SideMargin = 2;
    static constexpr int ColumnGap = 6;

    MainWindow* Form;
    exchange::Poller* Observer;
    ChangingLabel* Verdict;
    ChangingLabel* Stale;
    ChangingLabel* Counts;
    ChangingLabel* Times;
    std::function<QString()> RecordingFile;
    // The text of one figure of the second row, kept with the figure: from one exchange to the
    // next most of them stay as they were, and are not written out again.
    template <typename Number>
    struct FigureText {
        std::optional<Number> Shown;
        QString Text;

        template <typename Format>
        const QString& Of(Number Value, Format&& Write) {
            if (!Shown || !Same(*Shown, Value)) {
                Shown = Value;
                Text = Write(Value);
            }
            return Text;
        }
        // A time is compared bit for bit: whatever the writing makes of numbers that compare
        // equal, the same bits are the same text.
        static bool Same(Number One, Number Other) {
            if constexpr (std::is_floating_point_v<Number>) {
                return std::bit_cast<std::uint64_t>(One) == std::bit_cast<std::uint64_t>(Other);
            } else {
                return One == Other;
            }
        }
    };

    // The counts' and the times' words in the language of the day, with the places to fill.
    FilledWords CountsTemplate;
    FilledWords TimesTemplate;
    FigureText<std::uint64_t> Sent, Good, Errors, NoReply;
    FigureText<double> MinTime, MeanTime, MaxTime;
    // The figures the times on show were filled with (none while there are no times): the mean
    // of many exchanges mostly reads the same from one to the next, and the same text need not be
    // filled, shown or measured again. Whether it fits its label holds until either changes.
    std::optional<std::array<QString, 3>> TimesShown;
    std::optional<bool> TimesFitting;
    int WidestTimes = -1;  // of the times' widest usual text, once measured
    QString FullVerdict;
    QString FullStale;
    QString ShownTip;  // the tooltip's text when it was last shown
    // Runs only while the stale warning shows with polling off, to keep its "ago" current.
    QTimer AgeTicker;
};

}  // namespace ui
