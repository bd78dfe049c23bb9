#include "traffic/traffic_window.h"

#include <QAction>
#include <QApplication>
#include <QCache>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "accessible/accessible_role.h"
#include "screen/window_placement.h"
#include "traffic/traffic_log.h"
#include "traffic/traffic_model.h"

namespace traffic {
namespace {

// The table takes in the store's changes once a second: Qt's table repaints every row on screen
// whenever their number changes, and two exchanges a second would repaint it twice.
constexpr int RefreshMs = 1000;

// A cell is one line of plain text, clipped at its edge: no icon, no check box, no eliding. The
// texts of the cells repeat (the directions, the lengths, the verdicts, a steady device's bytes):
// each is laid out once and drawn from its glyphs after that, so that a new row costs its glyphs
// and not a text layout a cell.
// A verdict that was not good stands out from the column of "OK"s, in a red that reads on the
// theme's ground, light or dark.
QColor NotGoodInk(const QPalette& Palette) {
    return Palette.color(QPalette::Base).lightnessF() < 0.5 ? QColor(0xFF, 0x70, 0x70)
                                                            : QColor(0xC0, 0x00, 0x00);
}

class PlainCell : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const bool Selected = (Option.state & QStyle::State_Selected) != 0;
        if (Selected) {
            Painter->fillRect(Option.rect, Option.palette.highlight());
        }
        const QString Text = Index.data().toString();
        if (Text.isEmpty()) {
            return;
        }
        const QStaticText& Laid = LaidOut(Text, Option.font);
        const QRect Room = Inside(Option);
        const QSizeF Size = Laid.size();
        const bool Cut = Size.width() > Room.width();
        QColor Ink = Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
        if (!Selected && Index.column() == int(Column::Verdict) &&
            Index.data(TrafficModel::NotGoodRole).toBool()) {
            Ink = NotGoodInk(Option.palette);
        }
        Painter->setPen(Ink);
        Painter->setFont(Option.font);
        const double X = IsNumber(Index) && !Cut ? Room.right() + 1 - Size.width() : Room.left();
        const double Y = Room.top() + (Room.height() - Size.height()) / 2;
        if (Cut) {
            Painter->save();
            Painter->setClipRect(Room, Qt::IntersectClip);
        }
        Painter->drawStaticText(QPointF(X, Y), Laid);
        if (Cut) {
            Painter->restore();
        }
    }

    // A cell cut at its edge has its whole text as a tooltip (a flood's bytes: more of them);
    // a whole one has none.
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override {
        if (Event == nullptr || View == nullptr || Event->type() != QEvent::ToolTip) {
            return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
        }
        const QString Text = Index.data().toString();
        if (Text.isEmpty() || !IsCut(Text, Option)) {
            QToolTip::hideText();
            return true;
        }
        const QVariant Longer = Index.data(Qt::ToolTipRole);
        QToolTip::showText(Event->globalPos(), Longer.isValid() ? Longer.toString() : Text,
                           View->viewport(), Option.rect);
        return true;
    }

    bool IsCut(const QString& Text, const QStyleOptionViewItem& Option) const {
        return LaidOut(Text, Option.font).size().width() > Inside(Option).width();
    }

private:
    static bool IsNumber(const QModelIndex& Index) {
        const auto Which = static_cast<Column>(Index.column());
        return Which == Column::Length || Which == Column::SinceRequest ||
               Which == Column::Response || Which == Column::Address;
    }

    static QRect Inside(const QStyleOptionViewItem& Option) {
        const int Margin = Option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 2;
        return Option.rect.adjusted(Margin, 0, -Margin, 0);
    }

    const QStaticText& LaidOut(const QString& Text, const QFont& Font) const {
        if (Font != CachedFont) {
            Laid.clear();
            CachedFont = Font;
        }
        if (QStaticText* Known = Laid.object(Text)) {
            return *Known;
        }
        auto* New = new QStaticText(Text);
        New->setTextFormat(Qt::PlainText);
        New->setPerformanceHint(QStaticText::AggressiveCaching);
        New->prepare(QTransform(), Font);
        Laid.insert(Text, New);
        return *New;
    }

    // Enough for every distinct text of a few screenfuls; the times and byte strings of rows
    // long gone fall out first.
    mutable QCache<QString, QStaticText> Laid{2048};
    mutable QFont CachedFont;
};

