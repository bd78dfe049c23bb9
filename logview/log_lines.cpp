/*
 * Keeps a log as a list of lines, each one a 64-bit word that either marks a run of raw bytes in
 * one shared buffer or is the index of a string. A byte line's text is put together from a table
 * whenever it is asked for. Appends go to the last line and start another when it is full, while
 * an edit turns the lines it touches into strings. LastLength and Characters are running totals
 * that every change has to keep right. Trimming takes two calls: one counts the oldest lines to
 * drop, the other drops them.
 */
#include "logview/log_lines.h"

#include <algorithm>
#include <array>
#include <utility>

#include "modbus/status_messages.h"

namespace logview {

namespace {

// The log text of bytes is the protocol library's, byte by byte; here it is only widened, once for
// each value: a line's text is written out on every paint and every append.
struct ByteTextTable {
    struct Entry {
        char16_t Characters[4] = {};  // at most "255 "
        std::uint8_t Length = 0;
    };
    std::array<Entry, 256> Entries;

    ByteTextTable() {
        for (unsigned Value = 0; Value < Entries.size(); ++Value) {
            const std::uint8_t One = static_cast<std::uint8_t>(Value);
            const std::string Narrow = modbus::FormatReplyLog({&One, 1});
            Entry& Text = Entries[Value];
            // Clipped to the array's four places, so the copy below cannot run past it.
            Text.Length =
                static_cast<std::uint8_t>(std::min(Narrow.size(), std::size(Text.Characters)));
            std::copy_n(Narrow.begin(), Text.Length, Text.Characters);
        }
    }
};

// Made before main() rather than at the first call: a function's own table is looked for behind a
// guard at every call, and every byte of every line painted asks for its text.
const ByteTextTable Table;

// The table is filled during static initialisation, so a static object in another file cannot
// count on it being ready in its constructor.
const ByteTextTable& ByteTexts() {
    return Table;
}

}  // namespace

// The view points into the table and stays good until the program ends; there is no terminator, so
// go by its size.
std::u16string_view ByteText(std::uint8_t Byte) {
    const ByteTextTable::Entry& Text = ByteTexts().Entries[Byte];
    return {Text.Characters, Text.Length};
}

std::size_t ByteTextLength(std::uint8_t Byte) {
    return ByteTexts().Entries[Byte].Length;
}

void AppendByteText(std::u16string& Text, std::uint8_t Byte) {
    Text += ByteText(Byte);
}

// One line is there from the start, because the appends take Lines.back() without asking.
LogLines::LogLines() {
    Lines.push_back(ByteLine(0, 0));
}

bool LogLines::IsByteLine(std::size_t Line) const {
    return !IsText(Lines[Line]);
}

// The last line's length is kept as it grows: the appends ask for it every time.
std::size_t LogLines::LineLength(std::size_t Line) const {
    return Line + 1 == Lines.size() ? LastLength : StoredLength(Line);
}

// Works from the stored line alone, without LastLength, so Replace can use it to set LastLength
// anew. For a byte line it walks every byte.
std::size_t LogLines::StoredLength(std::size_t Line) const {
    const std::uint64_t Word = Lines[Line];
    if (IsText(Word)) {
        return Texts[Start(Word)].size();
    }
    std::size_t Length = 0;
    const auto First = FirstByte(Word);
    std::for_each(First, First + static_cast<std::ptrdiff_t>(Count(Word)),
                  [&Length](std::uint8_t Byte) { Length += ByteTextLength(Byte); });
    return Length;
}

std::u16string LogLines::LineText(std::size_t Line) const {
    const std::uint64_t Word = Lines[Line];
    if (IsText(Word)) {
        return Texts[Start(Word)];
    }
    std::u16string Text(StoredLength(Line), u'\0');
    CopyLineText(Line, Text.data(), Text.size());
    return Text;
}

// Writes no terminator and may stop inside a value: with two values of four characters and Room 6,
// it copies four and then two. Once Room is used up the remaining bytes copy nothing.
std::size_t LogLines::CopyLineText(std::size_t Line, char16_t* Into, std::size_t Room) const {
    const std::uint64_t Word = Lines[Line];
    if (IsText(Word)) {
        const std::u16string& Text = Texts[Start(Word)];
        const std::size_t Copied = std::min(Room, Text.size());
        std::copy_n(Text.begin(), Copied, Into);
        return Copied;
    }
    std::size_t Copied = 0;
    ForEachByte(Line, [&](std::uint8_t Byte) {
        const std::u16string_view Text = ByteText(Byte);
        const std::size_t Some = std::min(Room - Copied, Text.size());
        std::copy_n(Text.begin(), Some, Into + Copied);
        Copied += Some;
    });
    return Copied;
}

// A freed slot is used again before Texts grows. Slots are not moved or erased one by one, since
// other lines hold their indexes.
std::uint64_t LogLines::NewTextLine(std::u16string Text) {
    std::uint64_t Index;
    if (FreeTexts.empty()) {
        Index = Texts.size();
        Texts.push_back(std::move(Text));
    } else {
        Index = FreeTexts.back();
        FreeTexts.pop_back();
        Texts[Index] = std::move(Text);
    }
    return Index | TextBit;
}

// Only a text slot is given back here; the bytes of a byte line stay in the buffer until
// DropOldest. Freeing a word twice would hand one slot to two lines.
void LogLines::FreeLine(std::uint64_t Word) {
    if (IsText(Word)) {
        Texts[Start(Word)] = std::u16string();
        FreeTexts.push_back(Start(Word));
    }
}

// A byte line becomes text for good here, with the same characters, so LastLength still holds. The
// reference lasts only until Texts grows.
std::u16string& LogLines::LastText() {
    std::uint64_t& Word = Lines.back();
    if (!IsText(Word)) {
        Word = NewTextLine(LineText(Lines.size() - 1));
    }
    return Texts[Start(Word)];
}

void LogLines::AppendToLastText(std::u16string_view Text) {
    // Without this, an empty piece, such as the one before a leading line break, would turn a byte
    // line into text.
    if (Text.empty()) {
        return;
    }
    LastText() += Text;
    LastLength += Text.size();
    Characters += Text.size();
}

void LogLines::AppendBytes(std::span<const std::uint8_t> NewBytes) {
    for (const std::uint8_t Byte : NewBytes) {
        const std::size_t Length = ByteTextLength(Byte);
        // An empty line takes the value whatever its length, so no blank line is left behind.
        if (LastLength > 0 && LastLength + Length > std::size_t(MaxLogLineLength)) {
            StartLine();
        }
        // Taken after StartLine, whose push_back may move the words.
        std::uint64_t& Word = Lines.back();
        if (IsText(Word)) {
            std::u16string Value;
            AppendByteText(Value, Byte);
            AppendToLastText(Value);
            continue;
        }
        if (Start(Word) + Count(Word) != BytesEnd()) {
            // The lines after this one were edited away; its bytes move to the end to grow there.
            const auto First = FirstByte(Word);
            // The bytes are copied out first, as a vector cannot insert a range of itself. The
            // word is set before the insert, while BytesEnd() is still where the copy will begin:
            // a run at 40 of 10 bytes, with the end at 60, becomes 60 and 10.
            const std::vector<std::uint8_t> Kept(First,
                                                 First + static_cast<std::ptrdiff_t>(Count(Word)));
            Word = ByteLine(BytesEnd(), Count(Word));
            Bytes.insert(Bytes.end(), Kept.begin(), Kept.end());
        }
        Bytes.push_back(Byte);
        Word = ByteLine(Start(Word), Count(Word) + 1);
        LastLength += Length;
        Characters += Length;
    }
}

void LogLines::AppendText(std::u16string_view Text) {
    for (;;) {
        const std::size_t Break = Text.find(u'\n');
        std::u16string_view Piece = Text.substr(0, Break);
        std::size_t From = 0;
        for (;;) {
            const std::size_t Room =
                LastLength < std::size_t(MaxLogLineLength) ? MaxLogLineLength - LastLength : 0;
            if (Piece.size() - From <= Room) {
                break;
            }
            // Break after the last whole value that fits. A full line is broken first; an empty
            // one with no blank in reach is broken where it stands.
            std::size_t Cut = From;
            // With a limit of 10 and 4 characters on the line, "12 345 678" has Room 6: the last
            // blank in reach is at 2, so "12 " stays and "345 678" goes to the next line. With no
            // blank in reach on a line already begun, Cut stays at From and the whole word moves
            // down.
            if (Room > 0) {
                const std::size_t Blank = Piece.rfind(u' ', From + Room - 1);
                if (Blank != std::u16string_view::npos && Blank >= From) {
                    Cut = Blank + 1;
                } else if (LastLength == 0) {
                    Cut = From + Room;
                }
            }
            AppendToLastText(Piece.substr(From, Cut - From));
            StartLine();
            From = Cut;
        }
        AppendToLastText(Piece.substr(From));
        if (Break == std::u16string_view::npos) {
            return;
        }
        StartLine();
        Text.remove_prefix(Break + 1);
    }
}

void LogLines::StartLine() {
    // Starting at the buffer's end lets the next byte extend this line in place.
    Lines.push_back(ByteLine(BytesEnd(), 0));
    LastLength = 0;
    // Characters counts the break between two lines as one.
    ++Characters;
}

void LogLines::Clear() {
    Lines.clear();
    Bytes.clear();
    BytesDropped = 0;
    Texts.clear();
    FreeTexts.clear();
    Lines.push_back(ByteLine(0, 0));
    Characters = 0;
    LastLength = 0;
}

// Only counts; DropOldest does the removing. Once a limit is passed it goes down to seven eighths
// of it, so the costly erase at the front is rare: with MaxLines 8000, the 8001st line gives 1001
// to drop.
std::size_t LogLines::OldestOverLimits() const {
    if (Lines.size() <= Bounds.MaxLines && Bytes.size() <= Bounds.MaxBytes) {
        return 0;
    }
    const std::size_t LinesWanted = Bounds.MaxLines - Bounds.MaxLines / 8;
    const std::size_t BytesWanted = Bounds.MaxBytes - Bounds.MaxBytes / 8;
    std::size_t Oldest = 0;
    std::uint64_t Freed = 0;  // bytes before the end of the last byte line counted
    while (Oldest + 1 < Lines.size() &&
           (Lines.size() - Oldest > LinesWanted || Bytes.size() - Freed > BytesWanted)) {
        const std::uint64_t Word = Lines[Oldest];
        if (!IsText(Word)) {
            // Starts count the dropped bytes too, so BytesDropped is taken off to get a place in
            // the buffer: start 500, count 20 and 400 dropped give 120.
            Freed = std::max(Freed, Start(Word) + Count(Word) - BytesDropped);
        }
        ++Oldest;
    }
    return Oldest;
}

void LogLines::DropOldest(std::size_t Oldest) {
    // The last line stays, whatever is asked for.
    Oldest = std::min(Oldest, Lines.size() - 1);
    std::uint64_t Freed = 0;
    for (std::size_t Line = 0; Line < Oldest; ++Line) {
        const std::uint64_t Word = Lines[Line];
        // Measured before FreeLine empties the text.
        Characters -= LineLength(Line) + 1;
        if (!IsText(Word)) {
            // Byte lines keep their bytes in their own order, so whatever lies before the end of
            // a dropped line's bytes (its own, or those of lines edited away) is no line's now.
            Freed = std::max(Freed, Start(Word) + Count(Word) - BytesDropped);
        }
        FreeLine(Word);
    }
    Lines.erase(Lines.begin(), Lines.begin() + static_cast<std::ptrdiff_t>(Oldest));
    Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Freed));
    // Moving this on by what was erased keeps the starts in the remaining words right without
    // rewriting them.
    BytesDropped += Freed;
}

