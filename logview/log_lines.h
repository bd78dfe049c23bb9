#pragma once

// The receive log's lines, kept compact enough to hold a month of polling. A line that came from
// the serial line is kept as the bytes that were read and becomes the decimal text ("1 3 10 ")
// only when it is painted or copied; a line the operator typed into or edited is kept as text.
// No Qt here: the view draws, this only stores.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace logview {

// A device that floods the line without a pause would otherwise grow one line without end, and a
// line is rendered whole each time it is painted. A line is broken after the last whole value that
// fits in this many characters; a reply of even a hundred bytes takes a tenth of it.
inline constexpr std::ptrdiff_t MaxLogLineLength = 4096;

// How much the log holds before its oldest lines go. Polling every 500 ms makes 172,800 lines a
// day, so the lines last ten weeks (about 290 MB at 24 bytes a line); the bytes, enough for
// those lines' replies, bound a line that babbles without a pause, whose lines are full
// (MaxLogLineLength) and would otherwise grow the window by hundreds of kilobytes a second.
struct LogLimits {
    std::size_t MaxLines = 12'000'000;
    std::size_t MaxBytes = std::size_t{192} << 20;  // bytes read and kept for byte lines
};

// A place in the log: a line and a character of its text (0 is before the first).
struct LogPosition {
    std::size_t Line = 0;
    std::size_t Column = 0;
    auto operator<=>(const LogPosition&) const = default;
};

class LogLines {
public:
    LogLines();

    // An empty log holds one empty line, as an empty text box does.
    std::size_t LineCount() const { return Lines.size(); }
    bool IsByteLine(std::size_t Line) const;
    std::size_t LineLength(std::size_t Line) const;
    std::u16string LineText(std::size_t Line) const;
    // The line's text written to Into, as much as Room characters of it (LineLength(Line) is the
    // whole), for a caller that keeps the text in a string of its own, without a copy between.
    // The characters written.
    std::size_t CopyLineText(std::size_t Line, char16_t* Into, std::size_t Room) const;
    // Each byte a byte line was read as, in order (none for a text line): what is worked out from
    // the line's text alone (its width) need not have the text written out.
    template <typename Visit>
    void ForEachByte(std::size_t Line, Visit&& Each) const {
        const std::uint64_t Word = Lines[Line];
        if (IsText(Word)) {
            return;
        }
        const auto First = FirstByte(Word);
        std::for_each(First, First + static_cast<std::ptrdiff_t>(Count(Word)), Each);
    }
    // Characters in the whole text, a line break counting as one.
    std::size_t CharacterCount() const { return Characters; }

    // The log's own additions, always at the end, each breaking the line where it would pass
    // MaxLogLineLength: the decimal text of bytes read, and a new line before each request.
    void AppendBytes(std::span<const std::uint8_t> Bytes);
    void AppendText(std::u16string_view Text);
    void StartLine();
    void Clear();

    // The operator's edit: the text between From and To (From <= To) becomes Text, whose '\n'
    // starts new lines; the lines it touches become text lines. Returns the end of the new text.
    LogPosition Replace(LogPosition From, LogPosition To, std::u16string_view Text);

    LogPosition End() const;
    LogPosition Clamped(LogPosition Position) const;
    std::u16string Text(LogPosition From, LogPosition To) const;
    std::u16string WholeText() const { return Text({}, End()); }

    // Character offsets in the whole text, for accessibility clients.
    std::size_t OffsetOf(LogPosition Position) const;
    LogPosition PositionAt(std::size_t Offset) const;

    // Bytes held for byte lines (lines edited away leave theirs until the lines before them go).
    std::size_t StoredBytes() const { return Bytes.size(); }

    const LogLimits& Limits() const { return Bounds; }
    void SetLimits(LogLimits Limits) { Bounds = Limits; }
    // How many of the oldest lines must go for the log to be within its limits again: none while
    // it is, and else enough to bring it to seven eighths of them, so that the lines shift once
    // in a while rather than at every append. The last line, where appends go, always stays.
    std::size_t OldestOverLimits() const;
    void DropOldest(std::size_t Oldest);

private:
    // One word a line. Bit 63 marks a text line, whose bits 0-46 index Texts; a byte line keeps
    // where its bytes start in Bytes (bits 0-46) and how many there are (bits 47-62). The line
    // break keeps a byte line far below the 65535 bytes its count can hold.
    static constexpr std::uint64_t TextBit = std::uint64_t{1} << 63;
    static constexpr int CountShift = 47;
    static constexpr std::uint64_t StartMask = (std::uint64_t{1} << CountShift) - 1;

    static std::uint64_t ByteLine(std::uint64_t Start, std::uint64_t Count) {
        return Start | (Count << CountShift);
    }
    static std::uint64_t Start(std::uint64_t Word) { return Word & StartMask; }
    static std::uint64_t Count(std::uint64_t Word) { return (Word & ~TextBit) >> CountShift; }
    static bool IsText(std::uint64_t Word) { return (Word & TextBit) != 0; }
    std::deque<std::uint8_t>::const_iterator FirstByte(std::uint64_t Word) const {
        return Bytes.begin() + static_cast<std::ptrdiff_t>(Start(Word) - BytesDropped);
    }
    std::uint64_t BytesEnd() const { return BytesDropped + Bytes.size(); }

    // A line's length worked out from what it holds.
    std::size_t StoredLength(std::size_t Line) const;
    std::uint64_t NewTextLine(std::u16string Text);
    void FreeLine(std::uint64_t Word);
    std::u16string& LastText();
    void AppendToLastText(std::u16string_view Text);

    std::deque<std::uint64_t> Lines;
    // The bytes of byte lines, in the order of their lines; a line's start counts from the first
    // byte the log ever held, and BytesDropped of them have gone with the oldest lines.
    std::deque<std::uint8_t> Bytes;
    std::uint64_t BytesDropped = 0;
    LogLimits Bounds;
    std::vector<std::u16string> Texts;
    std::vector<std::uint64_t> FreeTexts;
    std::size_t Characters = 0;
    // The last line's length, kept so that an append need not render the line again.
    std::size_t LastLength = 0;
};

// The log text of one byte (its decimal value and a blank), and how many characters it takes.
std::u16string_view ByteText(std::uint8_t Byte);
std::size_t ByteTextLength(std::uint8_t Byte);
void AppendByteText(std::u16string& Text, std::uint8_t Byte);

}  // namespace logview
