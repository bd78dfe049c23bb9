#include "traffic/traffic_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "traffic/traffic_log.h"
#include "traffic/traffic_model.h"
#include "ui/accessible_role.h"
#include "ui/screen_fit.h"

namespace traffic {
namespace {

// The table takes in the store's changes once a second: Qt's table repaints every row on screen
// whenever their number changes, and two exchanges a second would repaint it twice.
constexpr int RefreshMs = 1000;

// A cell is one line of plain text, clipped at its edge: no icon, no check box, no eliding, so
// that a screenful of rows costs one text run a cell and not the style's layout of each.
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
        const auto Which = static_cast<Column>(Index.column());
        const bool Number = Which == Column::Length || Which == Column::SinceRequest ||
                            Which == Column::Response;
        Painter->setPen(Option.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->setFont(Option.font);
        const int Margin = Option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 2;
        Painter->drawText(Option.rect.adjusted(Margin, 0, -Margin, 0),
                          int(Qt::AlignVCenter | (Number ? Qt::AlignRight : Qt::AlignLeft)) |
                              Qt::TextSingleLine,
                          Text);
    }
};

// Qt's table lays out and repaints every row on screen whenever the number of rows changes.
// Rows of one height need no layout: here rows added at the end repaint only where they are,
// and following the end scrolls what is drawn already; a removal still repaints the whole.
class TrafficTable : public QTableView {
public:
    explicit TrafficTable(QWidget* Parent) : QTableView(Parent) {
        disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                   &TrafficTable::rowCountChanged);
        connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
                &TrafficTable::RowsCounted);
    }

private:
    void RowsCounted(int Before, int Now) {
        if (Now < Before) {
            rowCountChanged(Before, Now);
            return;
        }
        updateGeometries();
        const int Height = verticalHeader()->defaultSectionSize();
        viewport()->update(
            QRect(0, rowViewportPosition(Before), viewport()->width(), (Now - Before) * Height));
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
    ui::SetAccessibleRole(this, QAccessible::Window);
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
    const int Widths[ColumnCount] = {25, 14, 20, 48, 8, 28, 11, 20};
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
            Vertical->setValue(
                std::max(0, Vertical->value() - Removing * View->verticalHeader()->defaultSectionSize()));
        }
        Removing = 0;
    });
    connect(Rows, &QAbstractItemModel::modelReset, this, [this] { View->scrollToBottom(); });
    connect(Log, &TrafficLog::Appended, this, &TrafficWindow::UpdateCounts);
    connect(Log, &TrafficLog::Dropped, this, &TrafficWindow::UpdateCounts);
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
    // Not framed yet: a title bar and thin borders as the style would draw them.
    const int Border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int Title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QMargins Frame(Border, Title, Border, Border);
    const QSize Room(Available.width() - Frame.left() - Frame.right(),
                     Available.height() - Frame.top() - Frame.bottom());
    const QSize Client = size().boundedTo(Room).expandedTo(minimumSizeHint().boundedTo(Room));
    QRect Outer(QPoint(0, 0), Client.grownBy(Frame));
    Outer.moveCenter(Available.center());
    const QRect Fitted = ui::FitRect(Outer, Available);
    setGeometry(QRect(Fitted.topLeft() + QPoint(Frame.left(), Frame.top()), Client));
}

}  // namespace traffic
