#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "link/poller.h"
#include "logging/categories.h"
#include "logview/log_view.h"
#include "modbus/slave_address.h"
#include "serial/network_device.h"
#include "serial/serial_port.h"
#include "ui/changing_label.h"
#include "ui/control_layout.h"
#include "ui/fonts.h"
#include "ui/frame_coalescer.h"
#include "ui/named_label_accessible.h"

// The icons live in this static library; without this call a program that links it would not
// find them.
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace ui {
namespace {

const QString WindowCaption = QStringLiteral("Ardelvane");
const QString TimerStartCaption = QStringLiteral("定时器启动");
const QString TimerStopCaption = QStringLiteral("定时器停止");

constexpr int PollingIntervalMs = 500;

// Colours are written as RGB values with red in the low byte: 255 is red.
constexpr unsigned ActiveFlagColor = 255;

QColor ColorFromRgbValue(unsigned Value) {
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

// A box's sheet for a colour is the same for every reply until the window's font changes; it is
// written once, not four times an exchange.
QString BoxSheet(const QFont& Font, const QColor& Color) {
    static QFont WrittenFor;
    static QHash<QRgb, QString> Sheets;
    if (Font != WrittenFor) {
        WrittenFor = Font;
        Sheets.clear();
    }
    auto Found = Sheets.constFind(Color.rgb());
    if (Found == Sheets.constEnd()) {
        Found = Sheets.insert(
            Color.rgb(),
            QStringLiteral("QLineEdit { color: %1; font-family: \"%2\"; font-size: %3pt; }")
                .arg(Color.name(), Font.family(), QString::number(Font.pointSizeF())));
    }
    return *Found;
}

// Halfway to the box's ground: faded, and a red flag still a red one.
QColor Faded(const QColor& Color, const QColor& Ground) {
    return QColor((Color.red() + Ground.red()) / 2, (Color.green() + Ground.green()) / 2,
                  (Color.blue() + Ground.blue()) / 2);
}

// An active flag is red under any theme. A style sheet's colour wins over the palette when a box
// is painted, and the box's own sheet wins over any the application or the window has, so the
// red goes into the box's own sheet; Qt copies it into the box's palette, where it can be read
// back. An inactive flag drops that sheet and is written like every other text box, in the
// theme's text colour: black on the default light palette.
// When a box's sheet changes, Qt 6.4 puts back the font the box had of its own before, and a box
// that had none is left with the application's default font rather than the window's; a later
// change of the application's sheet does the same. So the window's font goes into the sheet, and
// onto the box as its own.
void SetBoxSheet(QLineEdit* Box, const QString& Sheet) {
    if (Box->styleSheet() == Sheet) {  // every reply would repolish the box otherwise
        return;
    }
    Box->setStyleSheet(Sheet);
    Box->setFont(Box->parentWidget()->font());
    Box->ensurePolished();
}

// A box with a sheet of its own takes no part in the palette's propagation: when the theme
// changes while a flag is active, the box would keep the old theme's ground until it went
// inactive. Its sheet is applied anew on the new palette.
void RefreshFlagColor(QLineEdit* Box) {
    const QString Sheet = Box->styleSheet();
    if (Sheet.isEmpty()) {
        return;
    }
    Box->setStyleSheet(QString());
    Box->setStyleSheet(Sheet);
    Box->setFont(Box->parentWidget()->font());
}

// A reply that says what the box already shows leaves the box alone: setting the same text again
// would lay it out anew and take away a selection the operator is about to copy.
void ShowText(QLineEdit* Box, const QString& Text) {
    if (Box->text() != Text) {
        Box->setText(Text);
    }
}

// A counter goes up by one, and its label shows the new count in plain digits.
void CountUp(QLabel* Counter, qint64& Count) {
    ChangingLabel::Show(Counter, QString::number(++Count));
    LabelTextChanged(Counter);
}

// The address check accepts the locale's decimal separator besides '.'; only a one-character
// ASCII separator can stand in a number.
char LocaleDecimalSeparator() {
    const QString Point = QLocale().decimalPoint();
    return Point.size() == 1 && Point.front().unicode() < 0x80 ? Point.front().toLatin1() : '.';
}

void ReportToStandardError(const QString& Text) {
    qCWarning(logging::Diagnostics).noquote() << Text;
}

}  // namespace

MainWindow::MainWindow(QWidget* Parent)
    : QWidget(Parent), Link(new exchange::Poller(this)), Messages(new MessageDoor(this, this)) {
    setWindowTitle(WindowCaption);
    InitIconResources();
    QIcon Icon;
    for (int Size : {16, 32, 48}) {
        Icon.addFile(QStringLiteral(":/icons/ardelvane-%1.png").arg(Size), QSize(Size, Size));
    }
    setWindowIcon(Icon);
    setFont(WindowFont());

    CreateControls();
    const int Dpi = logicalDpiX();
    ApplyControlLayout(this, Dpi);
    setGeometry(TwipsToPixels(QRect(WindowLeft, WindowTop, WindowWidth, WindowHeight), Dpi));
    SetTabOrder();
    Text1->setFocus();

    EndProgram = [] { QCoreApplication::exit(0); };
    SetMessageDoor(Messages);
}

void MainWindow::SetMessageDoor(MessageDoor* Door) {
    if (Messages != nullptr) {
        disconnect(Messages, &MessageDoor::Closed, this, nullptr);
    }
    Messages = Door;
    // The ticks that fell due while a box was open were dropped, but the next one may be due at
    // once: with a bad address the operator would close one box into the next and never reach
    // the stop button. A whole interval from the close gives them time to act.
    connect(Messages, &MessageDoor::Closed, this, [this] {
        if (Timer1->isActive()) {
            Timer1->start();
        }
    });
}

MainWindow::~MainWindow() {
    ReleasePort();
}

void MainWindow::CreateControls() {
    const auto Named = [](auto* Control, const char* Name) {
        Control->setObjectName(QString::fromLatin1(Name));
        return Control;
    };
    const auto NewLabel = [&](const char* Name, const QString& Caption,
                              Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop) {
        auto* Label = Named(new QLabel(Caption, this), Name);
        Label->setAlignment(Alignment);
        return Label;
    };
    const auto NewBox = [&](const char* Name) { return Named(new QLineEdit(this), Name); };
    const Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

    Frame1 = Named(new QGroupBox(QStringLiteral("ComSelect"), this), "Frame1");
    Option1 = Named(new QRadioButton(QStringLiteral("Com1"), Frame1), "Option1");
    Option2 = Named(new QRadioButton(QStringLiteral("Com2"), Frame1), "Option2");
    Option1->setChecked(true);
    Frame2 = Named(new QGroupBox(QStringLiteral("bpsSelect"), this), "Frame2");
    Option3 = Named(new QRadioButton(QStringLiteral("4800"), Frame2), "Option3");
    Option4 = Named(new QRadioButton(QStringLiteral("9600"), Frame2), "Option4");
    Option3->setChecked(true);
    Check1 = Named(new QCheckBox(QStringLiteral("发送前清空接收区"), this), "Check1");

    Label1 = NewLabel("Label1", QStringLiteral("Address"));
    Text2 = NewBox("Text2");
    Text2->setText(QStringLiteral("1"));
    // The counters change at every exchange, mostly in their last digit.
    auto* TicksShown = Named(new ChangingLabel(QStringLiteral("0"), this), "Label2");
    auto* RepliesShown = Named(new ChangingLabel(QStringLiteral("0"), this), "Label3");
    for (ChangingLabel* Counter : {TicksShown, RepliesShown}) {
        Counter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Counter->FillBehindWhenPlain();
    }
    Label2 = TicksShown;
    Label3 = RepliesShown;
    Label5 = NewLabel("Label5", QStringLiteral("接收数据："));

    Text1 = Named(new logview::LogView(this), "Text1");
    // The send step's new line waits for the reply's text, for a frame at most, so that an
    // exchange reaches the screen in one repaint.
    auto* Frames = new FrameCoalescer(this);
    connect(this, &MainWindow::RequestWritten, Frames, &FrameCoalescer::Hold);
    connect(this, &MainWindow::InputRead, Frames, &FrameCoalescer::Release);

    Label8 = NewLabel("Label8", QStringLiteral("A相"), Right);
    TextA = NewBox("TextA");
    Label9 = NewLabel("Label9", QStringLiteral("B相"), Right);
    TextB = NewBox("TextB");
    Label10 = NewLabel("Label10", QStringLiteral("C相"), Right);
    TextC = NewBox("TextC");
    Label11 = NewLabel("Label11", QStringLiteral("Max"), Right);
    TextMax = NewBox("TextMax");
    Label12 = NewLabel("Label12", QStringLiteral("跳闸"), Right);
    TextTZ = NewBox("TextTZ");
    Label13 = NewLabel("Label13", QStringLiteral("故障"), Right);
    TextGZ = NewBox("TextGZ");
    Label14 = NewLabel("Label14", QStringLiteral("超温"), Right);
    TextCW = NewBox("TextCW");
    Label15 = NewLabel("Label15", QStringLiteral("风机"), Right);
    TextFJ = NewBox("TextFJ");

    // A screen reader names each box by the caption beside it. The counters and the log have no
    // caption of their own: they are named in new texts, and the counters still tell their counts.
    for (const auto& [Caption, Box] : {std::pair<QLabel*, QWidget*>{Label1, Text2},
                                       {Label5, Text1},
                                       {Label8, TextA},
                                       {Label9, TextB},
                                       {Label10, TextC},
                                       {Label11, TextMax},
                                       {Label12, TextTZ},
                                       {Label13, TextGZ},
                                       {Label14, TextCW},
                                       {Label15, TextFJ}}) {
        Caption->setBuddy(Box);
    }
    NameLabel(Label2, tr("Timer ticks"));
    NameLabel(Label3, tr("Replies received"));
    Text1->setAccessibleName(tr("Receive log"));
    // A line that babbles for hours would grow the window without end; the log keeps its newest
    // lines, and says once that older ones go.
    connect(Text1, &logview::LogView::OldestDropped, this, [this] {
        if (!Text1->toolTip().isEmpty()) {
            return;
        }
        const logview::LogLimits& Limits = Text1->Lines().Limits();
        const QString Said =
            tr("The receive log keeps its newest %L1 lines and %L2 MiB of bytes read; older "
               "lines are dropped from now on (File → Save log… keeps what is shown)")
                .arg(qulonglong(Limits.MaxLines))
                .arg(qulonglong(Limits.MaxBytes >> 20));
        Text1->setToolTip(Said);
        ReportToStandardError(Said);
    });

    Command3 = Named(new QPushButton(QStringLiteral("命令发送"), this), "Command3");
    Command2 = Named(new QPushButton(TimerStartCaption, this), "Command2");
    Command1 = Named(new QPushButton(QStringLiteral("程序结束"), this), "Command1");

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(PollingIntervalMs);
    MSComm1 = Link->Port();
    // A gateway that does not answer would otherwise hold the window for the connect timeout.
    Link->SetConnectInBackground(true);
    RetryClock.start();
    // Taken up from the event loop: the port tells it from within its socket's report, and
    // whoever shows the attempt hears of its end first.
    connect(MSComm1, &serial::SerialPort::ConnectEnded, this, &MainWindow::ConnectionEnded,
            Qt::QueuedConnection);

    connect(Command3, &QPushButton::clicked, this, &MainWindow::Command3Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2Click);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1Click);
    connect(Text2, &QLineEdit::textChanged, this, &MainWindow::Text2Change);
    for (QRadioButton* Option : {Option1, Option2, Option3, Option4}) {
        connect(Option, &QRadioButton::toggled, this, [this](bool Selected) {
            if (Selected) {
                StartAfresh();
            }
        });
    }
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Ticked);
    connect(Link, &exchange::Poller::ReceiveEvent, this, &MainWindow::MSComm1OnComm);
    connect(Link, &exchange::Poller::ReplyBehindEcho, this, &MainWindow::ShowReply);
}

