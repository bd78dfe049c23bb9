#pragma once

// Words with numbered places ("Sent %1 · OK %2"), filled in as QString::arg() with several
// arguments fills them, from the words split once. The status line fills the same words after
// every exchange; arg() looks through the whole text for its places each time.

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>

namespace ui {

class FilledWords {
public:
    FilledWords() = default;
    // Places are numbered as arg() numbers them ("%1", "%L2", up to "%999"): the lowest-numbered
    // place takes the first value, the next the second, and so on; places beyond the values given
    // to Fill() stay as they are written.
    FilledWords(const QString& Words, qsizetype Values);

    // Exactly `Words.arg(Values...)`, for as many values as the words were split for.
    QString Fill(std::initializer_list<QStringView> Values) const;

private:
    struct Part {
        QString Literal;  // the words between places, or a place left as written
        int Value = -1;   // which value fills this place; -1 for a literal
    };
    QList<Part> Parts;
    qsizetype LiteralLength = 0;
};

}  // namespace ui
