/*
 * Presents a stretch of the store's exchanges, from number From up to but not including To, as the
 * rows of a Qt table. AtFrom and AtTo cache the store's running row counts at both ends, so the
 * row count is one subtraction, and a table row is turned into an exchange by asking the store.
 * The log's signals move the ends: without a batch interval each change is announced at once, a
 * drop in two halves around the loss of the records; with one, a timer starts and CatchUp does the
 * work. An end and its cached count must change together.
 */
#include "traffic/traffic_model.h"

#include "traffic/pcap_format.h"

namespace traffic {

TrafficModel::TrafficModel(TrafficLog* Source, QObject* Parent)
    : QAbstractTableModel(Parent), Log(Source), Store(Source->Store()) {
    From = Store.First();
    To = Store.End();
    AtFrom = BasesAt(From);
    AtTo = BasesAt(To);
    connect(Log, &TrafficLog::Appended, this, [this] {
        if (BatchMs > 0) {
            // Paused, the batch takes no row in, but the window's counts still move on.
            if (Live) {
                Schedule();
            }
        } else {
            TakeInNew();
        }
    });
    connect(Log, &TrafficLog::AboutToDrop, this, &TrafficModel::AboutToDrop);
    connect(Log, &TrafficLog::Dropped, this, &TrafficModel::Dropped);
    Batch.setSingleShot(true);
    connect(&Batch, &QTimer::timeout, this, &TrafficModel::CatchUp);
}

// A timer already running is left alone, so a steady stream of changes cannot keep pushing the
// batch back.
void TrafficModel::Schedule() {
    if (!Batch.isActive()) {
        Batch.start(BatchMs);
    }
}

std::uint32_t TrafficModel::GoneRows() const {
    if (From >= Store.First()) {
        return 0;
    }
    // The records before the store's first are gone, so the loss is measured from the cached
    // AtFrom. If the store has dropped past To, every shown row is gone and AtTo gives the end.
    // With AtFrom at 100 and the first kept exchange starting at row 112, 12 rows are gone.
    const std::uint32_t Until =
        To <= Store.First() ? AtTo.Of(NotGood) : Store.RowStart(Store.First(), NotGood);
    return Until - AtFrom.Of(NotGood);
}

void TrafficModel::CatchUp() {
    Batch.stop();
    if (!Live) {
        return;
    }
    // Each removal costs the table a pass over all its rows: the rows of dropped exchanges
    // leave in batches of a hundredth of the table, empty meanwhile at its far top.
    const int Removed = static_cast<int>(GoneRows());
    // The division is whole: 1250 rows wait until 12 are gone, while a table under 100 rows has a
    // threshold of 0 and does not wait.
    if (From < Store.First() &&
        (BatchMs == 0 || Removed >= rowCount() / 100 || Removed == rowCount())) {
        if (Removed > 0) {
            beginRemoveRows({}, 0, Removed - 1);
        }
        From = std::min(Store.First(), std::max(To, Store.First()));
        // The store can drop past the end shown, for instance while paused; the stretch then
        // becomes an empty one at the store's first exchange.
        if (To < From) {
            To = From;
            AtTo = BasesAt(To);
        }
        AtFrom = BasesAt(From);
        if (Removed > 0) {
            endRemoveRows();
        }
    }
    if (!Paused) {
        TakeInNew();
    }
    emit CaughtUp();
}

TrafficModel::Bases TrafficModel::BasesAt(std::uint64_t Number) const {
    return Bases{Store.RowStart(Number, false), Store.RowStart(Number, true)};
}

int TrafficModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.isValid()) {
        return 0;
    }
    // The counts run modulo 2^32 and the unsigned difference stays right across the wrap: from
    // 4294967290 to 4 is 10 rows.
    return static_cast<int>(std::uint32_t(AtTo.Of(NotGood) - AtFrom.Of(NotGood)));
}

int TrafficModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