// The table's scroll bar moves at every batch. Repainted whole, its groove is a line as tall as
// the window, which Qt's raster engine fills on a pool of threads, waking each of them: here a
// move repaints only where the thumb was and is, and nothing when it stays on the same pixels
// (a hundred thousand rows, four more).
class FollowingScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    // A batch moves the range and then the value, and the thumb leaves the end in between: what
    // is repainted is decided once it has settled, before the window paints.
    void sliderChange(SliderChange Change) override {
        if (Change == SliderOrientationChange) {
            QScrollBar::sliderChange(Change);
            return;
        }
        if (!Settling) {
            Settling = true;
            QMetaObject::invokeMethod(this, &FollowingScrollBar::Settle, Qt::QueuedConnection);
        }
    }

    void Settle() {
        Settling = false;
        const Look Now = Current();
        const Look Before = Drawn;
        Drawn = Now;
        if (!Before.Known || Now.AtStart != Before.AtStart || Now.AtEnd != Before.AtEnd ||
            Now.Scrolls != Before.Scrolls) {
            update();
        } else if (Now.Thumb != Before.Thumb) {
            update(Now.Thumb.united(Before.Thumb).adjusted(-2, -2, 2, 2));
        }
    }

    void resizeEvent(QResizeEvent* Event) override {
        QScrollBar::resizeEvent(Event);
        Drawn = Current();
    }

private:
    struct Look {
        bool Known = false;
        QRect Thumb;
        bool AtStart = false;
        bool AtEnd = false;
        bool Scrolls = false;
    };

    Look Current() const {
        QStyleOptionSlider Option;
        initStyleOption(&Option);
        return Look{true,
                    style()->subControlRect(QStyle::CC_ScrollBar, &Option,
                                            QStyle::SC_ScrollBarSlider, this),
                    value() == minimum(), value() == maximum(), maximum() > minimum()};
    }

    Look Drawn;
    bool Settling = false;
};

// Qt's table lays out and repaints every row on screen whenever the number of rows changes.
// Rows of one height need no layout: here rows added at the end repaint only where they are,
// and following the end scrolls what is drawn already; a removal still repaints the whole.
class TrafficTable : public QTableView {
public:
    explicit TrafficTable(QWidget* Parent) : QTableView(Parent) {
        // Qt 6.4 connects the header by the slot's name, which a disconnection by member
        // pointer does not find (the whole table was then laid out and repainted at every
        // batch); later versions by member pointer. Either way it goes.
        disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this,
                   SLOT(rowCountChanged(int, int)));
        disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                   &TrafficTable::rowCountChanged);
        connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                &TrafficTable::RowsCounted);
        // The row header is hidden: its own delayed layout after each batch would lay the
        // table's scroll bars out again and repaint them and the frame whole.
        disconnect(verticalHeader(), SIGNAL(geometriesChanged()), this, SLOT(updateGeometries()));
        disconnect(verticalHeader(), &QHeaderView::geometriesChanged, this,
                   &TrafficTable::updateGeometries);
        // Every change of the scroll bar's range makes Qt 6.4 lay the scroll bars out again,
        // repainting both of them and the frame; only showing or hiding the bar needs it.
        setVerticalScrollBar(new FollowingScrollBar(Qt::Vertical, this));
        if (disconnect(verticalScrollBar(), SIGNAL(rangeChanged(int, int)), this,
                       SLOT(_q_showOrHideScrollBars()))) {
            connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
                    [this](int Low, int High) {
                        const int Needed = High > Low ? 1 : 0;
                        if (Needed != ScrollBarNeeded) {
                            ScrollBarNeeded = Needed;
                            QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars",
                                                      Qt::QueuedConnection);
                        }
                    });
        }
    }

