#include "ui/chart_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

#include "chart/trend_view.h"

namespace ui {

chart::TrendViewFactory* TrendViews(QString& Why) {
    // Once loaded, the plugin stays for the life of the program: its windows and their classes
    // live in it.
    static chart::TrendViewFactory* Loaded = nullptr;
    if (Loaded == nullptr) {
        // Where the build puts it, relative to the program's folder (chart/CMakeLists.txt).
        const QString Path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/" ARDELVANE_CHART_PLUGIN));
        QPluginLoader Plugin(Path);
        Loaded = qobject_cast<chart::TrendViewFactory*>(Plugin.instance());
        if (Loaded == nullptr) {
            Why =
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Path), Plugin.errorString());
        }
    }
    return Loaded;
}

}  // namespace ui
