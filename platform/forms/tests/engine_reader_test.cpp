// The driver's number texts against the engine: every text the driver writes
// is read by the engine's free-form reader as the same value, and every text
// the engine writes is read by the driver's text-to-number conversion.
#include "free_form_reader.h"
#include "number_text.h"
#include "records.h"
#include "test_registry.h"

#include <QTest>

#include <array>
#include <locale>
#include <sstream>

using namespace duxel::forms;

namespace {

// The number at the start of `text` as C reads it in its own locale; std::strtod
// follows the one the application takes from the user's, where "1.5" is 1.
double cReading(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

// Values a case or a waveform holds, and awkward ones, all within single precision
// (a larger value is a read error of the engine, as it should be).
constexpr double driverValues[] = {5,
                                   0.8,
                                   0.15,
                                   20,
                                   -50,
                                   45,
                                   90,
                                   0,
                                   1e6,
                                   1,
                                   1e-5,
                                   1e-30,
                                   0.1 + 0.2,
                                   1.0 / 3,
                                   -2.0 / 3,
                                   123456789,
                                   999999999999999.0,
                                   1e-9,
                                   2.5e-3,
                                   16384,
                                   1e-6 * 1023 / 2047,
                                   5e-38,
                                   3.4e38,
                                   -2.0 / 3 * 1e-7,
                                   1e-3 / 3 * 1.5};

// The engine's reading of one case data line: the value field, then its comment.
float engineRead(const QString& line, duxel::read_status& status) {
    const std::string text = line.toStdString() + "\r\n";
    duxel::RecordScanner scanner(text);
    std::array<float, 1> value{-1};
    status = scanner.read_reals(value).status;
    return value[0];
}

}  // namespace

class EngineReaderTest : public QObject {
    Q_OBJECT
private slots:
    void theEngineReadsTheDriversNumberTexts() {
        for (double x : driverValues) {
            // A text longer than 19 leaves no blank before the comment; the case
            // data file's writer refuses such a value rather than write it.
            if (numberText(x).size() > 19) continue;
            const QString field = numberText(x).leftJustified(20) + QStringLiteral("! L  Line Length (in m)");
            duxel::read_status status;
            const float read = engineRead(field, status);
            QVERIFY2(status == duxel::read_status::done, qPrintable(field));
            QVERIFY2(read == static_cast<float>(x), qPrintable(field));
        }
    }

    // Sample lines of the excitation waveform file carry number texts of any length.
    void theEngineReadsEveryNumberText() {
        for (double x : driverValues) {
            float value = 0;
            const char* why = "";
            QVERIFY2(duxel::parse_real(numberText(x).trimmed().toStdString(), value, why), why);
            QCOMPARE(value, static_cast<float>(x));
            QVERIFY2(duxel::parse_real(boxText(x).toStdString(), value, why), why);
        }
    }

    void theDriverReadsTheEnginesTexts() {
        constexpr float engineValues[] = {0, 1, -3.25f, 1e-9f, 2.5f, 0.8f, 1e6f, -1e-30f, 3e38f, 123.456f};
        for (float v : engineValues) {
            for (const std::string& text : {duxel::e13_5(v), duxel::free_form_number(v)}) {
                QCOMPARE(textToNumber(QString::fromStdString(text)), cReading(text));
            }
        }
        // A whole sample line of a time response file: two numbers apart by blanks.
        const std::string line = duxel::free_form_record(1e-9f, -3.25f);
        const QString text = QString::fromStdString(line);
        QCOMPARE(textToNumber(text), cReading(line));
    }
};

DUXEL_REGISTER_TEST(EngineReaderTest);

#include "engine_reader_test.moc"
