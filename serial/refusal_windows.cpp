// Windows' refusals of a COM port. Windows opens a port for one program at a time and says
// "access denied" to every other; a port that is not there is a name that does not exist. No
// group and no lock file has a part in it.

#include <QCoreApplication>

#include "serial/refusal.h"

namespace serial {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(serial::Refusal)
};

}  // namespace

QString ComPortInUseText(const QString& Port) {
    return Texts::tr("Access is denied: another program has %1 open").arg(Port);
}

QString NoSuchComPortText(const QString& Port) {
    return Texts::tr("%1 does not exist: plug the adapter in, or choose another port").arg(Port);
}

}  // namespace serial
