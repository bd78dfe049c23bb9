/*
 * Compares FilledWords with QString::arg() over a table of texts. Each row is split and filled
 * with four values and then with three, and arg() itself supplies the expected text, so a new case
 * needs only its words.
 */
#include <QTest>

#include "ui/filled_words.h"

// The status line's words are filled from their split parts rather than by arg(); a translation
// may order, repeat or leave out places, and whatever it does, the text must be arg()'s.
class FilledWordsTest : public QObject {
    Q_OBJECT

private slots:
    void FillsAsArgDoes_data() {
        QTest::addColumn<QString>("Words");
        QTest::newRow("the counts") << QStringLiteral("Sent %1 · OK %2 · Errors %3 · No reply %4");
        QTest::newRow("the counts in Chinese")
            << QStringLiteral("已发 %1 · 正常 %2 · 错误 %3 · 无应答 %4");
        QTest::newRow("the times") << QStringLiteral("min %1 / mean %2 / max %3 ms");
        QTest::newRow("reordered") << QStringLiteral("%3 ms at most, %1 at least, %2 on average");
        QTest::newRow("repeated") << QStringLiteral("%1 and %1 again, then %2");
        QTest::newRow("a place left out") << QStringLiteral("%1, %3, %4");
        // The numbers rank as values 0 to 3; with three values %99 stays as written.
        QTest::newRow("places numbered apart") << QStringLiteral("%7 then %12 then %30 and %99");
        QTest::newRow("more places than values") << QStringLiteral("%1 %2 %3 %4 %5 %6");
        QTest::newRow("localised marks") << QStringLiteral("%L1 · %L2 · %3 · %4");
        QTest::newRow("place zero") << QStringLiteral("%0 before %1");
        QTest::newRow("no places") << QStringLiteral("nothing to fill");
        // Only %1 and %2 are places here: the first '%' of "%%2" has no digit after it, and the
        // scan goes on to the second.
        QTest::newRow("percent signs that are no places")
            << QStringLiteral("100% of %1, %x and %L and %%2 and a last %");
        QTest::newRow("a number too large to be a place") << QStringLiteral("%1000 and %1");
        QTest::newRow("places side by side") << QStringLiteral("%1%2%3%4");
        QTest::newRow("empty") << QString();
    }
    void FillsAsArgDoes() {
        QFETCH(QString, Words);
        // The empty value checks a place that adds no characters; the value "%1" checks that text
        // filled in is not itself searched for places.
        const QString Values[] = {QStringLiteral("12"), QString(), QStringLiteral("0.4"),
                                  QStringLiteral("%1")};
        QCOMPARE(ui::FilledWords(Words, 4).Fill({Values[0], Values[1], Values[2], Values[3]}),
                 Words.arg(Values[0], Values[1], Values[2], Values[3]));
        // One value fewer, so rows with four distinct places now keep their highest-numbered one.
        QCOMPARE(ui::FilledWords(Words, 3).Fill({Values[0], Values[2], Values[3]}),
                 Words.arg(Values[0], Values[2], Values[3]));
    }
};

// Only strings are handled, so no application object is needed.
QTEST_APPLESS_MAIN(FilledWordsTest)
#include "filled_words_test.moc"