void MainWindow::SetTabOrder() {
    const QList<QWidget*> Order = {Text1,   Command3, Command1, TextA,   TextB,  TextC,
                                   TextMax, TextTZ,   TextGZ,   TextCW,  TextFJ, Command2,
                                   Option1, Option2,  Option3,  Option4, Text2,  Check1};
    for (qsizetype Index = 1; Index < Order.size(); ++Index) {
        setTabOrder(Order[Index - 1], Order[Index]);
    }
}

modbus::AddressCheck MainWindow::Address() const {
    return modbus::CheckAddressText(Text2->text().toStdString(), LocaleDecimalSeparator());
}

void MainWindow::SetAddress(int Address) {
    Text2->setText(QString::number(Address));
}

int MainWindow::PortNumber() const {
    return Option1->isChecked() ? 1 : 2;
}

void MainWindow::SetPortNumber(int Port) {
    (Port == 1 ? Option1 : Option2)->setChecked(true);
}

int MainWindow::Baud() const {
    return Option3->isChecked() ? 4800 : 9600;
}

bool MainWindow::SetBaud(int Baud) {
    if (Baud != 4800 && Baud != 9600) {
        return false;
    }
    (Baud == 4800 ? Option3 : Option4)->setChecked(true);
    return true;
}

serial::PortMap& MainWindow::Ports() const {
    return MSComm1->Ports();
}

