/*
 * Turns the figures of a run into the HTML of the report, one function for each section, with no
 * state kept between calls. The small helpers at the top build rows, tables and lists, and the
 * sections join these under a heading. Readings arrive in tenths and times in milliseconds since
 * the epoch, and they become text only here. The sections on readings, flags, gaps and files say
 * in a sentence that they have nothing to show and return early, which for readings and flags also
 * keeps them from using figures that were never filled. The section on unread lines returns an
 * empty string instead.
 */
#include "report/report_sections.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cmath>

#include "files/file_access.h"
#include "serial/port_list.h"

namespace report {
namespace {

// The free functions here have no class to take tr from, so this struct lends them one. The
// context named in it is the key under which translations are looked up: change it and the texts
// fall back to the source language until the translation files follow.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(report::ReportDocument)
};

// Rises and falls listed for each flag; beyond them the report counts.
constexpr int EventsListed = 200;
// SpanList stops at this many, and GapsSection then says how many more there are.
constexpr int GapsListed = 30;
constexpr int OutagesListed = 30;

// Row and Table join their parts as they stand, so plain text with an angle bracket or an
// ampersand in it has to pass here exactly once. Without it the markup breaks, and a second pass
// would print the entities themselves.
QString Escaped(const QString& Text) {
    return Text.toHtmlEscaped();
}

QString Time(std::int64_t AtMs) {
    return LocalTime(AtMs);
}

// Below a minute the tenths are kept, so 2512 ms gives "2.5 s". From a minute on whole seconds are
// enough, and 3725400 ms gives "1 h 2 min 5 s".
QString Duration(std::int64_t Ms) {
    if (Ms < 60000) {
        return Texts::tr("%1 s").arg(QString::number(Ms / 1000.0, 'f', 1));
    }
    // Rounded to whole seconds before the split, so that the carry reaches the minutes: 119600 ms
    // becomes 120 s and reads "2 min 0 s", where rounding the seconds last would show 60 of them.
    const std::int64_t Seconds = (Ms + 500) / 1000;
    const std::int64_t Hours = Seconds / 3600;
    const std::int64_t Minutes = Seconds / 60 % 60;
    if (Hours == 0) {
        return Texts::tr("%1 min %2 s").arg(Minutes).arg(Seconds % 60);
    }
    return Texts::tr("%1 h %2 min %3 s").arg(Hours).arg(Minutes).arg(Seconds % 60);
}

// Takes a double because a mean can fall between two tenths; 653 gives "65.3". QString::number
// ignores the locale, so the decimal sign is a point in every language.
QString Reading(double Tenths) {
    return QString::number(Tenths / 10.0, 'f', 1);
}

QString Milliseconds(double Ms) {
    return Texts::tr("%1 ms").arg(QString::number(Ms, 'f', 1));
}

// The cells are HTML already and are not escaped here, which lets a caller put a line break or a
// fixed font into one. Tag and cell go in with a single arg call, so a %1 that happens to stand in
// the cell's text is left alone.
QString Row(const QStringList& Cells, bool Heading = false) {
    const QString Tag = Heading ? QStringLiteral("th") : QStringLiteral("td");
    QString Html = QStringLiteral("<tr>");
    for (const QString& Cell : Cells) {
        Html += QStringLiteral("<%1>%2</%1>").arg(Tag, Cell);
    }
    return Html + QStringLiteral("</tr>");
}

QString Table(const QStringList& Rows) {
    return QStringLiteral(
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
               "width=\"100%\">") +
           Rows.join(QString()) + QStringLiteral("</table>");
}

// Both sides are escaped here, so callers pass plain text. A value that needs markup of its own is
// built with Row instead, as the remarks are.
QString Pair(const QString& Name, const QString& Value) {
    return Row({Escaped(Name), Escaped(Value)});
}

QString Paragraph(const QString& Text) {
    return QStringLiteral("<p>%1</p>").arg(Escaped(Text));
}

// The first `Listed` spans (outages, gaps) as a list, each from its start to its end.
template <typename Span>
QString SpanList(const QList<Span>& Spans, qsizetype Listed) {
    QStringList Items;
    // Outages and gaps both fit, since the loop needs only FromMs and ToMs of a span. Either bound
    // ends it, so a list shorter than Listed is written whole.
    for (qsizetype Index = 0; Index < Spans.size() && Index < Listed; ++Index) {
        const Span& One = Spans[Index];
        Items << QStringLiteral("<li>%1</li>")
                     .arg(Escaped(Texts::tr("from %1 to %2 (%3)")
                                      .arg(Time(One.FromMs), Time(One.ToMs),
                                           Duration(One.ToMs - One.FromMs))));
    }
    return QStringLiteral("<ul>") + Items.join(QString()) + QStringLiteral("</ul>");
}

// There is no default case, so a compiler that checks switches over enums can point at a Kind
// added without a name. The empty string at the end is reached only by a value that is none of
// those listed.
QString KindName(Kind Which) {
    switch (Which) {
        case Kind::Good:
            return Texts::tr("OK");
        case Kind::NoReply:
            return Texts::tr("No reply");
        case Kind::CutShort:
            return Texts::tr("No reply before the next request");
        case Kind::TooShort:
            return Texts::tr("Too short");
        case Kind::Exception:
            return Texts::tr("Exception");
        case Kind::BadCRC:
            return Texts::tr("CRC error");
        case Kind::WrongAddress:
            return Texts::tr("Reply from another address");
        case Kind::WrongFunction:
            return Texts::tr("Wrong function");
        case Kind::WrongByteCount:
            return Texts::tr("Wrong byte count");
        case Kind::PortLost:
            return Texts::tr("Port lost");
        case Kind::NotWritten:
            return Texts::tr("Request not written");
        case Kind::NotOpened:
            return Texts::tr("Port not opened (ticks without a port)");
    }
    return {};
}

}  // namespace

