/*
 * Lays a run's figures out as a rich-text document and prints it page by page into a PDF.
 * WriteReport joins the HTML of the sections, puts the trend chart in as a single object character
 * that ChartHandler draws, then paints each page with its footer. The paper size comes from the
 * locale's territory. Order matters: the paint device, page size and chart handler are set before
 * the content goes in, and the PDF is finished before the file is committed. The output goes
 * through QSaveFile, so a failure before the commit leaves an existing report as it was.
 */
#include "report/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextObjectInterface>

#include "recorder/recording_texts.h"
#include "report/report_sections.h"
#include "report/trend_drawing.h"

namespace report {
namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(report::ReportDocument)
};

// Ties the chart's character to its handler: the number registered with the layout and the one in
// the character's format have to be the same.
constexpr int ChartObject = QTextFormat::UserObject + 1;
// Dots per inch of the PDF's coordinates: the drawing is in vectors, so this is only how fine
// they are placed.
constexpr int Resolution = 600;

// Draws the trend chart where its character stands in the document, with the painter the
// document is drawn with: in vectors on the PDF.
class ChartHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Keeps a reference, so the figures have to outlive the document, which owns the handler as
    // its parent.
    ChartHandler(const RunFigures& Figures, QObject* Parent) : QObject(Parent), Figures(Figures) {}

    // A text width of 1000 gives a chart of 980 by 750; 1000 also stands in when the document has
    // no width set.
    QSizeF intrinsicSize(QTextDocument* Document, int, const QTextFormat&) override {
        const qreal Width = Document->textWidth() > 0 ? Document->textWidth() : 1000;
        return QSizeF(Width * 0.98, Width * 0.75);  // a page of its own
    }

    void drawObject(QPainter* Painter, const QRectF& Rect, QTextDocument* Document, int,
                    const QTextFormat&) override {
        // Saved and restored so that the smaller font doesn't carry over to text drawn after the
        // chart.
        Painter->save();
        QFont Small = Document->defaultFont();
        Small.setPointSizeF(Small.pointSizeF() * 0.8);
        Painter->setFont(Small);
        DrawTrend(*Painter, Rect, Figures.Samples(), Figures.FirstMs().value_or(0),
                  Figures.LastMs().value_or(0),
                  TrendLabels{SeriesNames(), FlagNames(), Texts::tr("No good reading")});
        Painter->restore();
    }

private:
    const RunFigures& Figures;
};

// A new block of its own, not an item of the list before it.
void PlainBlock(QTextCursor& Cursor) {
    // Default formats are passed because insertBlock() without them copies the current block's,
    // and the chart heading's page break would be repeated.
    Cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    if (QTextList* List = Cursor.currentList()) {
        List->remove(Cursor.block());
    }
}

}  // namespace

QPageSize::PageSizeId PaperOf(const QLocale& Locale) {
    // The countries whose paper is Letter (the Unicode CLDR's list).
    static const QList<QLocale::Territory> Letter = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,           QLocale::Chile,
        QLocale::Colombia,     QLocale::Venezuela, QLocale::Philippines,      QLocale::PuertoRico,
        QLocale::Guatemala,    QLocale::CostaRica, QLocale::Panama,           QLocale::ElSalvador,
        QLocale::Nicaragua,    QLocale::Belize,    QLocale::DominicanRepublic};
    return Letter.contains(Locale.territory()) ? QPageSize::Letter : QPageSize::A4;
}

// On Unix the first of these variables that isn't empty decides, in the order in which LC_ALL
// overrides LC_PAPER and that overrides LANG. The system locale is used when none is set.
QLocale PaperLocale() {
#if defined(Q_OS_UNIX)
    for (const char* Name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        QString Value = qEnvironmentVariable(Name);
        if (Value.isEmpty()) {
            continue;
        }
        // "en_US.UTF-8@euro": the codeset and the modifier say nothing of paper.
        Value = Value.left(Value.indexOf(QLatin1Char('.'))).left(Value.indexOf(QLatin1Char('@')));
        // With no dot or no at sign, left(-1) keeps the whole string: "de_DE@euro" passes the
        // first cut unchanged and the second leaves "de_DE".
        return QLocale(Value);
    }
#endif
    return QLocale::system();
}

