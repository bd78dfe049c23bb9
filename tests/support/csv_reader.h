#pragma once

// A recording read back as a spreadsheet would read it: Python's csv module (strict RFC 4180
// quoting), run as a child process. Tests compare its rows, so that a quoting or line-end fault
// in our writer shows up as another program sees it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace support {

// Debian's own Python: the one on PATH may be another without the standard library's csv.
inline constexpr char Python3[] = "/usr/bin/python3";

// Every row of the file, or nothing (with the reason in `Error`) when the reader refuses it.
inline std::optional<QList<QStringList>> ReadCsv(const QString& Path, QString* Error = nullptr) {
    QProcess Python;
    Python.start(QString::fromLatin1(Python3),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  Path});
    if (!Python.waitForFinished(30000) || Python.exitCode() != 0) {
        if (Error) {
            *Error = QString::fromUtf8(Python.readAllStandardError());
        }
        return std::nullopt;
    }
    QList<QStringList> Rows;
    for (const QJsonValue& Row : QJsonDocument::fromJson(Python.readAllStandardOutput()).array()) {
        QStringList Fields;
        for (const QJsonValue& Field : Row.toArray()) {
            Fields << Field.toString();
        }
        Rows << Fields;
    }
    return Rows;
}

}  // namespace support