QString MainWindow::LogText() const {
    return Text1->toPlainText();
}

void MainWindow::SendStatusRequest() {
    if (AwaitingConnection) {
        return;  // the send step under way ends first
    }
    if (Check1->isChecked()) {
        Text1->clear();
    } else {
        Text1->StartLine();
    }
    OpenAndSend();
}

void MainWindow::OpenAndSend() {
    const modbus::AddressCheck Address = this->Address();
    const exchange::PollResult Polled =
        Link->Poll(PortNumber(), serial::LineSettings{.Baud = Baud()}, Address);
    if (Polled == exchange::PollResult::Connecting) {
        AwaitingConnection = true;
        ConnectingInTick = InTick;
        return;
    }
    if (Polled == exchange::PollResult::NotOpened) {
        ReportToStandardError(MSComm1->OpenFailureText());
        if (KeepPolling && InTick) {
            if (serial::IsNetworkDevice(MSComm1->Device())) {
                GatewayRetry.Failed(RetryClock.elapsed());
            }
            Link->ReportNotOpened(
                Address.Result == modbus::AddressCheck::Verdict::Valid ? Address.Address : 0);
            return;
        }
        // Otherwise a pulled adapter would greet the technician with this box every 500 ms. With
        // keep-polling on, ticks show no box: the box of a press says that someone is there, and
        // the polling left running goes on.
        if (!KeepPolling) {
            StopPolling();
        }
        ShowMessage(QStringLiteral("发现硬件故障，请检查对应的串口存在！"));
        return;
    }

    GatewayRetry.Reset();

    if (Polled == exchange::PollResult::AddressNotValid) {
        ShowMessage(QStringLiteral("the Address is not a number in(1~255)"));
        return;
    }
    if (Polled == exchange::PollResult::Refused) {
        ReportToStandardError(QStringLiteral("COM%1: the request could not be written to %2: %3")
                                  .arg(MSComm1->CommPort())
                                  .arg(MSComm1->Device(), MSComm1->OutputError()));
        return;
    }
    emit RequestWritten(Address.Address);
}

