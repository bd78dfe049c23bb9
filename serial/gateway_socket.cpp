#include "serial/gateway_socket.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace serial {

std::unique_ptr<GatewaySocket> NewGatewaySocket(GatewaySocket::Events Told, QString& Why) {
    // Once loaded, the plugin stays for the life of the program: its sockets' code lives in it.
    static GatewaySocketFactory* Loaded = nullptr;
    if (Loaded == nullptr) {
        // Where the build puts it, relative to the program's folder (cmake/Plugins.cmake).
        const QString Path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/" ARDELVANE_GATEWAY_PLUGIN));
        QPluginLoader Plugin(Path);
        Loaded = qobject_cast<GatewaySocketFactory*>(Plugin.instance());
        if (Loaded == nullptr) {
            Why = QStringLiteral("network gateways cannot be reached without %1: %2")
                      .arg(QDir::toNativeSeparators(Path), Plugin.errorString());
            return nullptr;
        }
    }
    return Loaded->NewSocket(std::move(Told));
}

}  // namespace serial
