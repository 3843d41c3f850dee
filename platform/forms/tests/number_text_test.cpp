// Number texts in both directions, and the pattern formats, as tables.
#include "number_text.h"
#include "format_patterns.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace duxel::forms;

// Turns doubles into text and back and compares the results with tables and error bounds. Qt Test
// calls the slots one by one; where a slot has a twin ending in _data, the twin runs first and the
// slot then runs once per row, reading the columns by name with QFETCH. The slots share no state.
// textToNumber is checked against literal values and is also the reader for what numberText,
// numberTextIn and formatPattern produce, so a change in it can show up as a failure in the
// read-back slots.
class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    void textToNumberReadsTheLeadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Reading stops at the first character that cannot continue the number and keeps what came
        // before: "1.2.3" gives 1.2, "1,5" gives 1 and "1 000" gives 1. An exponent counts only
        // with digits, so "2e+" is 2. Text with no leading number gives 0, not an error.
        const std::pair<const char*, double> cases[] = {
            {"5", 5},
            {"  5", 5},
            {"-2.5", -2.5},
            {"+7", 7},
            {".8", 0.8},
            {"-.5", -0.5},
            {"5.", 5},
            {"1E-05", 1e-5},
            {"1e-5", 1e-5},
            {"1.5e+3", 1500},
            {"0.00e+00", 0},
            {"1.00e+06", 1e6},
            {".10000E+01", 1},
            {"-.32500E+01", -3.25},
            {"   .00000E+00", 0},
            {"12abc", 12},
            {"5!comment", 5},
            {"1.2.3", 1.2},
            {"7/8", 7},
            {"1,5", 1},
            {"2e", 2},
            {"2e+", 2},
            {"abc", 0},
            {"", 0},
            {"-", 0},
            {".", 0},
            {"1 000", 1},
        };
        for (auto [text, value] : cases) QTest::newRow(text) << QString::fromLatin1(text) << value;
    }
    void textToNumberReadsTheLeadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE on doubles allows a relative difference of about 1e-12; a row that expects 0
        // passes with exactly 0 only.
        QCOMPARE(textToNumber(text), value);
    }

    void numberTextHasTheSignPlace_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        // A number that is not negative keeps a blank where the minus would stand, and the box
        // text drops that blank. For a negative number the two texts are the same.
        QTest::newRow("5") << 5.0 << " 5"
                           << "5";
        QTest::newRow("0") << 0.0 << " 0"
                           << "0";
        QTest::newRow("-0.5") << -0.5 << "-.5"
                              << "-.5";
        QTest::newRow("0.8") << 0.8 << " .8"
                             << ".8";
        QTest::newRow("1000000") << 1e6 << " 1000000"
                                 << "1000000";
        QTest::newRow("0.001") << 0.001 << " .001"
                               << ".001";
        QTest::newRow("1E-30") << 1e-30 << " 1E-30"
                               << "1E-30";
        QTest::newRow("1.5E+300") << 1.5e300 << " 1.5E+300"
                                  << "1.5E+300";
    }
    void numberTextHasTheSignPlace() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QCOMPARE(numberText(value), text);
        QCOMPARE(boxText(value), box);
    }

    // Every number text reads back as the same double when 15 digits suffice,
    // within 15 significant digits otherwise.
    void numberTextsReadBack() {
        const double values[] = {5,
                                 0.8,
                                 0.15,
                                 20,
                                 45,
                                 1e6,
                                 1.5,
                                 -3.25,
                                 0.1 + 0.2,
                                 1.0 / 3,
                                 2.0 / 3 * 1e-7,
                                 123456789012345.0,
                                 1234567890123456789.0,
                                 -9.87654321e-200,
                                 5e-324,
                                 0.0099,
                                 16384};
        for (double x : values) {
            const QString text = numberText(x);
            const double back = textToNumber(text);
            // The bound is relative: 0.1 + 0.2 written as .3 is off by about 5.6e-17, well inside
            // 3e-15. For 5e-324 the bound underflows to 0, so that value must come back exactly.
            QVERIFY2(std::fabs(back - x) <= std::fabs(x) * 1e-14, qPrintable(text));
            // 15 digits determine 0.8, so its text must restore the very same double; 1.0 / 3
            // needs more and is held to the bound above only.
            if (QString::number(x, 'g', 15).toDouble() == x) QVERIFY2(back == x, qPrintable(text));
        }
    }

    // Values as people enter them fit a case data file's value field with a blank to spare.
    void caseValuesFitTheValueField() {
        for (double x : {5.0, 0.8, 0.15, 20.0, -50.0, 45.0, 1e6, 1e-5, 1.5, 123456.789, 2.5e-3, 8.85e-12})
            QVERIFY2(numberText(x).size() <= 19, qPrintable(numberText(x)));
    }

    // A value whose text would pass 19 characters keeps the most significant
    // digits that fit; a text that fits is the plain number text.
    void numberTextsAreShortenedToTheirWidth_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The width counts sign and exponent: one blank, 14 characters of mantissa and four of
        // exponent make 19, which leaves 13 significant digits. The three-digit exponent further
        // down costs one more digit.
        QTest::newRow("sweep step") << 1e-8 + (2e-8 - 1e-8) / 3 << " 1.333333333333E-08";
        QTest::newRow("17 digits typed") << 12345678901234567.0 << " 1.234567890123E+16";
        QTest::newRow("negative, 21 characters") << -2.0 / 3 * 1e-7 << "-6.666666666667E-08";
        QTest::newRow("three-digit exponent") << -1.0 / 3 * 1e-200 << "-3.33333333333E-201";
        QTest::newRow("plain digits") << 1.0 / 3 << " .333333333333333";
        QTest::newRow("small plain digits") << 1.0 / 3 * 1e-3 << " .00033333333333333";
        // Cutting to 13 digits rounds the nines up to 10, so the exponent grows by one and the
        // trailing zeros go.
        QTest::newRow("rounds up") << 9.99999999999999e15 << " 1E+16";
        QTest::newRow("fits as it is") << 123456.789 << " 123456.789";
        QTest::newRow("default sigma") << 1e6 << " 1000000";
    }
    void numberTextsAreShortenedToTheirWidth() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberTextIn(value, 19), text);
    }

    // Whatever the value, the text fits and keeps at least 12 significant digits.
    void shortenedTextsFitAndReadBack() {
        for (double mantissa : {1.0 / 3, -2.0 / 3, 0.1 + 0.2, -0.987654321987654, 0.5, 1.0 / 7}) {
            // e runs from -310 in steps of 7 to 306, which takes in subnormal values as well as
            // long and short exponents.
            for (int e = -310; e <= 308; e += 7) {
                const double x = mantissa * std::pow(10.0, e);
                if (!std::isfinite(x) || x == 0) continue;
                const QString text = numberTextIn(x, 19);
                QVERIFY2(text.size() <= 19, qPrintable(text));
                const double back = textToNumber(text);
                // Below the smallest normal double, about 2.2e-308, a value has fewer bits and no
                // fixed relative precision, so the bound is left out there. 5e-12 is half a unit
                // in the twelfth digit of a number that begins with 1.
                if (std::fabs(x) >= std::numeric_limits<double>::min())
                    QVERIFY2(std::fabs(back - x) <= std::fabs(x) * 5e-12, qPrintable(text));
                if (numberText(x).size() <= 19) QCOMPARE(text, numberText(x));
            }
        }
    }

    // The largest doubles never round up to a text that reads as infinity.
    void largestDoublesReadBackFinite() {
        // The largest double is about 1.7976931348623157E+308. Rounded to 15 digits it would be
        // 1.79769313486232E+308, which lies above the range and reads as infinity.
        for (double x : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
            const double back = textToNumber(numberText(x));
            QVERIFY2(std::isfinite(back), qPrintable(numberText(x)));
            QVERIFY(std::fabs(back - x) <= std::fabs(x) * 1e-13);
        }
    }

    void patterns_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // Halves round away from zero in these rows: 2.5 under "00" gives 03. Rounding can carry
        // into the exponent, as 9.999e5 becomes 1.00e+06. "e+00" writes a plus or a minus, "E-00"
        // only a minus, and a leading blank in the pattern gives way to the minus of a negative
        // value.
        const std::tuple<double, const char*, const char*> cases[] = {
            {1e6, "0.00e+00", "1.00e+06"},
            {0, "0.00e+00", "0.00e+00"},
            {2e6, "0.00e+00", "2.00e+06"},
            {0.000123, "0.00e+00", "1.23e-04"},
            {-45678, "0.00e+00", "-4.57e+04"},
            {9.999e5, "0.00e+00", "1.00e+06"},
            {1000.5, " 0.000 E-00", " 1.001 E03"},
            {0.0099, " 0.000 E-00", " 9.900 E-03"},
            {-2000, " 0.000 E-00", "-2.000 E03"},
            {0, " 0.000 E-00", " 0.000 E00"},
            {999.9, " 0.000", " 999.900"},
            {0.01, " 0.000", " 0.010"},
            {-1000, " 0.000", "-1000.000"},
            {0.0005, " 0.000", " 0.001"},
            {1234567, "#,###,##0", "1,234,567"},
            {0, "#,###,##0", "0"},
            {512, "#,###,##0", "512"},
            {65432.7, "#,###,##0", "65,433"},
            {5, "00", "05"},
            {10, "00", "10"},
            {95, "00", "95"},
            {2.5, "00", "03"},
            {1.5, "", "1.5"},
            {-1.5, "", "-1.5"},
        };
        for (auto [value, pattern, text] : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1 '%2'").arg(value).arg(QLatin1String(pattern))))
                << value << QString::fromLatin1(pattern) << QString::fromLatin1(text);
    }
    void patterns() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(formatPattern(value, pattern), text);
    }

    // The sigma box shows 1.00e+06 and the value is read back with its exponent.
    void patternTextsReadBack() {
        // The right side is x rounded to the same three significant digits, so the loss of digits
        // does not count as an error: 47000 passes through "4.70e+04".
        for (double x : {1e6, 2.5e-3, 47000.0})
            QCOMPARE(textToNumber(formatPattern(x, QStringLiteral("0.00e+00"))), QString::number(x, 'e', 2).toDouble());
    }
};

DUXEL_REGISTER_TEST(NumberTextTest);

#include "number_text_test.moc"
