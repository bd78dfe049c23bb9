/*
 * Puts a note with a Cancel button in place of the status line from the port's ConnectStarted
 * signal until ConnectEnded, remembering in between whether the status line was on show.
 */
#include "ui/connect_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "link/poller.h"
#include "serial/serial_port.h"
#include "ui/main_window.h"

namespace ui {

ConnectNote::ConnectNote(MainWindow* Form, QWidget* StatusLine, QWidget* Parent)
    : QWidget(Parent),
      Hidden(StatusLine),
      Words(new QLabel(this)),
      Cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("ConnectNote"));
    Cancel->setObjectName(QStringLiteral("CancelConnecting"));
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Words, 1);
    Layout->addWidget(Cancel);
    // Without an explicit hide the note would appear together with its parent.
    hide();
    connect(Cancel, &QPushButton::clicked, Form, &MainWindow::CancelConnecting);
    connect(Form->Exchange()->Port(), &serial::SerialPort::ConnectStarted, this,
            &ConnectNote::Started);
    connect(Form->Exchange()->Port(), &serial::SerialPort::ConnectEnded, this, &ConnectNote::Ended);
}

QString ConnectNote::Text() const {
    return isVisibleTo(parentWidget()) ? Words->text() : QString();
}

void ConnectNote::Started(const QString& Text) {
    Words->setText(Text);
    Words->setToolTip(Text);
    // A second start while the note is up changes only the words: asking again would find the
    // status line already hidden, and Ended would not bring it back.
    if (Hidden != nullptr && !isVisibleTo(parentWidget())) {
        HidStatusLine = Hidden->isVisibleTo(parentWidget());
        Hidden->hide();
    }
    show();
}

void ConnectNote::Ended() {
    hide();
    if (HidStatusLine && Hidden != nullptr) {
        Hidden->show();
    }
    HidStatusLine = false;
}

}  // namespace ui
