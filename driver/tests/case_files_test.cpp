// The case data file commands on real files in a temporary directory, with
// scripted dialogs; what the driver writes is read back by the engine's reader.
#include "case_files.h"
#include "case_editing.h"
#include "file_channel.h"
#include "file_names.h"
#include "free_form_reader.h"
#include "mainmenu.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::readFile;
using duxel::test::writeFile;

namespace {

// The main window, counting how often the default case is applied.
class CaseFileMainmenu : public Mainmenu {
public:
    using Mainmenu::Mainmenu;
    // Counts the call, then runs the real method, so the parameters still take their default
    // values. The count lets a test tell a start-up that fell back to the defaults from one whose
    // file held the same values.
    void SetDefaultCase() override {
        ++defaultCalls;
        Mainmenu::SetDefaultCase();
    }
    int defaultCalls = 0;
};

const QStringList defaultParameterLines = {
    QStringLiteral(" 5                  ! L  Line Length (in m)"),
    QStringLiteral(" .8                 ! H  Line Height (in m)"),
    QStringLiteral(" .8                 ! Zo Observation Point Location (in m)"),
    QStringLiteral(" .15                ! A  Line Radius (in cm)"),
    QStringLiteral(" 20                 ! R1 Load Resistance (Ohms)"),
    QStringLiteral(" 20                 ! R2 Load Resistance (Ohms)"),
    QStringLiteral(" 45                 ! PSI Vertical Angle of Incidence (deg)"),
    QStringLiteral(" 0                  ! PHI Azimuthal Angle of Incidence (deg)"),
    QStringLiteral(" 0                  ! ALPHA E-field Polarization Angle (deg)"),
    QStringLiteral(" 1000000            ! SIGMA Earth Consuctivity (S/m)"),
    QStringLiteral(" 1                  ! EPS Earth Relative Dielectric Constant"),
};

// Expected for each start-up read that fails, a file that is there but too short included, not
// just for an absent one. The double blanks count in the comparison.
const QString welcome = QStringLiteral(
    "Welcome to the DUXEL program.  The start-up data file, DUXEL.DAT, was not found.  Consequently, the "
    "default data set will be used for this session. These data may be  be edited as needed.");

// A case data file's lines; every line the driver writes ends with CR LF.
QStringList caseFileLines(const QString& path) {
    // Splitting on CR LF alone leaves a bare LF inside its line, so a wrong line end shows up as a
    // mismatch.
    QStringList lines = QString::fromLatin1(readFile(path)).split(QStringLiteral("\r\n"));
    // Text that ends with CR LF leaves one empty piece after the last split, which is dropped.
    // Without that line end the marker is added instead, so a comparison with the expected lines
    // fails rather than passing unnoticed. split returns at least one piece, so last() is valid
    // for an empty file too.
    if (lines.last().isEmpty()) lines.removeLast();
    else lines << QStringLiteral("<no line end>");
    return lines;
}

// Builds input files in the layout the driver writes: title, parameter lines, CR LF after each
// one, the last included. Tests replace single entries of defaultParameterLines and pass the
// changed list here.
QByteArray caseFileText(const QString& title, QStringList parameterLines) {
    return (QStringList{title} + parameterLines).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// The engine's reading of a case data file: the title field, then one
// free-form real from each parameter line.
struct EngineCase {
    std::string title;
    // Zeroed at the start; after a failed read the values from the failing one on need not mean
    // anything, so check status first.
    std::array<float, caseParameterCount> values{};
    read_status status = read_status::done;
    long line = 0;
    std::string why;
};

EngineCase engineRead(const QString& path) {
    const QByteArray text = readFile(path);
    // The view only borrows the bytes of text, so text has to be declared before the scanner and
    // outlive it.
    RecordScanner scanner(std::string_view(text.constData(), text.size()));
    EngineCase result;
    scanner.read_text_field(60, result.title);
    for (float& value : result.values) {
        // Asks for one value per call. Each parameter line holds a value followed by a comment, so
        // the next value has to come from the next line, not from the rest of this one.
        const read_outcome outcome = scanner.read_reals(std::span(&value, 1));
        if (outcome.status != read_status::done) {
            result.status = outcome.status;
            result.line = outcome.line;
            result.why = outcome.why;
            break;
        }
    }
    return result;
}

}  // namespace

// Each test function, and each data row of one, runs between init and cleanup with its own
// directory, window and fakes. Dialog answers are queued in fakes.dialogs.answers before a command
// runs; the requests and messages it caused are checked afterwards.
class CaseFilesTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;
    std::unique_ptr<CaseFileMainmenu> window;