LogPosition LogLines::End() const {
    return {Lines.size() - 1, LastLength};
}

LogPosition LogLines::Clamped(LogPosition Position) const {
    if (Position.Line >= Lines.size()) {
        return End();
    }
    Position.Column = std::min(Position.Column, LineLength(Position.Line));
    return Position;
}

// Takes the ends in either order and answers the position just after the inserted text. Replacing
// from 0.2 to 1.1 in "abcd" and "efg" with "X" gives "abXfg": 8 characters go, break included, and
// 5 come. Long lines are not wrapped here.
LogPosition LogLines::Replace(LogPosition From, LogPosition To, std::u16string_view Text) {
    From = Clamped(From);
    To = Clamped(To);
    if (To < From) {
        std::swap(From, To);
    }
    std::u16string Combined = LineText(From.Line).substr(0, From.Column);
    Combined += Text;
    const std::size_t Caret = Combined.size();
    const std::u16string Last = LineText(To.Line);
    Combined.append(Last, To.Column);

    std::size_t Removed = To.Line - From.Line;
    for (std::size_t Line = From.Line; Line <= To.Line; ++Line) {
        Removed += Line == To.Line ? Last.size() : LineLength(Line);
        // From here until the new words are copied in, these entries of Lines name freed slots,
        // which NewTextLine may fill again.
        FreeLine(Lines[Line]);
    }
    Characters = Characters - Removed + Combined.size();

    std::vector<std::uint64_t> NewLines;
    LogPosition CaretAt{From.Line, 0};
    std::size_t PieceStart = 0;
    for (;;) {
        const std::size_t Break = Combined.find(u'\n', PieceStart);
        // A caret right at a break belongs to the end of the line before it.
        if (Caret >= PieceStart && (Break == std::u16string::npos || Caret <= Break)) {
            CaretAt = {From.Line + NewLines.size(), Caret - PieceStart};
        }
        NewLines.push_back(NewTextLine(Combined.substr(PieceStart, Break - PieceStart)));
        if (Break == std::u16string::npos) {
            break;
        }
        PieceStart = Break + 1;
    }

    const auto First = Lines.begin() + static_cast<std::ptrdiff_t>(From.Line);
    const std::size_t Replaced = To.Line - From.Line + 1;
    const std::size_t Kept = std::min(Replaced, NewLines.size());
    std::copy_n(NewLines.begin(), Kept, First);
    if (Replaced > Kept) {
        Lines.erase(First + static_cast<std::ptrdiff_t>(Kept),
                    First + static_cast<std::ptrdiff_t>(Replaced));
    } else if (NewLines.size() > Kept) {
        Lines.insert(First + static_cast<std::ptrdiff_t>(Kept),
                     NewLines.begin() + static_cast<std::ptrdiff_t>(Kept), NewLines.end());
    }
    // Only now is the last line settled; the edit may have changed or replaced it.
    LastLength = StoredLength(Lines.size() - 1);
    return CaretAt;
}