QString Heading(const QString& Text) {
    return QStringLiteral("<h2>%1</h2>").arg(Escaped(Text));
}

// The position in the list is the series number. RunFigures::Add fills its readings in the order
// A, B, C, maximum, and ParseLimit stores the limits in the same order, so a name moved here would
// label another series' figures.
QStringList SeriesNames() {
    return {Texts::tr("Phase A"), Texts::tr("Phase B"), Texts::tr("Phase C"), Texts::tr("Max")};
}

// Indexed by FlagEvent::Flag, which is a position in modbus::StatusFlags. The order here has to
// follow that array, or rises are reported under the wrong flag.
QStringList FlagNames() {
    return {Texts::tr("Trip"), Texts::tr("Fault"), Texts::tr("Over-temperature"), Texts::tr("Fan")};
}

// The offset is the one in force at the given moment, not today's, so the same clock time before
// and after a change from summer time can still be told apart.
QString LocalTime(std::int64_t AtMs) {
    const QDateTime At = QDateTime::fromMSecsSinceEpoch(AtMs);
    const int Offset = At.offsetFromUtc();
    // The sign is written apart from the digits, because the division into whole hours would lose
    // it for an offset of less than an hour. An offset of -12600 s is 210 minutes and comes out as
    // "-03:30".
    const int Minutes = std::abs(Offset) / 60;
    return At.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" UTC") +
           (Offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QString RunSection(const RunFigures& Figures, const ReportDetails& Details) {
    QStringList Rows;
    // Add sets the first and the last time together, so testing the first is enough to read both.
    // Without any row the three lines are left out.
    if (Figures.FirstMs()) {
        Rows << Pair(Texts::tr("Start"), Time(*Figures.FirstMs()))
             << Pair(Texts::tr("End"), Time(*Figures.LastMs()))
             << Pair(Texts::tr("Duration"), Duration(*Figures.LastMs() - *Figures.FirstMs()));
    }
    Rows << Pair(Texts::tr("Exchanges"), QString::number(Figures.Rows()))
         << Pair(Texts::tr("Program"),
                 QStringLiteral("ardelvane %1").arg(QCoreApplication::applicationVersion()))
         << Pair(Texts::tr("Machine"), QSysInfo::machineHostName())
         << Pair(Texts::tr("Report made"), Time(QDateTime::currentMSecsSinceEpoch()))
         << Pair(Texts::tr("Made from"), Details.FromRecordings
                                             ? Texts::tr("the recordings listed under Files")
                                             : Texts::tr("the run as it was polled"));
    QString Html = Heading(Texts::tr("Run")) + Table(Rows);
    // The table is written for an empty run too, with the program, the machine and the time of the
    // report; this sentence accounts for the missing start and end.
    if (Figures.Rows() == 0) {
        Html += Paragraph(Texts::tr("The run holds no exchange: there is nothing to report."));
    }
    return Html;
}

QString DeviceSection(const RunFigures& Figures, const ReportDetails& Details) {
    QString Html = Heading(Texts::tr("Device"));
    // Stays empty unless the details ask for a lookup, and then the machine's ports are listed
    // once for all the settings below.
    QList<serial::PortEntry> Known;
    if (Details.DescribePorts) {
        Known = serial::ListPorts(serial::SystemPorts(), serial::ReadByIdLinks());
    }
    QStringList Rows = {Row({Escaped(Texts::tr("Port")), Escaped(Texts::tr("Speed")),
                             Escaped(Texts::tr("Address")), Escaped(Texts::tr("Exchanges"))},
                            true)};
    for (const RunFigures::Setting& Used : Figures.Settings()) {
        QString Port = Escaped(Used.Port);
        // A port may have been given by a symbolic link, so the lookup gets the name as used and
        // also the device it resolves to. The resolved path is empty when the port no longer
        // exists.
        const QString Resolved = QFileInfo(Used.Port).canonicalFilePath();
        if (const serial::PortEntry* Entry = serial::EntryFor(Known, Used.Port, Resolved)) {
            QStringList Said;
            if (!Entry->Record.Description.isEmpty()) {
                Said << Entry->Record.Description;
            }
            // Asked before the two numbers are dereferenced. They are written as four hexadecimal
            // digits with leading zeros, so 0x1a reads "001a".
            if (Entry->IsUsb()) {
                Said << QStringLiteral("USB %1:%2")
                            .arg(*Entry->Record.VendorId, 4, 16, QLatin1Char('0'))
                            .arg(*Entry->Record.ProductId, 4, 16, QLatin1Char('0'));
            }
            if (!Entry->Record.SerialNumber.isEmpty()) {
                Said << Texts::tr("serial number %1").arg(Entry->Record.SerialNumber);
            }
            if (!Said.isEmpty()) {
                // Port is HTML by now, its name escaped above. Only the added text is escaped
                // here, and the finished cell goes into Row as it is.
                Port += QStringLiteral("<br>") + Escaped(Said.join(QStringLiteral(" · ")));
            }
        }
        Rows << Row({Port, Escaped(Texts::tr("%1 baud, 8N1").arg(Used.Baud)),
                     QString::number(Used.Address), QString::number(Used.Exchanges)});
    }
    Html += Table(Rows);
    if (!Details.ScanFindings.isEmpty()) {
        Html += Paragraph(Texts::tr("What the scan found:"));
        QStringList Items;
        for (const QString& Found : Details.ScanFindings) {
            Items << QStringLiteral("<li>%1</li>").arg(Escaped(Found));
        }
        Html += QStringLiteral("<ul>") + Items.join(QString()) + QStringLiteral("</ul>");
    }
    return Html;
}

QString ReadingsSection(const RunFigures& Figures, const Limits& Set) {
    QString Html = Heading(Texts::tr("Readings"));
    // Add counts each good reply in all the series at once, so the count of the first one speaks
    // for the others. With a count of zero there is no minimum, maximum or mean to show.
    const SeriesFigures& Any = Figures.Series(0);
    if (Any.Count == 0) {
        return Html + Paragraph(Texts::tr("No good reading came in the run."));
    }
    Html += Paragraph(Texts::tr("From %1 good replies; each reading as the window shows it (the "
                                "register divided by ten).")
                          .arg(Any.Count));
    QStringList Rows = {
        Row({Escaped(Texts::tr("Reading")), Escaped(Texts::tr("Minimum")), Escaped(Texts::tr("at")),
             Escaped(Texts::tr("Mean")), Escaped(Texts::tr("Maximum")), Escaped(Texts::tr("at"))},
            true)};
    const QStringList Names = SeriesNames();
    for (int Series = 0; Series < SeriesCount; ++Series) {
        const SeriesFigures& Of = Figures.Series(Series);
        Rows << Row({Escaped(Names[Series]), Reading(Of.Min), Escaped(Time(Of.MinAtMs)),
                     Reading(Of.MeanTenths()), Reading(Of.Max), Escaped(Time(Of.MaxAtMs))});
    }
    Html += Table(Rows);
    if (!Set.Any()) {
        return Html + Paragraph(Texts::tr("No limits were set."));
    }
    QStringList LimitRows = {
        Row({Escaped(Texts::tr("Reading")), Escaped(Texts::tr("Limit")),
             Escaped(Texts::tr("Time above")), Escaped(Texts::tr("Readings above")),
             Escaped(Texts::tr("First above at"))},
            true)};
    for (int Series = 0; Series < SeriesCount; ++Series) {
        // An empty limit means none was set for this series, which differs from a limit of zero:
        // that one is reported like any other.
        const std::optional<int>& Limit = Set.AboveTenths[std::size_t(Series)];
        if (!Limit) {
            continue;
        }
        // Goes through all the samples again for each limit set. The limit is in tenths like the
        // raw readings, so 800 is compared as it is and printed as "80.0".
        const AboveLimit Of = Figures.Above(Series, *Limit);
        LimitRows << Row(
            {Escaped(Names[Series]), Reading(*Limit), Escaped(Duration(Of.Ms)),
             QString::number(Of.Readings),
             Of.FirstAtMs ? Escaped(Time(*Of.FirstAtMs)) : Escaped(Texts::tr("never"))});
    }
    return Html + Paragraph(Texts::tr("Time above the limits set:")) + Table(LimitRows);
}

QString FlagsSection(const RunFigures& Figures) {
    QString Html = Heading(Texts::tr("Flags"));
    if (Figures.Series(0).Count == 0) {
        return Html + Paragraph(Texts::tr("No good reading came, so no flag is known."));
    }
    const QStringList Names = FlagNames();
    const std::vector<FlagEvent> Events = Figures.FlagEvents();
    // A flag that never fell is counted up to the last row of the run, whether or not that row
    // brought a good reading. The zero is never used, since a good reading was found above and so
    // there is a last row.
    const std::int64_t End = Figures.LastMs().value_or(0);
    QStringList Summary = {Row({Escaped(Texts::tr("Flag")), Escaped(Texts::tr("Rises")),
                                Escaped(Texts::tr("Active in all"))},
                               true)};
    std::array<std::int64_t, FlagCount> Active{};
    for (const FlagEvent& Event : Events) {
        // Adds up the events past the listing limit as well, so the summary covers the whole run.
        // A flag that rose at 1000 ms and is still active when the run ends at 61000 ms adds 60 s.
        Active[std::size_t(Event.Flag)] += Event.FellAtMs.value_or(End) - Event.RoseAtMs;
    }
    // Flags that never rose get a line too, with zero rises, so the reader sees that they were
    // watched.
    for (int Flag = 0; Flag < FlagCount; ++Flag) {
        Summary << Row({Escaped(Names[Flag]), QString::number(Figures.Rises(Flag)),
                        Escaped(Duration(Active[std::size_t(Flag)]))});
    }
    Html += Table(Summary);
    if (Events.empty()) {
        return Html + Paragraph(Texts::tr("No flag was active in the run."));
    }
    QStringList Rows = {Row({Escaped(Texts::tr("Flag")), Escaped(Texts::tr("Rose")),
                             Escaped(Texts::tr("Fell")), Escaped(Texts::tr("Duration"))},
                            true)};
    // Counted for each flag apart, so that one flag that rises over and over cannot crowd the
    // others out of the list.
    std::array<int, FlagCount> Listed{};
    std::uint64_t NotListed = 0;
    for (const FlagEvent& Event : Events) {
        // The count is compared before it is raised, so the first 200 events of a flag pass and
        // the 201st is the first left out; 250 rises list 200 and add 50 to NotListed. The loop
        // goes on rather than stopping, because events of other flags may still follow.
        if (Listed[std::size_t(Event.Flag)]++ >= EventsListed) {
            ++NotListed;
            continue;
        }
        // Here the true moment of the rise is unknown, as the flag was already active when the
        // first good reading came. The text says so, lest the time be taken for a rise that was
        // seen.
        const QString Rose =
            Event.FromFirstReading
                ? Texts::tr("%1 (active at the first reading)").arg(Time(Event.RoseAtMs))
                : Time(Event.RoseAtMs);
        const QString Fell =
            Event.FellAtMs ? Time(*Event.FellAtMs) : Texts::tr("still active at the end");
        Rows << Row({Escaped(Names[Event.Flag]), Escaped(Rose), Escaped(Fell),
                     Escaped(Duration(Event.FellAtMs.value_or(End) - Event.RoseAtMs))});
    }
    Html += Paragraph(Texts::tr("Every rise and fall:")) + Table(Rows);
    if (NotListed > 0) {
        Html += Paragraph(Texts::tr("%1 more rises are counted above but not listed (the first "
                                    "%2 of each flag are).")
                              .arg(NotListed)
                              .arg(EventsListed));
    }
    return Html;
}

QString LinkSection(const RunFigures& Figures) {
    QString Html = Heading(Texts::tr("Link"));
    QStringList Rows;
    Rows << Pair(Texts::tr("Requests sent"), QString::number(Figures.Sent()))
         << Pair(Texts::tr("OK"), QString::number(Figures.Count(Kind::Good)))
         << Pair(Texts::tr("Errors"), QString::number(Figures.Errors()))
         << Pair(Texts::tr("No reply"), QString::number(Figures.NoReplies()));
    // Breaks the totals above down by kind and leaves out kinds that did not occur. Kind::NoReply
    // gets no line of its own: the total "No reply" is that kind and CutShort together, so what
    // CutShort does not explain is plain silence. NotOpened can appear here although neither the
    // requests sent nor the errors include it.
    for (int Which = 0; Which < KindCount; ++Which) {
        const Kind Each = Kind(Which);
        if (Each != Kind::Good && Each != Kind::NoReply && Figures.Count(Each) > 0) {
            Rows << Pair(QStringLiteral("    ") + KindName(Each),
                         QString::number(Figures.Count(Each)));
        }
    }
    // This line and the two after it are remarks on unusual links, so each is written only when
    // its count is not zero.
    if (Figures.Uncertain() > 0) {
        Rows << Pair(Texts::tr("OK, may answer an earlier request"),
                     QString::number(Figures.Uncertain()));
    }
    if (Figures.Echoes() > 0) {
        Rows << Pair(Texts::tr("Judged behind the adapter's echo"),
                     QString::number(Figures.Echoes()));
    }
    if (Figures.SplitReplies() > 0) {
        Rows << Pair(Texts::tr("Replies in pieces further apart than 3.5 characters"),
                     QString::number(Figures.SplitReplies()));
    }
    // The figures dereferenced below are empty when no reply was timed, so this test has to come
    // first. The times are those of good replies alone, since Add keeps no others.
    if (Figures.Timed() > 0) {
        Rows << Pair(Texts::tr("Response time min / mean / max"),
                     QStringLiteral("%1 / %2 / %3")
                         .arg(Milliseconds(*Figures.MinMs()), Milliseconds(*Figures.MeanMs()),
                              Milliseconds(*Figures.MaxMs())))
             << Pair(Texts::tr("95 % of replies within"), Milliseconds(*Figures.PercentileMs(95)))
             << Pair(Texts::tr("Suggested reply timeout"),
                     Texts::tr("%1 ms (the longest reply seen and half again, at least 20 ms, "
                               "rounded up; the program waits 1000 ms)")
                         .arg(*Figures.SuggestedTimeoutMs()));
    } else {
        Rows << Pair(Texts::tr("Response time"), Texts::tr("no timed reply"));
    }
    // Written for a run without outages too, as a count of 0 with "0.0 s" for both durations.
    Rows << Pair(Texts::tr("Port outages"),
                 Texts::tr("%1, %2 in all, the longest %3")
                     .arg(Figures.Outages().size())
                     .arg(Duration(Figures.OutageTotalMs()), Duration(Figures.LongestOutageMs())));
    Html += Table(Rows);
    const QList<Outage> Outages = Figures.Outages();
    if (!Outages.isEmpty()) {
        Html += Paragraph(Texts::tr("Outages, from the first tick that found no port to the "
                                    "next exchange with one:")) +
                SpanList(Outages, OutagesListed);
    }
    return Html;
}

QString GapsSection(const RunFigures& Figures) {
    QString Html = Heading(Texts::tr("Gaps"));
    const QList<Gap> Gaps = Figures.Gaps();
    if (Gaps.isEmpty()) {
        return Html + Paragraph(Texts::tr("No gaps: a good reading came at least every %1 s.")
                                    .arg(RunFigures::GapMs / 1000));
    }
    // Starts at zero, which any gap exceeds, as a span is noted only when it is longer than GapMs.
    std::int64_t Longest = 0;
    for (const Gap& One : Gaps) {
        Longest = std::max(Longest, One.ToMs - One.FromMs);
    }
    // The two counts are filled in first and the two durations in one call after them, so the
    // order of the arguments has to follow the numbers in the text.
    Html += Paragraph(Texts::tr("The run has %1 gaps of more than %2 s without a good reading, %3 "
                                "in all, the longest %4:")
                          .arg(Gaps.size())
                          .arg(RunFigures::GapMs / 1000)
                          .arg(Duration(Figures.GapTotalMs()), Duration(Longest)));
    Html += SpanList(Gaps, GapsListed);
    // The totals above cover all the gaps, and only the list is cut: with 42 gaps it holds 30 and
    // this adds "and 12 more."
    if (Gaps.size() > GapsListed) {
        Html += Paragraph(Texts::tr("and %1 more.").arg(Gaps.size() - GapsListed));
    }
    return Html;
}

QString FilesSection(const RunFigures& Figures, const QStringList& More) {
    QString Html = Heading(Texts::tr("Files"));
    QStringList All = Figures.Files();
    for (const QString& Path : More) {
        // A path is listed once even if the details name a file the figures already note. The
        // comparison is of the text, so two spellings of one path count as two files.
        if (!All.contains(Path)) {
            All << Path;
        }
    }
    if (All.isEmpty()) {
        return Html + Paragraph(Texts::tr("The run was neither recorded nor captured."));
    }
    QStringList Rows = {
        Row({Escaped(Texts::tr("File")), Escaped(Texts::tr("Size")), Escaped(Texts::tr("SHA-256"))},
            true)};
    for (const QString& Path : All) {
        QFile File(Path);
        QString Size;
        QString Digest;
        // The kind is checked before the file is opened, because opening a named pipe for reading
        // can wait until somebody writes to it. A file that fails either test keeps its row, with
        // "cannot be read" for the size and no digest.
        if (files::KindOfPath(Path) != files::NodeKind::RegularFile ||
            !File.open(QIODevice::ReadOnly)) {
            Size = Texts::tr("cannot be read");
        } else {
            QCryptographicHash Hash(QCryptographicHash::Sha256);
            // Reads the open file through to its end from the device, so a long recording need not
            // be held in memory as a whole.
            Hash.addData(&File);
            Size = Texts::tr("%1 bytes").arg(File.size());
            // SHA-256 gives 32 bytes, hence 64 hexadecimal digits.
            Digest = QString::fromLatin1(Hash.result().toHex());
            // Long enough to wrap where the table is narrow: two halves.
            Digest = Digest.left(32) + QStringLiteral(" ") + Digest.mid(32);
        }
        // In a fixed font: no typesetter's ligature stands for two of its digits.
        Rows << Row({Escaped(QFileInfo(Path).absoluteFilePath()), Escaped(Size),
                     QStringLiteral("<tt>%1</tt>").arg(Digest)});
    }
    return Html + Table(Rows) +
           Paragraph(Texts::tr("The sizes and SHA-256 are of the files as they were when the "
                               "report was made: sha256sum gives the same for the same file."));
}

// The whole section, heading included, vanishes when every line was read.
QString UnreadableSection(const RunFigures& Figures) {
    if (Figures.UnreadableCount() == 0) {
        return {};
    }
    QString Html = Heading(Texts::tr("Lines not read"));
    Html += Paragraph(Texts::tr("%1 lines of the recordings could not be read and are not in the "
                                "figures:")
                          .arg(Figures.UnreadableCount()));
    QStringList Items;
    // Holds only the first lines noted, since NoteUnreadable stops keeping them at a limit but
    // goes on counting.
    for (const Unreadable& Line : Figures.UnreadableLines()) {
        Items << QStringLiteral("<li>%1</li>")
                     .arg(Escaped(Texts::tr("%1, line %2: %3")
                                      .arg(QFileInfo(Line.File).fileName())
                                      .arg(Line.Line)
                                      .arg(Line.Why)));
    }
    Html += QStringLiteral("<ul>") + Items.join(QString()) + QStringLiteral("</ul>");
    // The list's size is signed and the count is not, so it is converted before the two are
    // compared and subtracted. The difference is the number of lines counted but not kept.
    if (Figures.UnreadableCount() > std::uint64_t(Figures.UnreadableLines().size())) {
        Html += Paragraph(
            Texts::tr("and %1 more.")
                .arg(Figures.UnreadableCount() - std::uint64_t(Figures.UnreadableLines().size())));
    }
    return Html;
}

QString TechnicianSection(const ReportDetails& Details) {
    QString Html = Heading(Texts::tr("Technician"));
    QStringList Rows;
    // The remarks are escaped first and their line ends turned into breaks afterwards; the other
    // way round the breaks would be printed as text. The signature is left as an empty cell.
    Rows << Pair(Texts::tr("Name"), Details.Technician)
         << Row({Escaped(Texts::tr("Remarks")),
                 Escaped(Details.Remarks).replace(QLatin1Char('\n'), QStringLiteral("<br>"))})
         << Pair(Texts::tr("Signature"), QString());
    return Html + Table(Rows);
}

}  // namespace report