protected:
    // Rows of one height, none hidden, no spans: the rows under the region to paint are found by
    // a division. Qt's table asks its row header, which after every batch walks all its
    // sections again to know where each starts: a hundred thousand rows, each second.
    void paintEvent(QPaintEvent* Event) override {
        QAbstractItemModel* Rows = model();
        if (Rows == nullptr || Rows->rowCount() == 0 || Rows->columnCount() == 0) {
            return;
        }
        QPainter Painter(viewport());
        const QRect Area = Event->rect();
        const int Height = verticalHeader()->defaultSectionSize();
        const int Offset = verticalOffset();
        const int First = std::max(0, (Area.top() + Offset) / Height);
        const int Last = std::min(Rows->rowCount() - 1, (Area.bottom() + Offset) / Height);
        QStyleOptionViewItem Option;
        initViewItemOption(&Option);
        const QStyle::State Base = Option.state;
        const int Grid = showGrid() ? 1 : 0;
        const QColor GridColour = QColor::fromRgba(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &Option, this)));
        const QItemSelectionModel* Selection = selectionModel();
        const QModelIndex Current = currentIndex();
        QAbstractItemDelegate* Delegate = itemDelegate();
        const QHeaderView* Top = horizontalHeader();
        for (int Row = First; Row <= Last; ++Row) {
            const int Y = Row * Height - Offset;
            for (int Column = 0; Column < Rows->columnCount(); ++Column) {
                if (Top->isSectionHidden(Column)) {
                    continue;
                }
                const QRect Cell(columnViewportPosition(Column), Y, columnWidth(Column) - Grid,
                                 Height - Grid);
                if (!Area.intersects(Cell.adjusted(0, 0, Grid, Grid))) {
                    continue;
                }
                const QModelIndex Index = Rows->index(Row, Column);
                Option.rect = Cell;
                Option.state = Base;
                if (Selection != nullptr && Selection->isSelected(Index)) {
                    Option.state |= QStyle::State_Selected;
                }
                if (Index == Current && hasFocus()) {
                    Option.state |= QStyle::State_HasFocus;
                }
                Delegate->paint(&Painter, Option, Index);
                if (Grid != 0) {
                    Painter.setPen(GridColour);
                    Painter.drawLine(Cell.right() + 1, Cell.top(), Cell.right() + 1,
                                     Cell.bottom() + 1);
                    Painter.drawLine(Cell.left(), Cell.bottom() + 1, Cell.right() + 1,
                                     Cell.bottom() + 1);
                }
            }
        }
    }

private:
    int ScrollBarNeeded = -1;

    void RowsCounted(int Before, int Now) {
        if (Now < Before) {
            rowCountChanged(Before, Now);
            return;
        }
        // Rows of one height, scrolled by the pixel: only the vertical scroll bar's range
        // changes. The table's own update of its geometries would also lay out its scroll bars
        // and repaint them and its frame whole at every batch; and where the first new row lies
        // needs no walk over the header's sections, which a hundred thousand rows make long.
        const int Height = verticalHeader()->defaultSectionSize();
        verticalScrollBar()->setRange(0, std::max(0, Now * Height - viewport()->height()));
        const int Top = Before * Height - verticalScrollBar()->value();
        viewport()->update(QRect(0, Top, viewport()->width(), (Now - Before) * Height));
    }
};

}  // namespace