void MainWindow::ConnectionEnded() {
    if (!AwaitingConnection) {
        return;
    }
    AwaitingConnection = false;
    const bool WasInTick = InTick;
    InTick = ConnectingInTick;
    OpenAndSend();
    InTick = WasInTick;
}

void MainWindow::CancelConnecting() {
    if (!AwaitingConnection) {
        return;
    }
    AwaitingConnection = false;
    Link->CancelConnecting();
}

void MainWindow::Command3Click() {
    SendStatusRequest();
}

void MainWindow::Command2Click() {
    if (!PollingOn) {
        StartPolling();
    } else {
        StopPolling();
    }
}

void MainWindow::StartPolling() {
    if (PollingOn) {
        return;
    }
    PollingOn = true;
    Command2->setText(TimerStopCaption);
    Timer1->start();
    emit PollingChanged(true);
}

void MainWindow::StopPolling() {
    PollingOn = false;
    Command2->setText(TimerStartCaption);
    Timer1->stop();
    emit PollingChanged(false);
    CancelConnecting();
    GatewayRetry.Reset();
}

void MainWindow::Timer1Timer() {
    // A tick that falls due while any message is open, or waits to open, is dropped: queued, it
    // would fire a burst of requests (and perhaps boxes) the moment the operator clicks OK, and
    // a send under an open box could meet another box inside it.
    // Left alone, with keep-polling on, nobody may be there to click OK: ticks go on under
    // every box, and the door keeps them to one box at a time (a box a tick asks for waits).
    if (!KeepPolling && (Messages->IsOpen() || Messages->HasWaiting())) {
        return;
    }
    // So are the ticks while a gateway's connection is being made, and while a gateway that did
    // not answer is left alone: each attempt is one row, not one per tick.
    if (AwaitingConnection || !GatewayRetry.Due(RetryClock.elapsed())) {
        return;
    }
    InTick = true;
    SendStatusRequest();
    InTick = false;
    CountUp(Label2, Ticks);
}

void MainWindow::StartAfresh() {
    Link->StartAfresh();
    emit StartedAfresh();
}

void MainWindow::Text2Change() {
    const modbus::AddressCheck Address = this->Address();
    switch (Address.Result) {
        case modbus::AddressCheck::Verdict::Valid:
            if (LastAddress != Address.Address) {
                LastAddress = Address.Address;
                StartAfresh();
            }
            return;
        case modbus::AddressCheck::Verdict::NotANumber:
            ShowMessage(QStringLiteral("输入的不是数据请检查"));
            break;
        case modbus::AddressCheck::Verdict::OutOfRange:
            ShowMessage(QStringLiteral("输入数据不在范围（1~255）内请检查"));
            break;
    }
    Text2->setSelection(0, 3);
    Text2->setFocus();
}

// The poller raises the receive event only for received data, with what the event read; other
// events of the port are the exchange's business.
void MainWindow::MSComm1OnComm(const exchange::ReceivedRead& Read) {
    ShowRead(Read);
}

