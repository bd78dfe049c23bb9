#pragma once

// The status line's note while a gateway's connection is being made: "Connecting to
// tcp://10.0.0.5:4001 (2 s at most)" and a Cancel button that ends the attempt and the send step
// waiting for it. It stands in the status line's place until the attempt ends.

#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {

class MainWindow;

class ConnectNote : public QWidget {
    Q_OBJECT

public:
    // `StatusLine` is hidden while the note shows, and shown again after where it was shown.
    ConnectNote(MainWindow* Form, QWidget* StatusLine, QWidget* Parent = nullptr);

    QString Text() const;

private:
    void Started(const QString& Text);
    void Ended();

    QWidget* Hidden;
    QLabel* Words;
    QPushButton* Cancel;
    bool HidStatusLine = false;
};

}  // namespace ui