TrafficWindow::TrafficWindow(TrafficLog* Source, QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      PauseButton(new QPushButton(tr("&Pause"), this)),
      NotGoodBox(new QCheckBox(tr("&Only exchanges that were not good"), this)),
      DecimalBox(new QCheckBox(tr("&Decimal"), this)),
      CopyButton(new QPushButton(tr("&Copy"), this)),
      SaveButton(new QToolButton(this)),
      Counts(new QLabel(this)),
      Log(Source),
      Rows(new TrafficModel(Source, this)),
      View(new TrafficTable(this)) {
    accessible::SetAccessibleRole(this, QAccessible::Window);
    setWindowTitle(tr("Ardelvane: traffic"));
    View->setAccessibleName(tr("Frames on the line"));
    // Closing the form's window ends the program, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);

    PauseButton->setCheckable(true);
    SaveButton->setVisible(false);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(PauseButton);
    Bar->addWidget(NotGoodBox);
    Bar->addWidget(DecimalBox);
    Bar->addWidget(CopyButton);
    Bar->addWidget(SaveButton);
    Bar->addStretch(1);

    Rows->SetBatchInterval(RefreshMs);
    View->setModel(Rows);
    View->setItemDelegate(new PlainCell(View));
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setWordWrap(false);
    View->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    View->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A hundred thousand exchanges are rows of one height: nothing is measured row by row.
    QHeaderView* Side = View->verticalHeader();
    Side->setSectionResizeMode(QHeaderView::Fixed);
    Side->setDefaultSectionSize(View->fontMetrics().height() + 4);
    Side->hide();
    QHeaderView* Top = View->horizontalHeader();
    Top->setStretchLastSection(true);
    const int Char = View->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int Widths[ColumnCount] = {25, 14, 20, 48, 8, 28, 11, 20, 16, 8};
    for (int Column = 0; Column < ColumnCount; ++Column) {
        Top->resizeSection(Column, Widths[Column] * Char);
    }

    auto* Whole = new QVBoxLayout(this);
    Whole->addLayout(Bar);
    Whole->addWidget(View, 1);
    Whole->addWidget(Counts);
    resize(1100, 560);

    connect(PauseButton, &QPushButton::toggled, Rows, &TrafficModel::SetPaused);
    connect(NotGoodBox, &QCheckBox::toggled, Rows, &TrafficModel::SetOnlyNotGood);
    connect(DecimalBox, &QCheckBox::toggled, Rows, &TrafficModel::SetDecimal);
    connect(CopyButton, &QPushButton::clicked, this, &TrafficWindow::CopySelection);
    auto* CopyAction = new QAction(this);
    CopyAction->setShortcut(QKeySequence::Copy);
    CopyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(CopyAction, &QAction::triggered, this, &TrafficWindow::CopySelection);
    addAction(CopyAction);
    // Escape closes it, as it closes a dialog: it is a window to glance at and put away.
    auto* CloseAction = new QAction(this);
    CloseAction->setShortcut(QKeySequence(Qt::Key_Escape));
    CloseAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(CloseAction, &QAction::triggered, this, &QWidget::close);
    addAction(CloseAction);

    // Follows the end only while it is at the bottom; anywhere else, what the operator reads
    // stays put, also while the oldest rows leave above it.
    connect(Rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { Following = AtBottom(); });
    connect(Rows, &QAbstractItemModel::rowsInserted, this, [this] {
        if (Following) {
            View->scrollToBottom();
        }
    });
    connect(Rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int First, int Last) {
                FollowingBeforeRemoval = AtBottom();
                Removing = First == 0 ? Last + 1 : 0;
            });
    connect(Rows, &QAbstractItemModel::rowsRemoved, this, [this] {
        QScrollBar* Vertical = View->verticalScrollBar();
        if (FollowingBeforeRemoval) {
            View->scrollToBottom();
        } else if (Removing > 0) {
            Vertical->setValue(std::max(
                0, Vertical->value() - Removing * View->verticalHeader()->defaultSectionSize()));
        }
        Removing = 0;
    });
    connect(Rows, &QAbstractItemModel::modelReset, this, [this] { View->scrollToBottom(); });
    // With the table's batch, not at every exchange: a label's new text is a repaint.
    connect(Rows, &TrafficModel::CaughtUp, this, &TrafficWindow::UpdateCounts);
    UpdateCounts();
}

TrafficWindow::~TrafficWindow() = default;

void TrafficWindow::SetSaveAction(QAction* Save) {
    SaveButton->setDefaultAction(Save);
    SaveButton->setVisible(Save != nullptr);
}

bool TrafficWindow::AtBottom() const {
    const QScrollBar* Vertical = View->verticalScrollBar();
    return Vertical->value() == Vertical->maximum();
}

void TrafficWindow::CopySelection() {
    QList<int> Selected;
    for (const QModelIndex& Index : View->selectionModel()->selectedRows()) {
        Selected += Index.row();
    }
    if (Selected.isEmpty()) {
        return;
    }
    std::sort(Selected.begin(), Selected.end());
    QApplication::clipboard()->setText(Rows->RowsText(Selected));
}

void TrafficWindow::UpdateCounts() {
    if (!isVisible()) {
        return;
    }
    const TrafficStore& Store = Log->Store();
    Counts->setText(tr("%1 exchanges kept, %2 older ones dropped")
                        .arg(Store.Count())
                        .arg(Store.DroppedCount()));
}

void TrafficWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (Event->spontaneous()) {
        return;
    }
    Rows->SetLive(true);
    UpdateCounts();
    if (!Placed) {
        Placed = true;
        PlaceOnScreen();
    }
    // It opens at the newest exchange, following the end.
    View->scrollToBottom();
}

void TrafficWindow::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (!Event->spontaneous()) {
        Rows->SetLive(false);
    }
}

// The first time it opens: no larger than the free area of the screen it opens on, and wholly
// inside it, by the rule that keeps the form on the screen.
void TrafficWindow::PlaceOnScreen() {
    QScreen* Screen = OpensNear != nullptr ? OpensNear->screen() : screen();
    if (Screen == nullptr) {
        return;
    }
    const QRect Available = Screen->availableGeometry();
    const QMargins Frame = screen::FrameMargins(*this);
    const QSize Room = Available.marginsRemoved(Frame).size();
    const QSize Wanted = size().expandedTo(minimumSizeHint());
    setGeometry(screen::FitResizable(screen::CentredClient(Wanted, Frame, Available), Frame,
                                     minimumSizeHint().boundedTo(Room), Available));
}

}  // namespace traffic