    QString at(const char* name) const { return dir->filePath(QLatin1String(name)); }
    DriverState& state() { return window->state(); }
    // Hidden files are listed so that a leftover working file would be noticed. Subdirectories are
    // not, which keeps "elsewhere" out of the count in the link test.
    QStringList filesInDirectory() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden); }
    // The size is compared first because a failed QCOMPARE returns at once, which keeps calls[0]
    // from being read in an empty list. Messages add up over a test, so one that expects a second
    // message must clear the list in between.
    void expectOneMessage(const QString& text, int style, const QString& caption) {
        QCOMPARE(fakes.messages.calls.size(), 1);
        QCOMPARE(fakes.messages.calls[0].text, text);
        QCOMPARE(fakes.messages.calls[0].style, style);
        QCOMPARE(fakes.messages.calls[0].caption, caption);
    }
    void readInteractively(const QString& path) {
        fakes.dialogs.answers << path;
        window->ReadCaseFile();
    }

private slots:
    // The current directory is noted before it is changed, so cleanup can go back. Tests save
    // under bare names such as "duxel.dat" and look for the result through at(), which works only
    // while the current directory is the temporary one. The fakes are reset before the window is
    // built, because the window receives its services from them.
    void init() {
        startDir = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
        fakes = {};
        window = std::make_unique<CaseFileMainmenu>(fakes.services(), dir->path());
    }
    // Every test must leave the file channel closed. The order of the rest matters: the window
    // goes first, then the process leaves the temporary directory, and only then is that directory
    // removed, since some platforms refuse to delete a current directory.
    void cleanup() {
        QVERIFY(!forms::fileChannel().isOpen());
        forms::fileChannel().abandon();
        window.reset();
        QDir::setCurrent(startDir);
        dir.reset();
    }

    void splitLineTakesTokensApart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("rest");
        QTest::newRow("default L line") << defaultParameterLines[0] << 10 << QStringList{"5"}
                                        << "! L  Line Length (in m)";
        // The equals sign and the blanks around it form one gap: "L = 5" gives two tokens, with no
        // empty one between them.
        QTest::newRow("name and equals") << "L = 5" << 10 << QStringList{"L", "5"} << "";
        QTest::newRow("comma") << "1,5" << 10 << QStringList{"1", "5"} << "";
        QTest::newRow("slash") << "7/8 ! half" << 10 << QStringList{"7", "8"} << "! half";
        QTest::newRow("every separator") << "a\tb\\c/d,e=f g" << 10 << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                                         << "";
        QTest::newRow("comment only") << "! L  Line Length" << 10 << QStringList{} << "! L  Line Length";
        QTest::newRow("empty") << "" << 10 << QStringList{} << "";
        // An exclamation mark ends a token even with no separator before it, and it stays as the
        // first character of the rest.
        QTest::newRow("glued comment") << "1.25! x" << 10 << QStringList{"1.25"} << "! x";
        QTest::newRow("exponent kept") << " 1.5E+300 " << 10 << QStringList{"1.5E+300"} << "";
        // Once two tokens are taken the split stops. The two blanks before "c" are dropped, while
        // the blank inside "c d" stays, because the rest is not taken apart.
        QTest::newRow("maximum reached") << "a b  c d" << 2 << QStringList{"a", "b"} << "c d";
        QTest::newRow("maximum, then comment") << "a b !c" << 2 << QStringList{"a", "b"} << "!c";
    }
    // The outputs start with values no row expects: -1 and "old". With 12 slots and a maximum of
    // 10 or 2, the slots fall into three groups: tokens up to count, emptied slots up to maximum,
    // and untouched ones after that. For "1,5" these are slots 0 to 1, 2 to 9, and 10 to 11.
    void splitLineTakesTokensApart() {
        QFETCH(QString, line);
        QFETCH(int, maximum);
        QFETCH(QStringList, tokens);
        QFETCH(QString, rest);
        int count = -1;
        QStringList got(12, QStringLiteral("old"));
        QString gotRest = QStringLiteral("old");
        SplitLine(line, count, got, maximum, gotRest);
        QCOMPARE(count, tokens.size());
        QCOMPARE(got.mid(0, count), tokens);
        for (int i = count; i < maximum; ++i) QCOMPARE(got[i], QString());
        QCOMPARE(got[maximum], QStringLiteral("old"));  // beyond the maximum: untouched
        QCOMPARE(gotRest, rest);
    }

    // A queued call runs only when events are processed, and nothing in this test does that except
    // SplitLine. The flag therefore shows whether the split let events through. Commands can start
    // in the middle of a read for this reason, as the last test does on purpose.
    void splitLineLetsPendingEventsRun() {
        bool ran = false;
        QMetaObject::invokeMethod(
            window.get(), [&] { ran = true; }, Qt::QueuedConnection);
        int count = 0;
        QStringList tokens;
        QString rest;
        SplitLine(QString(), count, tokens, 10, rest);
        QVERIFY(!ran);  // no character, no event processing
        // The list came in empty, so SplitLine itself must bring it to the maximum number of
        // entries, even for an empty line.
        QCOMPARE(tokens.size(), 10);
        SplitLine(QStringLiteral("5"), count, tokens, 10, rest);
        QVERIFY(ran);
    }

    void defaultCaseIsWrittenColumnForColumn() {
        state().applyDefaultCase();
        state().caseTitle = QStringLiteral("(Single calculation)");
        window->SaveCaseFile(QStringLiteral("duxel.dat"));
        QCOMPARE(caseFileLines(at("duxel.dat")), QStringList{"(Single calculation)"} + defaultParameterLines);
        // Checks the expected table itself: " 5" is 2 characters and 18 blanks follow, which puts
        // the exclamation mark at index 20.
        QCOMPARE(defaultParameterLines[0], QStringLiteral(" 5") + QString(18, u' ') + "! L  Line Length (in m)");
        for (const QString& line : defaultParameterLines) QCOMPARE(line.indexOf(u'!'), 20);
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    void savedCasesReadBackThroughTheEngine() {
        struct Case {
            const char* name;
            std::array<double, caseParameterCount> values;
        };
        // The first two sets cover plain values and ones with repeating digits, signs and sizes
        // near the ends of the single-precision range. The third holds values whose full digits do
        // not fit the 19 characters before the comment, so the driver has to shorten them.
        const Case cases[] = {
            {"default", {5, 0.8, 0.8, 0.15, 20, 20, 45, 0, 0, 1e6, 1}},
            {"awkward", {1e-30, -0.001, 123456789, 0.1 + 0.2, -50, 1.0 / 3, 90, -2.0 / 3, 3.4e38, 5e-38, 1e-5}},
            {"beyond 19 characters",
             {12345678901234567.0, 1e-8 + 1e-8 / 3, -2.0 / 3 * 1e-7, -1.0 / 3 * 1e-30, 1.0 / 7, -1.0 / 7 * 1e5,
              89.99 + 1e-13, -1.0 / 9, 1.0 / 3 * 1e-3, 1e6 / 3, 1.0 / 3 * 1e-5}},
        };
        // 60 letters T followed by 10 other characters. The engine's title field is 60 wide, so
        // the engine must return the letters alone.
        const QString title = QString(70, u'T').replace(60, 10, QStringLiteral("cut off..."));
        for (const Case& c : cases) {
            for (int i = 0; i < caseParameterCount; ++i) state().caseParameters[i] = CaseValue::number(c.values[i]);
            state().caseTitle = title;
            window->SaveCaseFile(QStringLiteral("case.dat"));
            const EngineCase engine = engineRead(at("case.dat"));
            QVERIFY2(engine.status == read_status::done, c.name);
            QCOMPARE(QString::fromStdString(engine.title), title.left(60));
            // Exact equality is meant: the written decimals, shortened or not, must round to the
            // same float as the double itself.
            for (int i = 0; i < caseParameterCount; ++i)
                QVERIFY2(engine.values[i] == static_cast<float>(c.values[i]), qPrintable(QString::number(i)));

            // Read by the driver and saved again without an edit: the same file.
            const QByteArray written = readFile(at("case.dat"));
            readInteractively(at("case.dat"));
            // After the read the parameters hold text tokens, not numbers. The second save thus
            // starts from text and must still arrive at the same bytes, shortened values included.
            QVERIFY(state().parameter(CaseParameter::L).isText());
            window->SaveCaseFile(QStringLiteral("again.dat"));
            QCOMPARE(readFile(at("again.dat")), written);
        }
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    // Save Data File of a typed 17-digit length and of a sweep step (1e-8 to 2e-8
    // in 4 cases): both take the digits that fit before the comment.
    void valuesThatNeedMoreThanNineteenCharactersAreSaved() {
        state().applyDefaultCase();
        state().parameter(CaseParameter::L) = storedValueOf(QStringLiteral("12345678901234567"));
        // The second of the four sweep cases: 1e-8 + 1e-8 / 3, about 1.3333e-8, whose digits do
        // not end.
        state().parameter(CaseParameter::h) = CaseValue::number(1e-8 + 1 * (2e-8 - 1e-8) / (4 - 1));
        fakes.dialogs.answers << at("long.dat");
        window->SaveCaseFileAs();
        QVERIFY(fakes.messages.calls.isEmpty());
        const QStringList lines = caseFileLines(at("long.dat"));
        // One leading blank, 14 characters of digits and point, and 4 of exponent make 19. The
        // blank after them is the one before the comment, which stays at index 20.
        QCOMPARE(lines.at(1), QStringLiteral(" 1.234567890123E+16 ! L  Line Length (in m)"));
        QCOMPARE(lines.at(2), QStringLiteral(" 1.333333333333E-08 ! H  Line Height (in m)"));
    }

    // 1.5E+300 is 8 characters and is written; the engine refuses it as beyond single precision.
    void aValueBeyondSinglePrecisionIsWrittenAndTheEngineRefusesIt() {
        state().applyDefaultCase();
        state().parameter(CaseParameter::L) = CaseValue::number(1.5e300);
        window->SaveCaseFile(QStringLiteral("duxel.dat"));
        QCOMPARE(caseFileLines(at("duxel.dat")).at(1), QStringLiteral(" 1.5E+300           ! L  Line Length (in m)"));
        const EngineCase engine = engineRead(at("duxel.dat"));
        QVERIFY(engine.status == read_status::bad_value);
        QCOMPARE(engine.line, 2L);
        QCOMPARE(engine.why, std::string("is outside the single-precision range"));
    }

    // Reading does not judge the token: no token is stored as empty text, and "L = 5" stores "L".
    // Only a save finds such values unusable, as aFailedSaveKeepsTheOldFile shows.
    void readStoresTheFirstTokenAsText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stored");
        QTest::newRow("5.0 kept as read") << "5.0                 ! L"
                                          << "5.0";
        QTest::newRow("7/8") << "7/8"
                             << "7";
        QTest::newRow("comment only") << "! L  Line Length (in m)"
                                      << "";
        QTest::newRow("empty line") << ""
                                    << "";
        QTest::newRow("name first") << "L = 5"
                                    << "L";
        QTest::newRow("tab and glued comment") << "\t1.25! L"
                                               << "1.25";
        QTest::newRow("comma") << "1,5"
                               << "1";
    }
    void readStoresTheFirstTokenAsText() {
        QFETCH(QString, line);
        QFETCH(QString, stored);
        QStringList lines = defaultParameterLines;
        lines[0] = line;
        // A 13th line of garbage is never read.
        writeFile(at("case1.dat"), caseFileText(QStringLiteral("A title"), lines) + "\x01garbage \xff!!\r\n");
        readInteractively(at("case1.dat"));
        QVERIFY(fakes.messages.calls.isEmpty());
        QCOMPARE(state().caseTitle, QStringLiteral("A title"));
        QCOMPARE(state().parameter(CaseParameter::L), CaseValue::text(stored));
        QCOMPARE(state().parameter(CaseParameter::eps), CaseValue::text(QStringLiteral("1")));
    }

    // The read keeps "5.0" as it stands, but a save writes the number it stands for, so the line
    // comes out as the default " 5" with its padding.
    void fiveDotZeroIsSavedBackAsFive() {
        QStringList lines = defaultParameterLines;
        lines[0] = QStringLiteral("5.0                 ! L  Line Length (in m)");
        writeFile(at("in.dat"), caseFileText(QStringLiteral("t"), lines));
        readInteractively(at("in.dat"));
        fakes.dialogs.answers << at("out.dat");
        window->SaveCaseFileAs();
        QCOMPARE(caseFileLines(at("out.dat")).at(1), defaultParameterLines[0]);
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    void theOpenDialogIsSetUpAndCancelChangesNothing() {
        state().caseTitle = QStringLiteral("kept");
        state().parameter(CaseParameter::R1) = CaseValue::text(QStringLiteral("33"));
        const DriverState before = state();
        // Set to show that the command clears an earlier name before it opens the dialog; the
        // request must carry an empty one.
        window->commonDialog().Filename = QStringLiteral("left over");
        window->ReadCaseFile();  // no answer scripted: a cancel

        QCOMPARE(fakes.dialogs.requests.size(), 1);
        const forms::FileDialogRequest& request = fakes.dialogs.requests[0];
        QCOMPARE(request.action, forms::ActionOpen);
        QCOMPARE(request.title, QStringLiteral("Open Data File ..."));
        QCOMPARE(request.flags, 4);
        QCOMPARE(request.fileName, QString());
        // The forms layer's dialog test shows this filter listing case1.dat and CASE2.DAT alike.
        QCOMPARE(window->commonDialog().Filter, QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|"));
        QCOMPARE(request.filters.size(), 2);
        QCOMPARE(window->commonDialog().CancelError, false);

        QCOMPARE(state().caseTitle, before.caseTitle);
        QCOMPARE(state().caseParameters, before.caseParameters);
        QVERIFY(fakes.messages.calls.isEmpty());
        QCOMPARE(window->defaultCalls, 0);
    }

    // The file has a title and four values, and the last lacks a line end but still counts.
    // Entries 0 to 3 become text, while R1, which is entry 4, keeps its 33 and eps its default.
    // Unlike at start-up, nothing is rolled back or replaced by the default case.
    void aFailedInteractiveReadKeepsWhatItRead() {
        state().applyDefaultCase();
        state().parameter(CaseParameter::R1) = CaseValue::number(33);
        writeFile(at("short.dat"), "five lines\r\n1\r\n2 ! h\r\n3\r\n4");
        readInteractively(at("short.dat"));
        expectOneMessage(QStringLiteral("The selected data file does not have the proper format."), 48,
                         QStringLiteral("Data File Error"));
        QCOMPARE(state().caseTitle, QStringLiteral("five lines"));
        const QString texts[] = {"1", "2", "3", "4"};
        for (int i = 0; i < 4; ++i) QCOMPARE(state().caseParameters[i], CaseValue::text(texts[i]));
        QCOMPARE(state().parameter(CaseParameter::R1), CaseValue::number(33));
        QCOMPARE(state().parameter(CaseParameter::eps), CaseValue::number(1));
        QCOMPARE(window->defaultCalls, 0);

        fakes.messages.calls.clear();
        readInteractively(at("missing.dat"));
        expectOneMessage(QStringLiteral("The selected data file does not have the proper format."), 48,
                         QStringLiteral("Data File Error"));
        QCOMPARE(state().caseTitle, QStringLiteral("five lines"));
    }

    // The title is kept as far as it was read, but all parameters return to their defaults: in the
    // last row the 1, 2 and 3 from the file must not survive.
    void aFailedStartupReadWelcomesAndUsesTheDefaultCase_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no start-up file
        QTest::addColumn<QString>("title");
        QTest::newRow("missing") << QByteArray() << "before";
        QTest::newRow("title only") << QByteArray("from the file\r\n") << "from the file";
        QTest::newRow("three parameters") << QByteArray("short\r\n1\r\n2\r\n3\r\n") << "short";
    }
    void aFailedStartupReadWelcomesAndUsesTheDefaultCase() {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        if (!file.isEmpty()) writeFile(at("duxel.dat"), file);
        state().caseTitle = QStringLiteral("before");
        window->StartDriver();
        expectOneMessage(welcome, 64, QString());
        QCOMPARE(window->defaultCalls, 1);
        QCOMPARE(state().caseTitle, title);
        DriverState defaults;
        defaults.applyDefaultCase();
        QCOMPARE(state().caseParameters, defaults.caseParameters);
        QVERIFY(fakes.dialogs.requests.isEmpty());
        QCOMPARE(state().startupFileName, QString());
    }

    // The file is planted in capitals, whereas the test above uses "duxel.dat"; both spellings
    // must be found, even where file names differ by letter case. The values arrive as text, just
    // as from an interactive read.
    void startupReadsTheStartupFileWhateverTheCaseOfItsName() {
        QStringList lines = defaultParameterLines;
        lines[0] = QStringLiteral("7.5 ! L");
        writeFile(at("DUXEL.DAT"), caseFileText(QStringLiteral("last session"), lines));
        window->StartDriver();
        QVERIFY(fakes.messages.calls.isEmpty());
        QVERIFY(fakes.dialogs.requests.isEmpty());
        QCOMPARE(window->defaultCalls, 0);
        QCOMPARE(state().caseTitle, QStringLiteral("last session"));
        QCOMPARE(state().parameter(CaseParameter::L), CaseValue::text(QStringLiteral("7.5")));
        QCOMPARE(state().parameter(CaseParameter::sigma), CaseValue::text(QStringLiteral("1000000")));
    }

    void theSaveDialogIsSetUpAndCancelWritesNothing() {
        window->SaveCaseFileAs();  // a cancel, before any open dialog
        QCOMPARE(fakes.dialogs.requests.size(), 1);
        const forms::FileDialogRequest& request = fakes.dialogs.requests[0];
        QCOMPARE(request.action, forms::ActionSaveAs);
        QCOMPARE(request.title, QStringLiteral("Save Data File As ..."));
        QCOMPARE(request.flags, 2);
        QCOMPARE(request.fileName, QStringLiteral("*.DAT"));
        QVERIFY(request.filters.isEmpty());
        QCOMPARE(window->commonDialog().CancelError, true);
        QCOMPARE(window->commonDialog().Filename, QString());
        QVERIFY(fakes.messages.calls.isEmpty());
        QVERIFY(filesInDirectory().isEmpty());

        // After an open dialog the save dialog keeps its filter: the data file
        // filter after Read Data File, a plot's after Transient or Spectral Plots.
        const std::pair<void (Mainmenu::*)(), const char*> openers[] = {
            {&Mainmenu::ReadCaseFile, "Data Files (*.DAT)"},
            {&Mainmenu::TransientPlots, "Time Files (*.TIM)"},
            {&Mainmenu::SpectralPlots, "Frequency Files (*.FRQ)"}};
        for (auto [opener, firstType] : openers) {
            (window.get()->*opener)();
            // A copy, not a reference, because the save that follows adds a request to the list
            // and may move its elements.
            const QList<forms::FilterEntry> opened = fakes.dialogs.requests.last().filters;
            window->SaveCaseFileAs();
            const forms::FileDialogRequest& save = fakes.dialogs.requests.last();
            QCOMPARE(save.action, forms::ActionSaveAs);
            QCOMPARE(save.filters, opened);
            QCOMPARE(save.filters.value(0).description, QLatin1String(firstType));
            QCOMPARE(save.fileName, QStringLiteral("*.DAT"));
        }
    }

    // The first four rows bring the bad value in through a file, where it is read without
    // complaint; the last row stores it directly. "1e999" exceeds the largest double, about
    // 1.8e308. In each row the save must fail without changing the target file or the parameters,
    // and without leaving the channel open.
    void aFailedSaveKeepsTheOldFile() {
        struct Case {
            const char* name;
            std::optional<QString> line2;  // read from a file, or else
            CaseValue value;               // stored by an edit
        };
        const Case cases[] = {
            {"empty token", QStringLiteral("! L  Line Length (in m)"), {}},
            {"name token", QStringLiteral("L = 5"), {}},
            {"text token", QStringLiteral("abc"), {}},
            {"token beyond the double range", QStringLiteral("1e999"), {}},
            {"number beyond the double range", std::nullopt, CaseValue::number(HUGE_VAL)},
        };
        const QByteArray old = "old case\r\n";
        for (const Case& c : cases) {
            writeFile(at("target.dat"), old);
            if (c.line2) {
                QStringList lines = defaultParameterLines;
                lines[0] = *c.line2;
                writeFile(at("source.dat"), caseFileText(QStringLiteral("t"), lines));
                readInteractively(at("source.dat"));
            } else {
                state().parameter(CaseParameter::L) = c.value;
            }
            const DriverState before = state();
            fakes.messages.calls.clear();
            fakes.dialogs.answers << at("target.dat");
            window->SaveCaseFileAs();
            expectOneMessage(QStringLiteral("Fatal error in file write!"), 16, QStringLiteral("I/O Error..."));
            QVERIFY2(readFile(at("target.dat")) == old, c.name);
            QVERIFY2(!forms::fileChannel().isOpen(), c.name);
            QVERIFY2(state().caseParameters == before.caseParameters, c.name);
            // The listing is sorted by name and must hold no extra entry, so a failed save may not
            // leave a partly written file behind.
            QCOMPARE(filesInDirectory(),
                     (c.line2 ? QStringList{"source.dat", "target.dat"} : QStringList{"target.dat"}));
            // Removed so that the last row, which reads no source file, finds the target alone.
            // Removing a file that does not exist merely returns false.
            QFile::remove(at("source.dat"));
        }
    }

    void aFileThatCannotBeCreatedIsAWriteFailure() {
        fakes.dialogs.answers << at("no such directory/case.dat");
        window->SaveCaseFileAs();
        expectOneMessage(QStringLiteral("Fatal error in file write!"), 16, QStringLiteral("I/O Error..."));
    }

    void anEmptyNameIsReported() {
        window->SaveCaseFile(QString());
        expectOneMessage(QStringLiteral("The data file name is not set."), 48, QStringLiteral("Data File Error..."));
        QVERIFY(filesInDirectory().isEmpty());
    }

    // The name differs from the existing file in letter case and in a trailing blank, yet must
    // reach the same file. Which spelling remains is left open, so the test reads whatever single
    // entry it finds.
    void savingUnderAnotherSpellingLeavesOneFile() {
        writeFile(at("CASE1.DAT"), "old case\r\n");
        state().applyDefaultCase();
        state().caseTitle = QStringLiteral("new");
        window->SaveCaseFile(QStringLiteral("case1.dat "));
        QCOMPARE(filesInDirectory().size(), 1);
        QCOMPARE(caseFileLines(dir->filePath(filesInDirectory()[0])).at(0), QStringLiteral("new"));
    }

    // The start-up case data file that every run writes is the program's own:
    // a link under its name is replaced. A name picked in the save dialog is
    // the user's, and a link there is written through.
    void linksUnderTheStartupFileAreReplacedAndUnderAPickedNameWrittenThrough_data() {
        QTest::addColumn<QString>("link");  // planted in the directory, to elsewhere/<target>
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("picked");  // saved through the dialog, else as a run does
        QTest::newRow("link to a file") << "duxel.dat"
                                        << "case.dat" << false;
        QTest::newRow("dangling link") << "duxel.dat"
                                       << "made.dat" << false;
        QTest::newRow("link in another letter case") << "DUXEL.DAT"
                                                     << "case.dat" << false;
        QTest::newRow("picked link to a file") << "mine.dat"
                                               << "case.dat" << true;
    }
    void linksUnderTheStartupFileAreReplacedAndUnderAPickedNameWrittenThrough() {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, picked);
        namespace fs = std::filesystem;
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("elsewhere")));
        writeFile(at("elsewhere/case.dat"), "not the driver's\r\n");
        // The target is relative and is resolved from the directory of the link. The link itself
        // is created under a bare name, which lands in the temporary directory because init made
        // it the current one.
        fs::create_symlink(fs::path("elsewhere") / target.toStdString(), link.toStdString());
        state().applyDefaultCase();
        state().caseTitle = QStringLiteral("(Single calculation)");
        if (picked) {
            fakes.dialogs.answers << at("mine.dat");
            window->SaveCaseFileAs();
        } else {
            window->SaveCaseFile(startupFileName);
        }
        QVERIFY(fakes.messages.calls.isEmpty());
        const QStringList case_ = QStringList{QStringLiteral("(Single calculation)")} + defaultParameterLines;
        if (picked) {
            QCOMPARE(caseFileLines(at("elsewhere/case.dat")), case_);
            QVERIFY(fs::is_symlink(link.toStdString()));
            return;
        }
        QCOMPARE(readFile(at("elsewhere/case.dat")), QByteArray("not the driver's\r\n"));
        // Writing through the dangling link would have created this file, so its absence shows the
        // link was not followed.
        QVERIFY(!QFile::exists(at("elsewhere/made.dat")));
        // One entry under the name (in the spelling it had), a regular file.
        const QStringList files = filesInDirectory();
        QCOMPARE(files.size(), 1);
        QVERIFY(platform::same_file_name(files[0].toStdString(), "duxel.dat"));
        QVERIFY(!fs::is_symlink(files[0].toStdString()));
        QCOMPARE(caseFileLines(at(qPrintable(files[0]))), case_);
    }

    // A command that runs while a read lets window events through finds the
    // file channel busy; its failure must not close the file being read.
    void aCommandDuringAReadLeavesTheReadIntact() {
        QStringList lines = defaultParameterLines;
        lines[10] = QStringLiteral("2.5");
        writeFile(at("case.dat"), caseFileText(QStringLiteral("t"), lines));
        // Two answers for two dialogs: the outer read takes the first, the nested one the second.
        fakes.dialogs.answers << at("case.dat") << at("case.dat");
        bool nested = false;
        // The call waits in the event queue until the outer read splits a line and lets events
        // run, so ReadCaseFile is entered a second time while the first still has the file open.
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                nested = true;
                window->ReadCaseFile();
            },
            Qt::QueuedConnection);
        window->ReadCaseFile();
        QVERIFY(nested);
        expectOneMessage(QStringLiteral("The selected data file does not have the proper format."), 48,
                         QStringLiteral("Data File Error"));
        // eps is the last of the eleven lines, so finding its 2.5 shows that the outer read went
        // on to the end after the nested one had failed. The single message belongs to the nested
        // read.
        QCOMPARE(state().parameter(CaseParameter::eps), CaseValue::text(QStringLiteral("2.5")));
    }
};

DUXEL_REGISTER_TEST(CaseFilesTest);

#include "case_files_test.moc"