void MainWindow::ShowReceivedBytes(const QByteArray& Input, qsizetype Echo) {
    ShowRead(exchange::ReadOf(Input, Echo));
}

void MainWindow::ShowRead(const exchange::ReceivedRead& Read) {
    CountUp(Label3, Replies);
    Text1->AppendBytes({reinterpret_cast<const std::uint8_t*>(Read.Bytes.constData()),
                        static_cast<std::size_t>(Read.Bytes.size())});
    if (Read.Reply) {
        ShowReply(*Read.Reply);
    }
    emit InputRead(Read.Bytes);
}

void MainWindow::ShowReply(const modbus::StatusReply& Reply) {
    const std::string Separator = QLocale().decimalPoint().toStdString();
    ShowText(TextA, Readings[0].Of(Reply.PhaseA, Separator));
    ShowText(TextB, Readings[1].Of(Reply.PhaseB, Separator));
    ShowText(TextC, Readings[2].Of(Reply.PhaseC, Separator));
    ShowText(TextMax, Readings[3].Of(Reply.MaxReading, Separator));
    ShowFlag(TextTZ, Reply.Trip, QStringLiteral("跳闸"), QStringLiteral("不跳闸"));
    ShowFlag(TextGZ, Reply.Fault, QStringLiteral("故障"), QStringLiteral("不故障"));
    ShowFlag(TextCW, Reply.OverTemp, QStringLiteral("超温"), QStringLiteral("不超温"));
    ShowFlag(TextFJ, Reply.FanRunning, QStringLiteral("启动"), QStringLiteral("未启动"));
}

void MainWindow::ShowFlag(QLineEdit* Box, bool Active, const QString& ActiveText,
                          const QString& RestText) {
    // Four flags an exchange that seldom change: a box is painted again only when its flag does.
    if (ActiveFlags.contains(Box) != Active) {
        if (Active) {
            ActiveFlags.insert(Box);
        } else {
            ActiveFlags.remove(Box);
        }
        PaintBox(Box);
    }
    ShowText(Box, Active ? ActiveText : RestText);
}

void MainWindow::PaintBox(QLineEdit* Box) {
    const bool Active = ActiveFlags.contains(Box);
    const QColor Red = ColorFromRgbValue(ActiveFlagColor);
    if (StaleWhy.isEmpty()) {
        SetBoxSheet(Box, Active ? BoxSheet(font(), Red) : QString());
    } else {
        const QColor Live = Active ? Red : palette().color(QPalette::Text);
        SetBoxSheet(Box, BoxSheet(font(), Faded(Live, palette().color(QPalette::Base))));
    }
}

void MainWindow::MarkReadingsStale(const QString& Why) {
    if (Why == StaleWhy) {
        return;
    }
    const bool WasStale = !StaleWhy.isEmpty();
    StaleWhy = Why;
    for (QLineEdit* Box : {TextA, TextB, TextC, TextMax, TextTZ, TextGZ, TextCW, TextFJ}) {
        Box->setToolTip(Why);
        if (WasStale != !Why.isEmpty()) {
            PaintBox(Box);
        }
    }
}

void MainWindow::ShowMessage(const QString& Text) {
    Messages->Show(WindowCaption, Text);
}

// An exchange in flight is cut short, not waited for: the exit button ends the program at once.
void MainWindow::ReleasePort() {
    Timer1->stop();
    CancelConnecting();
    Link->Release();
}

void MainWindow::Quit() {
    Command1Click();
}

void MainWindow::Command1Click() {
    if (QuitCheck) {
        // No tick under the question: a request would go out under a modal box, and a box of
        // the form's could open over it. Polling goes on when the answer is no.
        const bool Ticking = Timer1->isActive();
        Timer1->stop();
        if (!QuitCheck()) {
            if (Ticking) {
                Timer1->start();
            }
            return;
        }
    }
    ReleasePort();
    hide();
    EndProgram();
}

void MainWindow::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange) {
        // Afterwards: a new application style sheet changes the palette in the middle of
        // polishing every widget anew, the flags included.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (QLineEdit* Flag : {TextTZ, TextGZ, TextCW, TextFJ}) {
                    RefreshFlagColor(Flag);
                }
                if (!StaleWhy.isEmpty()) {  // faded towards the new ground
                    for (QLineEdit* Box :
                         {TextA, TextB, TextC, TextMax, TextTZ, TextGZ, TextCW, TextFJ}) {
                        PaintBox(Box);
                    }
                }
            },
            Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* Event) {
    ReleasePort();
    Event->accept();
}

}  // namespace ui
