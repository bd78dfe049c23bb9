#pragma once

// The form's controls as its tests drive them: found by their names, since the form keeps them
// to itself.

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace logview {
class LogView;
}

namespace serial {
class SerialPort;
}

namespace ui {
class MainWindow;
}

namespace support {

struct FormControls {
    FormControls() = default;
    // A control the form does not have by its name ends the test program: every test that
    // drove it would fail for it.
    explicit FormControls(const ui::MainWindow& Form);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    logview::LogView* Text1 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* TextA = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* TextB = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* TextC = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* TextMax = nullptr;
    QLabel* Label12 = nullptr;
    QLineEdit* TextTZ = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* TextGZ = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* TextCW = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* TextFJ = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;
    // The line the form polls on, as its exchange holds it.
    const serial::SerialPort* MSComm1 = nullptr;
};

inline FormControls Controls(const ui::MainWindow* Form) {
    return FormControls(*Form);
}

}  // namespace support