std::u16string LogLines::Text(LogPosition From, LogPosition To) const {
    From = Clamped(From);
    To = Clamped(To);
    if (To < From) {
        std::swap(From, To);
    }
    std::u16string Result;
    for (std::size_t Line = From.Line; Line <= To.Line; ++Line) {
        const std::u16string Whole = LineText(Line);
        const std::size_t Begin = Line == From.Line ? From.Column : 0;
        const std::size_t Stop = Line == To.Line ? To.Column : Whole.size();
        Result.append(Whole, Begin, Stop - Begin);
        if (Line != To.Line) {
            Result += u'\n';
        }
    }
    return Result;
}

std::size_t LogLines::OffsetOf(LogPosition Position) const {
    Position = Clamped(Position);
    std::size_t Offset = Position.Column;
    for (std::size_t Line = 0; Line < Position.Line; ++Line) {
        Offset += LineLength(Line) + 1;
    }
    return Offset;
}

// The reverse of OffsetOf. With lines of 4 and 3 characters, offset 4 is the end of the first, 5
// the start of the second, and 9 is past everything and gives the end.
LogPosition LogLines::PositionAt(std::size_t Offset) const {
    for (std::size_t Line = 0; Line < Lines.size(); ++Line) {
        const std::size_t Length = LineLength(Line);
        if (Offset <= Length) {
            return {Line, Offset};
        }
        Offset -= Length + 1;
    }
    return End();
}

}  // namespace logview
