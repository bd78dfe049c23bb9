/*
 * Splits a text with numbered places into literal and value parts once, so that each filling only
 * measures and copies. The constructor finds the places through PlaceAt, ranks their distinct
 * numbers and stores each rank as the index of a value. Fill then adds up the lengths, allocates
 * the text once and copies the parts in order, changing no member.
 */
#include "ui/filled_words.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// A place's number at Text[At] ('%'), and where the place ends; -1 when no place starts there.
// As arg() reads them: an optional 'L', then digits, at most 999.
int PlaceAt(QStringView Text, qsizetype At, qsizetype& End) {
    qsizetype Index = At + 1;
    if (Index < Text.size() && Text[Index] == u'L') {
        ++Index;
    }
    const auto IsDigit = [&Text](qsizetype Where) {
        return Where < Text.size() && Text[Where].unicode() >= u'0' &&
               Text[Where].unicode() <= u'9';
    };
    if (!IsDigit(Index)) {
        return -1;
    }
    int Number = 0;
    while (IsDigit(Index)) {
        Number = Number * 10 + (Text[Index].unicode() - u'0');
        ++Index;
        // Checked at each digit, so Number cannot overflow, and "%1000" is no place at all rather
        // than place 100 and a "0".
        if (Number > 999) {
            return -1;
        }
    }
    End = Index;
    return Number;
}

}  // namespace

FilledWords::FilledWords(const QString& Words, qsizetype Values) {
    struct Place {
        qsizetype Begin;
        qsizetype End;
        int Number;
    };
    std::vector<Place> Places;
    // arg() never reads a place in the very last character: a '%' there stays a '%'.
    for (qsizetype At = 0; At + 1 < Words.size(); ++At) {
        qsizetype End = 0;
        if (Words[At] == u'%') {
            if (const int Number = PlaceAt(Words, At, End); Number >= 0) {
                Places.push_back({At, End, Number});
                // The loop's ++At then lands on End, so "%1%2" gives both places.
                At = End - 1;
            }
        }
    }
    std::vector<int> Numbers;
    for (const Place& One : Places) {
        Numbers.push_back(One.Number);
    }
    std::sort(Numbers.begin(), Numbers.end());
    // Repeats must share one rank: "%7 %12 %7" leaves 7 and 12, so both %7 take value 0 and %12
    // takes value 1.
    Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
    if (static_cast<qsizetype>(Numbers.size()) > Values) {
        // With four values "%1 %2 %3 %4 %5 %6" keeps 1 to 4; %5 and %6 are then not found below
        // and go back in as literal text.
        Numbers.resize(static_cast<std::size_t>(Values));
    }

    qsizetype From = 0;
    const auto AddLiteral = [this](QString Text) {
        if (Text.isEmpty()) {
            return;
        }
        LiteralLength += Text.size();
        // A place left as written joins the words around it, so no two literal parts stand side by
        // side.
        if (!Parts.isEmpty() && Parts.back().Value < 0) {
            Parts.back().Literal += Text;
        } else {
            Parts.append(Part{std::move(Text), -1});
        }
    };
    for (const Place& One : Places) {
        AddLiteral(Words.mid(From, One.Begin - From));
        const auto Found = std::find(Numbers.begin(), Numbers.end(), One.Number);
        if (Found == Numbers.end()) {
            AddLiteral(Words.mid(One.Begin, One.End - One.Begin));
        } else {
            Parts.append(Part{QString(), static_cast<int>(Found - Numbers.begin())});
        }
        From = One.End;
    }
    AddLiteral(Words.mid(From));
}

QString FilledWords::Fill(std::initializer_list<QStringView> Values) const {
    const auto ValueOf = [&Values](const Part& One) {
        // A value not given fills its place with nothing.
        return One.Value < static_cast<int>(Values.size()) ? Values.begin()[One.Value]
                                                           : QStringView();
    };
    // Has to match what the last loop copies, to the character: that loop writes without checking
    // the room.
    qsizetype Length = LiteralLength;
    for (const Part& One : Parts) {
        if (One.Value >= 0) {
            Length += ValueOf(One).size();
        }
    }
    // Written in place: appending part by part would check the room at every part.
    QString Text(Length, Qt::Uninitialized);
    QChar* Into = Text.data();
    for (const Part& One : Parts) {
        const QStringView Piece = One.Value < 0 ? QStringView(One.Literal) : ValueOf(One);
        Into = std::copy(Piece.begin(), Piece.end(), Into);
    }
    return Text;
}

}  // namespace ui
