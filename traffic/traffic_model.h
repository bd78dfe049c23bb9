#pragma once

// The traffic as a table, one row per frame, oldest at the top: what the traffic window shows,
// copies and saves. It shows a stretch of the store, [FirstShown, EndShown): new exchanges are
// taken in at the end as they finish, one insertion each, unless paused; the oldest leave at the
// top as the store drops them. Filtered, it shows only the rows of exchanges that were not good.
// While its window is closed it follows nothing and costs nothing; opened, it shows the store
// as it is then.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>

#include "traffic/row_format.h"
#include "traffic/traffic_log.h"

namespace traffic {

class TrafficModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // A cell shows at most this many of a frame's bytes; the text saved and copied has them all.
    static constexpr qsizetype ShownBytes = 256;
    // True for the verdict cell of an exchange that was not good, which the window colours.
    static constexpr int NotGoodRole = Qt::UserRole + 1;

    explicit TrafficModel(TrafficLog* Log, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

    void SetPaused(bool Paused);
    bool IsPaused() const { return Paused; }
    void SetOnlyNotGood(bool Only);
    bool OnlyNotGood() const { return NotGood; }
    void SetDecimal(bool Decimal);
    bool IsDecimal() const { return Decimal; }
    void SetLive(bool Live);
    bool IsLive() const { return Live; }
    // Takes the store's changes in at most once in `Ms` (0: at once, each as it comes). A table
    // view repaints all its rows whenever their number changes, so a window takes them in
    // batches; until then the rows of exchanges already dropped show empty.
    void SetBatchInterval(int Ms) { BatchMs = Ms; }
    // Takes in now what the store did since the last time.
    void CatchUp();
    bool HasPending() const { return Batch.isActive(); }

signals:
    // A batch was taken in (or, paused, would have been): the time to show what the store holds.
    void CaughtUp();

public:
    // The exchange a row belongs to, and which of its rows it is.
    Kept ExchangeOfRow(int Row, int* RowInExchange = nullptr) const;
    std::uint64_t FirstShown() const { return From; }
    std::uint64_t EndShown() const { return To; }

    // The rows as text, a line each with the columns tab-separated; with the titles first.
    QString RowsText(const QList<int>& Rows) const;
    QString ShownText() const;
    // A pcap file of the frames of the exchanges shown.
    QByteArray ShownCapture() const;

private:
    struct Bases {
        std::uint32_t Rows = 0;
        std::uint32_t NotGoodRows = 0;
        std::uint32_t Of(bool NotGood) const { return NotGood ? NotGoodRows : Rows; }
    };

    Bases BasesAt(std::uint64_t Number) const;
    bool Shows(std::uint64_t Number) const;
    // Rows at the top whose exchanges the store has dropped, not yet taken out.
    std::uint32_t GoneRows() const;
    void Schedule();
    void TakeInNew();
    void AboutToDrop(quint64 Count);
    void Dropped();
    void ShowStoreAsItIs();

    TrafficLog* Log;
    const TrafficStore& Store;
    std::uint64_t From = 0;
    std::uint64_t To = 0;
    Bases AtFrom;
    Bases AtTo;
    // Between AboutToDrop and Dropped: where the stretch shown will start.
    std::uint64_t PendingFrom = 0;
    Bases PendingAtFrom;
    bool Removing = false;
    bool Paused = false;
    bool NotGood = false;
    bool Decimal = false;
    bool Live = true;
    int BatchMs = 0;
    QTimer Batch;
    mutable std::uint64_t CachedNumber = ~std::uint64_t(0);
    mutable Kept Cached;
};

}  // namespace traffic
