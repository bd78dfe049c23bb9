#include "tests/support/form_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "link/poller.h"
#include "logview/log_view.h"
#include "ui/main_window.h"

namespace support {
namespace {

template <typename Control>
void Find(const ui::MainWindow& Form, Control*& Found, const char* Name) {
    Found = Form.findChild<Control*>(QString::fromLatin1(Name));  // the options sit in frames
    if (Found == nullptr) {
        qFatal("the form has no %s", Name);
    }
}

}  // namespace

FormControls::FormControls(const ui::MainWindow& Form) {
#define ARDELVANE_FIND(Name) Find(Form, Name, #Name)
    ARDELVANE_FIND(Frame1);
    ARDELVANE_FIND(Option1);
    ARDELVANE_FIND(Option2);
    ARDELVANE_FIND(Frame2);
    ARDELVANE_FIND(Option3);
    ARDELVANE_FIND(Option4);
    ARDELVANE_FIND(Check1);
    ARDELVANE_FIND(Label1);
    ARDELVANE_FIND(Text2);
    ARDELVANE_FIND(Label2);
    ARDELVANE_FIND(Label3);
    ARDELVANE_FIND(Label5);
    ARDELVANE_FIND(Text1);
    ARDELVANE_FIND(Label8);
    ARDELVANE_FIND(TextA);
    ARDELVANE_FIND(Label9);
    ARDELVANE_FIND(TextB);
    ARDELVANE_FIND(Label10);
    ARDELVANE_FIND(TextC);
    ARDELVANE_FIND(Label11);
    ARDELVANE_FIND(TextMax);
    ARDELVANE_FIND(Label12);
    ARDELVANE_FIND(TextTZ);
    ARDELVANE_FIND(Label13);
    ARDELVANE_FIND(TextGZ);
    ARDELVANE_FIND(Label14);
    ARDELVANE_FIND(TextCW);
    ARDELVANE_FIND(Label15);
    ARDELVANE_FIND(TextFJ);
    ARDELVANE_FIND(Command3);
    ARDELVANE_FIND(Command2);
    ARDELVANE_FIND(Command1);
    ARDELVANE_FIND(Timer1);
#undef ARDELVANE_FIND
    MSComm1 = Form.Exchange()->Port();
}

}  // namespace support