Kept TrafficModel::ExchangeOfRow(int Row, int* RowInExchange) const {
    const std::uint32_t Gone = GoneRows();
    if (std::uint32_t(Row) < Gone) {
        if (RowInExchange != nullptr) {
            *RowInExchange = -1;
        }
        return {};
    }
    const std::uint64_t Number = Store.RecordOfRow(std::max(From, Store.First()), To,
                                                   static_cast<std::uint32_t>(Row) - Gone, NotGood);
    // An exchange's first table row is its store row less AtFrom: with AtFrom at 10, one starting
    // at store row 14 begins at table row 4, so table row 5 is its row 1, the second.
    if (RowInExchange != nullptr) {
        *RowInExchange =
            static_cast<int>(std::uint32_t(Row) -
                             std::uint32_t(Store.RowStart(Number, NotGood) - AtFrom.Of(NotGood)));
    }
    // A view asks for a row cell by cell and role by role; holding the last exchange saves copying
    // its bytes out of the store each time.
    if (Number != CachedNumber) {
        Cached = Store.At(Number);
        CachedNumber = Number;
    }
    return Cached;
}

QVariant TrafficModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || Index.row() >= rowCount()) {
        return {};
    }
    const auto Which = static_cast<Column>(Index.column());
    if (Role == Qt::TextAlignmentRole) {
        const bool Number = Which == Column::Length || Which == Column::SinceRequest ||
                            Which == Column::Response || Which == Column::Address;
        return QVariant::fromValue(Qt::AlignVCenter | (Number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (Role != Qt::DisplayRole && Role != Qt::ToolTipRole && Role != NotGoodRole) {
        return {};
    }
    int Row = 0;
    const Kept Exchange = ExchangeOfRow(Index.row(), &Row);
    if (Row < 0) {
        return {};  // dropped, to be taken out at the next batch
    }
    if (Role == NotGoodRole) {
        return Which == Column::Verdict && !Exchange.Unsolicited && !Exchange.IsGood() &&
               !RowFormat::Cell(Exchange, Row, Which, Decimal).isEmpty();
    }
    if (Role == Qt::ToolTipRole) {
        // A flood's bytes are cut in the cell; the tooltip has more of them, not all.
        return Which == Column::Bytes ? RowFormat::Cell(Exchange, Row, Which, Decimal, 4096)
                                      : QVariant();
    }
    return RowFormat::Cell(Exchange, Row, Which, Decimal, ShownBytes);
}

QVariant TrafficModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= ColumnCount) {
        return {};
    }
    if (Role == Qt::ToolTipRole) {
        const QString Tip = RowFormat::TitleTip(static_cast<Column>(Section));
        return Tip.isEmpty() ? QVariant() : QVariant(Tip);
    }
    if (Role != Qt::DisplayRole) {
        return {};
    }
    return RowFormat::Title(static_cast<Column>(Section));
}

void TrafficModel::TakeInNew() {
    if (!Live || Paused) {
        return;
    }
    const std::uint64_t NewTo = Store.End();
    const Bases NewAtTo = BasesAt(NewTo);
    const int Rows = rowCount();
    const int Added = static_cast<int>(std::uint32_t(NewAtTo.Of(NotGood) - AtTo.Of(NotGood)));
    // Under the filter, new exchanges may bring no rows. Qt has no empty insertion, so the end
    // moves on unannounced.
    if (Added == 0) {
        To = NewTo;
        AtTo = NewAtTo;
        return;
    }
    beginInsertRows({}, Rows, Rows + Added - 1);
    // rowCount reads AtTo, so it may grow only once beginInsertRows has been called.
    To = NewTo;
    AtTo = NewAtTo;
    endInsertRows();
}

void TrafficModel::AboutToDrop(quint64 Count) {
    if (!Live) {
        return;
    }
    if (BatchMs > 0) {
        Schedule();
        return;
    }
    const std::uint64_t NewFirst = Store.First() + Count;
    if (From >= NewFirst) {
        return;
    }
    // The records are still there: their rows can be counted before they go.
    PendingFrom = std::min(NewFirst, To);
    PendingAtFrom = BasesAt(PendingFrom);
    const int Removed =
        static_cast<int>(std::uint32_t(PendingAtFrom.Of(NotGood) - AtFrom.Of(NotGood)));
    // The ends stay as they are until Dropped runs, because the view must go on counting the old
    // rows until the removal is closed there.
    Removing = true;
    if (Removed > 0) {
        beginRemoveRows({}, 0, Removed - 1);
    }
}