// Returns the reason in the operator's language when the report can't be written, and nothing on
// success.
std::optional<QString> WriteReport(const QString& Path, const RunFigures& Figures,
                                   const ReportDetails& Details) {
    if (const std::optional<QString> Refused = files::RefusalToWrite(Path)) {
        return Texts::tr("The report cannot be written to %1: %2.").arg(Path, *Refused);
    }
    QSaveFile Saved(Path);
    if (!Saved.open(QIODevice::WriteOnly)) {
        return Texts::tr("The report cannot be written to %1: %2.").arg(Path, Saved.errorString());
    }
    {
        QPdfWriter Writer(&Saved);
        Writer.setCreator(
            QStringLiteral("ardelvane %1").arg(QCoreApplication::applicationVersion()));
        Writer.setTitle(Texts::tr("Service report"));
        Writer.setResolution(Resolution);
        Writer.setPageSize(QPageSize(PaperOf(PaperLocale())));
        Writer.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
        const QRect Page = Writer.pageLayout().paintRectPixels(Resolution);

        QTextDocument Document;
        // Makes the layout measure fonts at the PDF's 600 dots per inch; at a screen's resolution
        // the text would come out far too small for the page.
        Document.documentLayout()->setPaintDevice(&Writer);
        QFont Body = Document.defaultFont();
        Body.setPointSizeF(9.5);
        Document.setDefaultFont(Body);
        Document.setDefaultStyleSheet(
            QStringLiteral("h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 12px; } "
                           "th { background-color: #eeeeee; text-align: left; }"));
        // 0.35 inch, 210 units, is taken off the page height, so that the text never runs into the
        // footer.
        const qreal FooterHeight = Resolution * 0.35;
        Document.setPageSize(QSizeF(Page.width(), Page.height() - FooterHeight));
        auto* Handler = new ChartHandler(Figures, &Document);
        Document.documentLayout()->registerHandler(ChartObject, Handler);

        QTextCursor Cursor(&Document);
        Cursor.insertHtml(
            QStringLiteral("<h1>%1</h1>").arg(Texts::tr("Service report").toHtmlEscaped()) +
            RunSection(Figures, Details) + DeviceSection(Figures, Details) +
            ReadingsSection(Figures, Details.Set) + FlagsSection(Figures) + LinkSection(Figures) +
            GapsSection(Figures));
        if (Figures.Rows() > 0) {
            PlainBlock(Cursor);
            // A page of its own, rather than a heading left at the foot of one.
            const int HeadingBlock = Cursor.blockNumber();
            Cursor.insertHtml(Heading(Texts::tr("Trend chart")));
            QTextBlockFormat NewPage;
            NewPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // The heading's block is found again by its number, since inserting the HTML has moved
            // the cursor on.
            QTextCursor(Document.findBlockByNumber(HeadingBlock)).mergeBlockFormat(NewPage);
            PlainBlock(Cursor);
            QTextCharFormat Chart;
            Chart.setObjectType(ChartObject);
            // The layout asks the handler registered for ChartObject for this character's size and
            // has it do the drawing.
            Cursor.insertText(QString(QChar::ObjectReplacementCharacter), Chart);
            PlainBlock(Cursor);
        }
        PlainBlock(Cursor);
        Cursor.insertHtml(FilesSection(Figures, Details.Files) + UnreadableSection(Figures) +
                          TechnicianSection(Details));

        QPainter Painter;
        if (!Painter.begin(&Writer)) {
            // Drops what was written so far; the target file is not replaced.
            Saved.cancelWriting();
            return Texts::tr("The report cannot be written to %1: the PDF cannot be started.")
                .arg(Path);
        }
        const int Pages = Document.pageCount();
        const qreal PageHeight = Document.pageSize().height();
        QFont Footer = Body;
        Footer.setPointSizeF(8);
        for (int Number = 0; Number < Pages; ++Number) {
            // The painter starts on the first page, so a new one is begun from the second on.
            if (Number > 0) {
                Writer.newPage();
            }
            Painter.save();
            // The document is one tall strip: for the third page it moves up by two page heights,
            // and the rectangle below clips it to that page.
            Painter.translate(0, -Number * PageHeight);
            Document.drawContents(&Painter,
                                  QRectF(0, Number * PageHeight, Page.width(), PageHeight));
            Painter.restore();
            Painter.setFont(Footer);
            // Drawn after restore(), in the page's own coordinates: the lower 147 of the 210 units
            // kept free, which leaves a gap under the text.
            Painter.drawText(
                QRectF(0, Page.height() - FooterHeight * 0.7, Page.width(), FooterHeight * 0.7),
                Qt::AlignRight | Qt::AlignVCenter,
                Texts::tr("Service report · page %1 of %2").arg(Number + 1).arg(Pages));
        }
        Painter.end();
    }
    // The block above has closed, so painter and writer are done with the file before it takes the
    // target's place.
    if (!Saved.commit()) {
        return Texts::tr("The report cannot be written to %1: %2.").arg(Path, Saved.errorString());
    }
    return std::nullopt;
}

}  // namespace report

#include "report_document.moc"
