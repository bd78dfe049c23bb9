// A week at 500 ms from CSV: 1.2 million rows read back and made into the report's PDF, in one
// process as `ardelvane --report FILE.pdf --from` does it. The peak memory of the process after
// the runs is printed beside the time (getrusage's maximum resident set).

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "recorder/csv_row.h"
#include "report/recording_files.h"
#include "report/report_document.h"

namespace {

// Two rows a second for seven days: 7 * 24 * 3600 * 2 = 1,209,600.
constexpr int WeekAt500Ms = 7 * 24 * 3600 * 2;

// Readings that wander, a trip now and then, one exchange in a hundred without a reply.
QString WriteWeek(const QTemporaryDir& Folder) {
    const QString Path = Folder.filePath("week.csv");
    QFile File(Path);
    File.open(QIODevice::WriteOnly);
    File.write(recorder::HeaderLine());
    // Starting a week back puts the last row, 604,799.5 s later, at about the present.
    const QDateTime Start = QDateTime::currentDateTime().addDays(-7);
    QByteArray Chunk;
    for (int Row = 0; Row < WeekAt500Ms; ++Row) {
        recorder::Row Values;
        Values.FinishedAt = Start.addMSecs(qint64(Row) * 500);
        Values.PortPath = QStringLiteral("/dev/ttyUSB0");
        Values.Baud = 4800;
        Values.Address = 1;
        // Rows 99, 199, 299 and so on carry no reply, so their response time and reply keep the
        // defaults of the row type.
        if (Row % 100 == 99) {
            Values.Verdict = QStringLiteral("No reply");
        } else {
            Values.Verdict = QStringLiteral("OK");
            Values.ResponseMs = 20 + Row % 7;
            // Integer division holds each value for 40 rows, or 20 s. It climbs from 600 to 899
            // and starts again after 12,000 rows: row 4000 gives 600 + 100 = 700.
            const auto Reading = std::uint16_t(600 + (Row / 40) % 300);
            // The first 50 rows of every 20,000, so 25 s of trip, beginning with row 0.
            const bool Trip = Row % 20000 < 50;
            Values.Reply = modbus::StatusReply{Reading,
                                               std::uint16_t(Reading + 3),
                                               std::uint16_t(Reading + 5),
                                               std::uint16_t(Reading + 5),
                                               std::uint8_t(Trip ? 0x41 : 0x01),
                                               Trip,
                                               false,
                                               false,
                                               true};
        }
        Chunk += recorder::FormatLine(recorder::RowFields(Values));
        // Writing in pieces of about 1 MiB keeps the whole week's text from piling up in memory,
        // which would raise the peak reported later.
        if (Chunk.size() > (1 << 20)) {
            File.write(Chunk);
            Chunk.clear();
        }
    }
    // The rows since the last full chunk; without this write the file would end early.
    File.write(Chunk);
    return Path;
}

void ReportOfAWeekFromCsv(benchmark::State& State) {
    QTemporaryDir Folder;
    // Written before the timed loop, so making the CSV costs the measured time nothing.
    const QString Csv = WriteWeek(Folder);
    const QString Pdf = Folder.filePath("week.pdf");
    for (auto _ : State) {
        // New for each pass, so that the second does not start from the first one's rows.
        report::RunFigures Figures;
        report::ReadRecordings({Csv}, Figures);
        report::ReportDetails Details;
        Details.FromRecordings = true;
        Details.Set.AboveTenths[3] = 800;
        benchmark::DoNotOptimize(report::WriteReport(Pdf, Figures, Details));
    }
    State.counters["rows"] = WeekAt500Ms;
    State.counters["csv_MB"] = double(QFile(Csv).size()) / 1e6;
    State.counters["pdf_kB"] = double(QFile(Pdf).size()) / 1e3;
    // Linux gives ru_maxrss in KiB, hence the 1024. It is a high-water mark of the whole process,
    // so writing the CSV counts too.
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    State.counters["peak_rss_MB"] = double(Usage.ru_maxrss) / 1024.0;
}
BENCHMARK(ReportOfAWeekFromCsv)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. It replaces any value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
