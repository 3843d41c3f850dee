// The shared state without widgets: case values as numbers or texts, and start-up values.
#include "driver_state.h"
#include "failure.h"
#include "test_registry.h"

#include <QTest>

using namespace duxel;
using namespace duxel::driver;

// Checks how a case value held as text turns into a number, and what a reset leaves in the shared
// state. The two conversion tests take their rows from the _data functions: QTest runs the test
// once per row, and QFETCH picks up that row's columns by name. One table holds texts that
// toNumber() must read, the other texts on which it must throw.
class DriverStateTest : public QObject {
    Q_OBJECT
private slots:
    void textValuesReadAsNumbersWhereTheyAreUsed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "5" << 5.0;
        QTest::newRow("point") << "5.0" << 5.0;
        QTest::newRow("no leading digit") << ".8" << 0.8;
        QTest::newRow("signs") << "-.5" << -0.5;
        QTest::newRow("plus") << "+5" << 5.0;
        QTest::newRow("exponent") << "1E-05" << 1e-5;
        // Fortran writes double precision exponents with D, so 1.5D+02 is 1.5 times 100.
        QTest::newRow("D exponent") << "1.5D+02" << 150.0;
        QTest::newRow("blanks around") << "  20 " << 20.0;
        QTest::newRow("E13.5 text") << ".10000E+07" << 1e6;
    }
    void textValuesReadAsNumbersWhereTheyAreUsed() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE allows doubles a tiny relative difference, so rounding in the last digit
        // passes.
        QCOMPARE(CaseValue::text(text).toNumber(), value);
        QVERIFY(CaseValue::text(text).isText());
    }

    void textsThatAreNoNumberFail_data() {
        QTest::addColumn<QString>("text");
        for (const char* t : {"", " ", "L", "abc", "5!", "1.2.3", "1e", "--5"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void textsThatAreNoNumberFail() {
        QFETCH(QString, text);
        try {
            CaseValue::text(text).toNumber();
            // Reached when toNumber() returns instead of throwing; without this line a wrongly
            // accepted text would pass.
            QFAIL("no failure");
        } catch (const forms::Failure& f) {
            QCOMPARE(f.number(), int(forms::TypeMismatch));
        }
    }

    void numbersStayNumbers() {
        DriverState s;
        s.parameter(CaseParameter::sigma) = CaseValue::number(1e6);
        QVERIFY(!s.parameter(CaseParameter::sigma).isText());
        QCOMPARE(s.parameter(CaseParameter::sigma).toNumber(), 1e6);
        // Access by name and by position must reach the same element; the index counts from 0.
        QCOMPARE(s.caseParameters[9], CaseValue::number(1e6));  // sigma is tenth in the file order
    }

    void startValues() {
        DriverState s;
        // Values unlike the start values go in first, so that the checks after resetForStart()
        // show that it really put them back.
        s.sweepIndex = 13;
        s.sweepRanges[13] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        s.plotWindow(SpectralPlot) = {4, 2400, 900};
        s.resetForStart();
        QCOMPARE(s.sweepIndex, sweepNone);
        QCOMPARE(s.sweepRanges[13], SweepRangeTexts{});
        QVERIFY(!s.sweepRanges[13].count.has_value());
        QCOMPARE(s.plotWindow(TransientPlot), (PlotWindowPlace{0, 0, 0}));
        QCOMPARE(s.plotWindow(SpectralPlot), (PlotWindowPlace{0, 2000, 0}));
    }
};

DUXEL_REGISTER_TEST(DriverStateTest);

#include "driver_state_test.moc"
