#pragma once

// The Port menu above the form: "Com1 is …" and "Com2 is …", each listing the machine's serial
// ports as they are when the menu opens, and "Other device…" for any path (a pseudo-terminal, a
// link), and "Network device…" for a gateway (tcp://HOST:PORT). Choosing maps the port number to
// the device; the form's Com1/Com2 buttons still choose which of the two the send step opens. The
// choice is kept for the next start. The menu bar's free right end says what Com1 and Com2 are
// ("Com1: FT232R USB UART (ttyUSB0) · Com2: /dev/ttyS1"): the status line has no room to spare, and
// the title is the form's caption. When a port cannot be opened, the reason takes the status line's
// place until it opens again.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "serial/port_list.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace ui {

class MainWindow;

// Asks a yes-or-no question; true for yes.
using QuestionPresenter =
    std::function<bool(QWidget* Parent, const QString& Title, const QString& Text)>;
bool AskInMessageBox(QWidget* Parent, const QString& Title, const QString& Text);

// Asks for a device path for `Port`, starting from `Current`; empty when the operator cancels.
using DeviceAsker = std::function<QString(QWidget* Parent, int Port, const QString& Current)>;
QString AskForDeviceInDialog(QWidget* Parent, int Port, const QString& Current);
// The same for a network gateway: its host and port, given back as tcp://HOST:PORT.
QString AskForNetworkDeviceInDialog(QWidget* Parent, int Port, const QString& Current);

class PortMenu : public QObject {
    Q_OBJECT

public:
    using PortSource = std::function<QList<serial::PortEntry>()>;

    PortMenu(QWidget* Window, MainWindow* Form);

    QMenu* Menu() const { return Top; }
    QMenu* Submenu(int Port) const { return Port == 1 ? Com1Menu : Com2Menu; }
    // For the status bar: why the port could not be opened, shown instead of `StatusLine` from
    // ShowRefusal() until the port opens again.
    QLabel* RefusalLabel() const { return Refusal; }
    // For the menu bar's corner: what Com1 and Com2 are, shortened to `MaximumWidth` where it
    // would push the menus aside; in full as its tooltip.
    QWidget* MappingLabel() const;
    void SetMappingWidth(int MaximumWidth);
    QString MappingText() const;
    void ShowRefusalsInsteadOf(QWidget* StatusLine);
    void ShowRefusal(const QString& Text);
    void HideRefusal();

    // Tests give their own ports, questions and paths.
    void SetPortSource(PortSource Source) { Ports = std::move(Source); }
    void SetQuestionPresenter(QuestionPresenter Presenter) { Ask = std::move(Presenter); }
    void SetDeviceAsker(DeviceAsker Asker) { AskDevice = std::move(Asker); }
    void SetNetworkDeviceAsker(DeviceAsker Asker) { AskNetworkDevice = std::move(Asker); }

    // At start: Com1 and Com2 as kept, except a port the command line mapped for this run; with
    // nothing kept for Com1, the offer of the one USB adapter there is, once the form has been
    // painted.
    void Restore(bool Com1Given, bool Com2Given);
    // Maps the port to `Name` and keeps the choice.
    void Choose(int Port, const QString& Name);
    // "Com1: FT232R USB UART (ttyUSB0)", "Com2: /dev/ttyS1".
    QString Title(int Port) const;
    // Reads the machine's ports anew and rebuilds both lists.
    void Refresh();
    void OfferAdapter();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SettleOnceShown();
    void OfferAmongEntries();
    // Both lists and the corner, from the entries as last read.
    void ShowEntries();
    void Rebuild(int Port);
    void ChooseOther(int Port, const DeviceAsker& Asker);
    void ShowMapping();
    QString Described(int Port) const;
    const serial::PortEntry* MappedEntry(int Port) const;

    QWidget* Window;
    MainWindow* Form;
    QMenu* Top;
    QMenu* Com1Menu;
    QMenu* Com2Menu;
    QLabel* Refusal;
    class MappingWidget* Mapping;
    QWidget* Hidden = nullptr;
    PortSource Ports = serial::MachinePorts;
    QuestionPresenter Ask = AskInMessageBox;
    DeviceAsker AskDevice = AskForDeviceInDialog;
    DeviceAsker AskNetworkDevice = AskForNetworkDeviceInDialog;
    QList<serial::PortEntry> Entries;  // as last read
    bool Painted = false;
    bool OfferWhenShown = false;
};

}  // namespace ui
