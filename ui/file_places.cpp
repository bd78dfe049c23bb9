/*
 * Remembers one folder for each kind of file in the application settings and makes up the names
 * that save dialogs offer. KeepFolder writes the setting that StartFolder later reads, both under
 * the key from FolderKey. KindName's word goes into that key as well as into the suggested name,
 * so changing a word also abandons the folder kept under the old one.
 */
#include "ui/file_places.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "ui/file_dialogs.h"

namespace ui {
namespace {

QString KindName(PathPurpose Purpose) {
    switch (Purpose) {
        case PathPurpose::SaveLog:
            return QStringLiteral("log");
        case PathPurpose::Record:
            return QStringLiteral("readings");
        case PathPurpose::ExportImage:
            return QStringLiteral("chart");
        case PathPurpose::SaveTraffic:
            return QStringLiteral("traffic");
        case PathPurpose::SaveReport:
            return QStringLiteral("report");
    }
    return {};
}

QString FolderKey(PathPurpose Purpose) {
    return QStringLiteral("Files/%1Folder").arg(KindName(Purpose));
}

QSettings Settings() {
    return QSettings(QStringLiteral("ardelvane"), QStringLiteral("ardelvane"));
}

}  // namespace

QString FileExtension(PathPurpose Purpose) {
    switch (Purpose) {
        case PathPurpose::SaveLog:
        case PathPurpose::SaveTraffic:
            return QStringLiteral("txt");
        case PathPurpose::Record:
            return QStringLiteral("csv");
        case PathPurpose::ExportImage:
            return QStringLiteral("png");
        case PathPurpose::SaveReport:
            return QStringLiteral("pdf");
    }
    return {};
}

QString SuggestedFileName(PathPurpose Purpose, const QDate& Day) {
    return QStringLiteral("ardelvane-%1-%2.%3")
        .arg(KindName(Purpose), Day.toString(Qt::ISODate), FileExtension(Purpose));
}

QString StartFolder(PathPurpose Purpose) {
    const QString Kept = Settings().value(FolderKey(Purpose)).toString();
    // The kept folder may have been deleted or unmounted since; the setting stays, so it counts
    // again once the folder is back.
    if (!Kept.isEmpty() && QFileInfo(Kept).isDir()) {
        return Kept;
    }
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

void KeepFolder(PathPurpose Purpose, const QString& ChosenPath) {
    if (!ChosenPath.isEmpty()) {
        // absolutePath() drops the file name: "/data/run.csv" keeps "/data".
        Settings().setValue(FolderKey(Purpose), QFileInfo(ChosenPath).absolutePath());
    }
}

QString WithExtension(const QString& Path, const QString& Extension) {
    // Only the file name counts: "/a.b/run" with "csv" becomes "/a.b/run.csv", while "run.txt"
    // stays as it is. An empty path stays empty rather than becoming ".csv".
    if (Path.isEmpty() || !QFileInfo(Path).suffix().isEmpty()) {
        return Path;
    }
    return Path + QLatin1Char('.') + Extension;
}

}  // namespace ui
