#include "traffic/traffic_model.h"

#include "traffic/pcap_format.h"

namespace traffic {

TrafficModel::TrafficModel(TrafficLog* Source, QObject* Parent)
    : QAbstractTableModel(Parent), Log(Source), Store(Source->Store()) {
    From = Store.First();
    To = Store.End();
    AtFrom = BasesAt(From);
    AtTo = BasesAt(To);
    connect(Log, &TrafficLog::Appended, this, &TrafficModel::Appended);
    connect(Log, &TrafficLog::AboutToDrop, this, &TrafficModel::AboutToDrop);
    connect(Log, &TrafficLog::Dropped, this, &TrafficModel::Dropped);
}

TrafficModel::Bases TrafficModel::BasesAt(std::uint64_t Number) const {
    return Bases{Store.RowStart(Number, false), Store.RowStart(Number, true)};
}

int TrafficModel::rowCount(const QModelIndex& Parent) const {
    if (Parent.isValid()) {
        return 0;
    }
    return static_cast<int>(std::uint32_t(AtTo.Of(NotGood) - AtFrom.Of(NotGood)));
}

int TrafficModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

Kept TrafficModel::ExchangeOfRow(int Row, int* RowInExchange) const {
    const std::uint64_t Number =
        Store.RecordOfRow(From, To, static_cast<std::uint32_t>(Row), NotGood);
    if (RowInExchange != nullptr) {
        *RowInExchange = static_cast<int>(std::uint32_t(Row) -
                                          std::uint32_t(Store.RowStart(Number, NotGood) -
                                                        AtFrom.Of(NotGood)));
    }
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
                            Which == Column::Response;
        return QVariant::fromValue(Qt::AlignVCenter | (Number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (Role != Qt::DisplayRole && Role != Qt::ToolTipRole) {
        return {};
    }
    int Row = 0;
    const Kept Exchange = ExchangeOfRow(Index.row(), &Row);
    if (Role == Qt::ToolTipRole) {
        // A flood's bytes are cut in the cell; the tooltip has more of them, not all.
        return Which == Column::Bytes ? RowFormat::Cell(Exchange, Row, Which, Decimal, 4096)
                                      : QVariant();
    }
    return RowFormat::Cell(Exchange, Row, Which, Decimal, ShownBytes);
}

QVariant TrafficModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
        Section >= ColumnCount) {
        return {};
    }
    return RowFormat::Title(static_cast<Column>(Section));
}

void TrafficModel::Appended() {
    if (!Live || Paused) {
        return;
    }
    const std::uint64_t NewTo = Store.End();
    const Bases NewAtTo = BasesAt(NewTo);
    const int Rows = rowCount();
    const int Added = static_cast<int>(std::uint32_t(NewAtTo.Of(NotGood) - AtTo.Of(NotGood)));
    if (Added == 0) {
        To = NewTo;
        AtTo = NewAtTo;
        return;
    }
    beginInsertRows({}, Rows, Rows + Added - 1);
    To = NewTo;
    AtTo = NewAtTo;
    endInsertRows();
}

void TrafficModel::AboutToDrop(quint64 Count) {
    if (!Live) {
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
    const bool Announced = PendingAtFrom.Of(NotGood) != AtFrom.Of(NotGood);
    From = PendingFrom;
    AtFrom = PendingAtFrom;
    if (Announced) {
        endRemoveRows();
    }
}

void TrafficModel::ShowStoreAsItIs() {
    beginResetModel();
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
        Appended();
    }
}

void TrafficModel::SetOnlyNotGood(bool Only) {
    if (Only == NotGood) {
        return;
    }
    beginResetModel();
    NotGood = Only;
    endResetModel();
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
    if (Live) {
        ShowStoreAsItIs();
    }
}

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
        pcap::AppendExchange(File, Header, Exchange.WallUs, Exchange.Request,
                             Exchange.ReplyWallUs, Exchange.Reply, Exchange.ReplyLength);
    }
    return File;
}

}  // namespace traffic