void TrafficModel::Dropped() {
    if (!Removing) {
        return;
    }
    Removing = false;
    // endRemoveRows may only follow a beginRemoveRows, and a removal without rows had none. The
    // test has to come before AtFrom is overwritten.
    const bool Announced = PendingAtFrom.Of(NotGood) != AtFrom.Of(NotGood);
    From = PendingFrom;
    AtFrom = PendingAtFrom;
    if (Announced) {
        endRemoveRows();
    }
}

void TrafficModel::ShowStoreAsItIs() {
    Batch.stop();
    beginResetModel();
    // The start never moves back. Paused, the end stays put unless the new start has passed it: a
    // stretch of 10 to 50, with a store that now starts at 80, becomes an empty one at 80.
    From = std::max(From, Store.First());
    To = Paused ? std::clamp(To, From, Store.End()) : Store.End();
    AtFrom = BasesAt(From);
    AtTo = BasesAt(To);
    endResetModel();
}

void TrafficModel::SetPaused(bool Pause) {
    if (Pause == Paused) {
        return;
    }
    Paused = Pause;
    if (!Paused) {
        CatchUp();
    }
}

void TrafficModel::SetOnlyNotGood(bool Only) {
    if (Only == NotGood) {
        return;
    }
    NotGood = Only;
    ShowStoreAsItIs();
}

void TrafficModel::SetDecimal(bool Shown) {
    if (Shown == Decimal) {
        return;
    }
    Decimal = Shown;
    if (rowCount() > 0) {
        emit dataChanged(index(0, int(Column::Bytes)), index(rowCount() - 1, int(Column::Bytes)));
    }
}

void TrafficModel::SetLive(bool Following) {
    if (Following == Live) {
        return;
    }
    Live = Following;
    // The log's signals were ignored while not live, so the ends may be far behind the store; one
    // reset stands in for all the missed steps.
    if (Live) {
        ShowStoreAsItIs();
    } else {
        Batch.stop();
    }
}

// This must pick the same exchanges as the store's not-good row counts, or the saved text and
// capture would differ from the table.
bool TrafficModel::Shows(std::uint64_t Number) const {
    return !NotGood || !Store.IsGood(Number);
}

QString TrafficModel::RowsText(const QList<int>& Rows) const {
    QString Text;
    for (const int Row : Rows) {
        int InExchange = 0;
        const Kept Exchange = ExchangeOfRow(Row, &InExchange);
        Text += RowFormat::Line(Exchange, InExchange, Decimal) + QLatin1Char('\n');
    }
    return Text;
}

QString TrafficModel::ShownText() const {
    QString Text = RowFormat::HeaderLine() + QLatin1Char('\n');
    for (std::uint64_t Number = From; Number < To; ++Number) {
        if (!Shows(Number)) {
            continue;
        }
        const Kept Exchange = Store.At(Number);
        for (int Row = 0; Row < Exchange.Rows(); ++Row) {
            Text += RowFormat::Line(Exchange, Row, Decimal) + QLatin1Char('\n');
        }
    }
    return Text;
}

QByteArray TrafficModel::ShownCapture() const {
    const pcap::FileHeader Header;
    QByteArray File = pcap::EncodeFileHeader(Header);
    for (std::uint64_t Number = From; Number < To; ++Number) {
        if (!Shows(Number)) {
            continue;
        }
        const Kept Exchange = Store.At(Number);
        // Reply holds at most the bytes the store keeps of a frame, so the reply's full length
        // goes along separately.
        pcap::AppendExchange(File, Header, Exchange.WallUs, Exchange.Request, Exchange.ReplyWallUs,
                             Exchange.Reply, Exchange.ReplyLength);
    }
    return File;
}

}  // namespace traffic
