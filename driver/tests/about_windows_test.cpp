// The About, system-information and portrait windows, offscreen: their texts
// and places, the information lines from a fake query layer, the removal of
// lines, the placement near the owner and the hidden portrait gesture driven
// by real mouse events. Each window is saved as a PNG in the build folder.
#include "about_window.h"
#include "mainmenu.h"
#include "portrait_window.h"
#include "service_fakes.h"
#include "system_info_window.h"
#include "system_queries.h"
#include "test_registry.h"
#include "twips.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace duxel;
using namespace duxel::driver;

namespace {

// Lists each line that is not hidden as its index and text, such as "7 DOS 6.22". isHidden() is
// used because it reports an explicit hide() even while the window itself has not been shown;
// isVisible() would be false for every line then.
QStringList visibleLines(const SystemInfoWindow& w) {
    QStringList texts;
    for (int i = 0; i < infoLineCount; ++i)
        if (!w.infoLine(i)->isHidden()) texts << QStringLiteral("%1 %2").arg(i).arg(w.infoLine(i)->text());
    return texts;
}

// grab() renders the widget whether or not it is on the screen. A failed save marks the running
// test as failed, but QVERIFY returns only from this helper, so the caller goes on.
void savePng(QWidget& w, const char* name) {
    QVERIFY(w.grab().save(QStringLiteral(DUXEL_BUILD_DIR "/%1.png").arg(QLatin1String(name))));
}

// In window coordinates, because the mouse events are sent to the QWindow and Qt finds the widget
// under the point.
QPoint centre(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

}  // namespace

// Runs the windows against fake services. Modal windows go to a recorder instead of the screen,
// and a test that has to act on an open window does so through onShow.
class AboutWindowsTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    // A reference into fakes, so fakes must be declared first. It stays good across init(), which
    // assigns new content to the same object.
    forms::FakeSystemQueries& queries = fakes.system;
    QStringList shown;  // objectName and caption of each window shown modal
    std::function<void(QDialog&)> onShow;

private slots:
    void init() {
        // Resets whatever the previous test or data row changed in the queries. The modal action
        // is part of the fakes, so it has to be set again after this.
        fakes = {};
        shown.clear();
        onShow = nullptr;
        fakes.modal.action = [this](QDialog& d) {
            // Recorded before onShow runs, so a window opened from within onShow is listed after
            // the one it was opened from.
            shown << d.objectName() + u' ' + d.windowTitle();
            if (onShow) onShow(d);
        };
    }

    void doubleAmpersands() {
        // The pair of ampersands matters most: each is doubled on its own, giving four, which
        // fails if the search steps onto an inserted one.
        const std::pair<const char*, const char*> cases[] = {{"", ""},       {"&", "&&"},        {"A&B", "A&&B"},
                                                             {"&&", "&&&&"}, {"x&y&", "x&&y&&"}, {"plain", "plain"}};
        for (const auto& [text, doubled] : cases)
            QCOMPARE(DoubleAmpersands(QString::fromLatin1(text)), QString::fromLatin1(doubled));
    }

    void informationLinesFromTheQueries_data() {
        QTest::addColumn<int>("windowsMajor");
        QTest::addColumn<int>("windowsMinor");
        QTest::addColumn<int>("dosMajor");
        QTest::addColumn<int>("dosMinor");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QStringList>("lines");
        // The rows set versions, flags and free bytes only. The names and the 71% in the expected
        // lines come from the fake queries' initial values.
        const unsigned fpu = forms::coprocessorFlag;
        // 3.10 is the lowest version that keeps the names and the resources. 8000000 / 1024 is
        // 7812.5, so the expected 7,812 also shows that the part kilobyte is dropped.
        QTest::newRow("3.10 keeps every line") << 3 << 10 << 6 << 22 << (forms::enhancedModeFlag | fpu) << 8000000ull
                                               << QStringList{"0 Extra 1",
                                                              "1 Extra 2",
                                                              "2 ",
                                                              "3 Ada Lovelace",
                                                              "4 Analytical Engines Ltd",
                                                              "5 ",
                                                              "6 Windows 3.10",
                                                              "7 DOS 6.22",
                                                              "8 386 Enhanced Mode",
                                                              "9 Memory:",
                                                              "10 7,812 KB Free",
                                                              "11 Math Co-processor:",
                                                              "12 Present",
                                                              "13 System Resources:",
                                                              "14 71% Free"};
        QTest::newRow("3.00 removes names and resources")
            << 3 << 0 << 5 << 0 << forms::protectedModeFlag << 1023ull
            << QStringList{"0 Extra 1",       "1 Extra 2", "5 ",           "6 Windows 3.00",        "7 DOS 5.00",
                           "8 Standard Mode", "9 Memory:", "10 0 KB Free", "11 Math Co-processor:", "12 Absent"};
        // 3.95 is the one version with a name of its own. The byte count does not fit into 32 bits
        // and gives 67108864 KB, which needs two separators; flags of 0 select real mode.
        QTest::newRow("3.95 is Windows 95") << 3 << 95 << 7 << 0 << 0u << 68719476736ull
                                            << QStringList{"0 Extra 1",
                                                           "1 Extra 2",
                                                           "2 ",
                                                           "3 Ada Lovelace",
                                                           "4 Analytical Engines Ltd",
                                                           "5 ",
                                                           "6 Windows 95",
                                                           "7 DOS 7.00",
                                                           "8 Real Mode",
                                                           "9 Memory:",
                                                           "10 67,108,864 KB Free",
                                                           "11 Math Co-processor:",
                                                           "12 Absent",
                                                           "13 System Resources:",
                                                           "14 71% Free"};
    }
    void informationLinesFromTheQueries() {
        QFETCH(int, windowsMajor);
        QFETCH(int, windowsMinor);
        QFETCH(int, dosMajor);
        QFETCH(int, dosMinor);
        QFETCH(unsigned, flags);
        QFETCH(qulonglong, bytes);
        QFETCH(QStringList, lines);
        // Only the numbers are set, not the release text, so the line is built from major and
        // minor.
        queries.version.number = {windowsMajor, windowsMinor};
        queries.dos = forms::VersionNumber{dosMajor, dosMinor};
        queries.flags = flags;
        queries.bytes = bytes;
        SystemInfoWindow w(queries);
        w.load();
        QCOMPARE(visibleLines(w), lines);
    }

    // A neighbour of 3.10 that must not be changed into another name, as 3.95 is.
    void windows311IsShownAsIs() {
        queries.version.number = {3, 11};
        SystemInfoWindow w(queries);
        w.load();
        QCOMPARE(w.infoLine(6)->text(), QStringLiteral("Windows 3.11"));
    }

    void removingLinesClosesTheGaps() {
        SystemInfoWindow full(queries);
        // Loaded before the version is changed, because both windows read the same fake queries
        // and take their values during load().
        full.load();
        queries.version.number = {3, 0};
        SystemInfoWindow older(queries);
        older.load();
        // The step by which one removal moves the lines, read back from the placed label. It
        // depends on the font, so the test measures it instead of assuming a number.
        const int d = forms::pixelsToTwips(older.infoLine(0)->height());  // one line of text
        QVERIFY(d > 0);
        QCOMPARE(full.heightInTwips(), 3828);
        QCOMPARE(older.heightInTwips(), 3828 - 4 * d);
        QCOMPARE(older.size(), forms::twipsRect(0, 0, 7212, 3828 - 4 * d).size());
        for (int j = 5; j <= 12; ++j) {
            QCOMPARE(older.lineTopInTwips(j), full.lineTopInTwips(j) - 3 * d);
            QCOMPARE(older.infoLine(j)->geometry().top(), forms::twipsToPixels(full.lineTopInTwips(j) - 3 * d));
        }
        QCOMPARE(older.lineTopInTwips(14), 3480 - 4 * d);  // moved with its row, then hidden
        QVERIFY(older.infoLine(14)->isHidden());
    }

    void registeredNames_data() {
        QTest::addColumn<std::optional<QString>>("user");
        QTest::addColumn<std::optional<QString>>("company");
        QTest::addColumn<QStringList>("nameLines");
        using S = std::optional<QString>;
        // text() returns the label's raw text, so the doubled ampersands are expected here
        // although the user sees one.
        QTest::newRow("ampersand shows as one")
            << S(u"Smith & Jones"_qs) << S(u"A&B"_qs) << QStringList{"2 ", "3 Smith && Jones", "4 A&&B"};
        // 26 letters and the digits 012 make the 29 characters that are kept. The company holds an
        // embedded NUL, which the literal preserves because its length is known, and everything
        // from the NUL on is dropped.
        QTest::newRow("cut to the buffer") << S(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_qs) << S(u"x\0y"_qs)
                                           << QStringList{"2 ", "3 ABCDEFGHIJKLMNOPQRSTUVWXYZ012", "4 x"};
        // An empty string is a value: the lines stay with their placeholders. That differs from
        // the rows below, where the optional itself is empty and the line goes.
        QTest::newRow("blank keeps the laid-out text")
            << S(u""_qs) << S(u""_qs) << QStringList{"2 ", "3 User Name", "4 Company Name"};
        QTest::newRow("no company on this system") << S(u"Ada"_qs) << S() << QStringList{"2 ", "3 Ada"};
        QTest::newRow("no names at all") << S() << S() << QStringList{};
    }
    void registeredNames() {
        QFETCH(std::optional<QString>, user);
        QFETCH(std::optional<QString>, company);
        QFETCH(QStringList, nameLines);
        queries.user = user;
        queries.company = company;
        SystemInfoWindow w(queries);
        w.load();
        const QStringList lines = visibleLines(w);
        QStringList names;
        for (const QString& l : lines)
            if (l.startsWith(u"2 ") || l.startsWith(u"3 ") || l.startsWith(u"4 ")) names << l;
        QCOMPARE(names, nameLines);
        // Each of the three lines missing from the expectation must have shortened the window by
        // exactly one step: "no names at all" gives 3, "no company" gives 1.
        const int removed = 3 - int(nameLines.size());
        QCOMPARE(w.heightInTwips(), 3828 - removed * forms::pixelsToTwips(w.infoLine(0)->height()));
    }

    void linesWithoutASourceAreRemoved() {
        queries.dos.reset();
        queries.resources.reset();
        SystemInfoWindow w(queries);
        w.load();
        const QStringList lines = visibleLines(w);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^(7|13|14) "))), QStringList{});
        QCOMPARE(w.heightInTwips(), 3828 - 2 * forms::pixelsToTwips(w.infoLine(0)->height()));
    }

    void placementNearTheOwner_data() {
        QTest::addColumn<QPoint>("owner");
        QTest::addColumn<QPoint>("expected");
        // A window 7300 x 4200 on a screen 1920 x 1080 pixels at 15 twips a pixel; 270 across, 585 down.
        QTest::newRow("inside") << QPoint(1500, 1500) << QPoint(1770, 2085);
        // 24000 + 270 + 7300 is 31570 and passes the right edge at 28800, so the window ends 30
        // twips inside it with its left at 21470. The top is not affected.
        QTest::newRow("right edge") << QPoint(24000, 1500) << QPoint(28800 - 7330, 2085);
        // 13000 + 585 + 4200 is 17785 and passes 16200, so the top becomes 11970 while the left
        // keeps its plain offset.
        QTest::newRow("bottom edge") << QPoint(1500, 13000) << QPoint(1770, 16200 - 4230);
        // The result stays negative: positions beyond the left or top edge are left alone.
        QTest::newRow("off to the left and top") << QPoint(-3000, -2000) << QPoint(-2730, -1415);
    }
    void placementNearTheOwner() {
        QFETCH(QPoint, owner);
        QFETCH(QPoint, expected);
        // Set in member order: owner corner, window size, screen, then the offsets across and
        // down.
        const SystemInfoPlacement at{owner, QSize(7300, 4200), QRect(0, 0, 28800, 16200), 270, 585};
        QCOMPARE(systemInfoPosition(at), expected);
    }

    void fillingGivesTheProductTextsAndPlace() {
        // The owner near the screen's corner, so that the window fits beside it on a small (or scaled) screen.
        QWidget owner;
        const QRect screen = owner.screen()->geometry();
        owner.setGeometry(screen.x() + forms::twipsToPixels(360), screen.y() + forms::twipsToPixels(360), 400, 300);
        owner.show();
        // Waits until the owner is really up, because fill() reads its outer frame, which the
        // window system may still change before then.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        SystemInfoWindow w(queries, &owner);
        // The same order as in ShowSystemInfo: load() settles the height that fill() uses for the
        // placement.
        w.load();
        w.fill(&owner);
        QCOMPARE(w.windowTitle(), QStringLiteral("System Information for DUXEL Transmission Line Analysis Code"));
        QCOMPARE(w.findChild<QLabel*>(u"NameLabel"_qs)->text(),
                 QStringLiteral("DUXEL Transmission Line Analysis Code, Version 2.1"));
        QCOMPARE(w.findChild<QLabel*>(u"CoprLabel"_qs)->text(), QStringLiteral("Released in 1996 by ") + authorName);
        QCOMPARE(w.infoLine(0)->text(), QStringLiteral("Program for analysis of transient EM field"));
        QCOMPARE(w.infoLine(1)->text(), QStringLiteral("coupling to a transmission line with vertical duxels."));
        QCOMPARE(w.findChild<QPushButton*>(u"CommandOK"_qs)->text(), QStringLiteral("OK"));
        const std::pair<const char*, QRect> places[] = {
            {"Shape1", forms::twipsRect(120, 120, 735, 735)},     {"IconPicture", forms::twipsRect(240, 240, 480, 480)},
            {"NameLabel", forms::twipsRect(975, 75, 4275, 495)},  {"CoprLabel", forms::twipsRect(960, 540, 4275, 255)},
            {"CommandOK", forms::twipsRect(6276, 120, 735, 315)},
        };
        // These controls stand above the information lines and must keep their laid-out places
        // whatever load() removes.
        for (const auto& [name, place] : places)
            QCOMPARE(w.findChild<QWidget*>(QLatin1String(name))->geometry(), place);
        for (const char* name : {"FAB", "NameLabel", "CoprLabel", "IconPicture", "Shape1", "OptLabel(14)"}) {
            // findChild() searches below the window and not the window itself, so "FAB" is taken
            // directly.
            QWidget* c = qstrcmp(name, "FAB") == 0 ? &w : w.findChild<QWidget*>(QLatin1String(name));
            QCOMPARE(c->palette().color(QPalette::Window), QColor(192, 192, 192));
        }
        // Saved before the position is checked, so the picture exists even when the check is
        // skipped.
        savePng(w, "system_info_window");
        const QPoint ownerTwips(forms::pixelsToTwips(owner.frameGeometry().x()),
                                forms::pixelsToTwips(owner.frameGeometry().y()));
        // 18 and 39 pixels are the offsets the fake metrics must give, 39 being caption and menu
        // bar together. At 15 twips a pixel they are the 270 and 585 of the placement test.
        const QPoint expected(ownerTwips.x() + forms::pixelsToTwips(18), ownerTwips.y() + forms::pixelsToTwips(39));
        const QPoint at(forms::twipsToPixels(expected.x()), forms::twipsToPixels(expected.y()));
        // On a smaller screen the edge correction would move the window, and the plain offset
        // expected here would not hold.
        if (!screen.contains(QRect(at, w.frameGeometry().size()))) QSKIP("the screen is too small for the window");
        QCOMPARE(w.pos(), at);
    }

    // Another system is named with its own version, and its processor takes
    // the mode's place; a text too long for its line ends in an ellipsis.
    void otherSystemsByTheirOwnTexts() {
        // The release text is set, so the line shows "6.1.0" and not the "6.01" that the numbers
        // would give.
        queries.version = {QStringLiteral("Linux"), {6, 1}, QStringLiteral("6.1.0")};
        queries.dos.reset();
        queries.processorName = QStringLiteral("AMD EPYC 7B13 (x86_64)");
        SystemInfoWindow w(queries);
        w.load();
        QCOMPARE(w.infoLine(6)->text(), QStringLiteral("Linux 6.1.0"));
        QCOMPARE(w.infoLine(8)->text(), QStringLiteral("AMD EPYC 7B13 (x86_64)"));
        QVERIFY(!w.infoLine(3)->isHidden());  // 6.1 is not below 3.10: the names stay

        // A second window is needed because the text is cut during load(). Its start must survive,
        // its end must become the ellipsis, and the result must fit the label's width in pixels.
        queries.processorName = QStringLiteral(
            "Intel(R) Xeon(R) Platinum 8480+ Sapphire Rapids 56-Core Processor (x86_64)");
        SystemInfoWindow narrow(queries);
        narrow.load();
        const QLabel* line = narrow.infoLine(8);
        QVERIFY(line->text().endsWith(QChar(0x2026)));
        QVERIFY(line->text().startsWith(u"Intel(R) Xeon(R)"));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
    }

    // Uses the real queries, so it holds only on Linux. Exact values differ from machine to
    // machine, so the checks are mostly on form: a known prefix, a positive number, a value
    // present or not.
    void hostQueriesAnswerFromThisSystem() {
        const forms::HostSystemQueries host;
        const forms::SystemVersion system = host.systemVersion();
        QCOMPARE(system.name, QStringLiteral("Linux"));
        QVERIFY(system.number.major >= 2);
        QVERIFY(system.release.startsWith(QString::number(system.number.major) + u'.'));
        QVERIFY(host.processor().has_value() && host.processor()->contains(QSysInfo::currentCpuArchitecture()));
        QVERIFY(host.freeSpace() > 0);
        QVERIFY(host.registeredString(forms::userNameString).has_value());
        // No company here means that this system keeps no such string, which is an empty optional
        // and not an empty text.
        QVERIFY(!host.registeredString(forms::companyNameString).has_value());
        QVERIFY(host.systemMetrics(forms::menuBarHeightMetric) > 0);
        SystemInfoWindow w(host);
        w.load();
        // The case without an owner: no icon, and a position reckoned from the origin.
        w.fill(nullptr);
        QVERIFY(w.infoLine(6)->text().startsWith(u"Linux "));
        for (int i = 0; i < infoLineCount; ++i) {
            const QString text = w.infoLine(i)->text();
            // No line may fall back to the old platform's wording, either in the system line or in
            // the mode line, which the processor name must replace.
            QVERIFY2(!text.contains(u"Windows") && !text.contains(u"Enhanced Mode"), qPrintable(text));
        }
        savePng(w, "system_info_window_host");
    }

    void hostTextParsers() {
        // The parsers take their text as an argument, so they can be tried with input this machine
        // would not give. A release that does not start with a number yields major 0 or an empty
        // string.
        QCOMPARE(forms::versionFromRelease(u"6.1.0-18-amd64"_qs).minor, 1);
        QCOMPARE(forms::versionFromRelease(u"5.15"_qs).major, 5);
        QCOMPARE(forms::versionFromRelease(u"weird"_qs).major, 0);
        QCOMPARE(forms::releaseNumber(u"6.1.0-18-amd64"_qs), u"6.1.0"_qs);
        QCOMPARE(forms::releaseNumber(u"7.3.0-fc-v793"_qs), u"7.3.0"_qs);
        QCOMPARE(forms::releaseNumber(u"weird"_qs), QString());
        // The double blank inside the model name becomes one and the blank at the end goes; input
        // without a model name gives an empty string.
        QCOMPARE(
            forms::processorFromCpuinfo("processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC  7B13 \n"),
            u"AMD EPYC 7B13"_qs);
        QCOMPARE(forms::processorFromCpuinfo("processor\t: 0\nFeatures\t: fp asimd\n"), QString());
        // The available figure is the one wanted, not the free one, and it is turned from kB into
        // bytes: 7812 * 1024. Without that entry there is no value at all.
        QCOMPARE(forms::availableBytesFromMeminfo("MemTotal: 9 kB\nMemFree:  1 kB\nMemAvailable:   7812 kB\n"),
                 std::optional<std::uint64_t>(7812 * 1024));
        QCOMPARE(forms::availableBytesFromMeminfo("MemTotal: 9 kB\n"), std::nullopt);
        // The flag has to match as a whole word: "fpux" does not count as "fpu". The other kind of
        // list names it "fp" under "Features", which does count.
        QVERIFY(forms::cpuinfoHasFpu("processor\t: 0\nflags\t\t: fpu vme de pse\n"));
        QVERIFY(forms::cpuinfoHasFpu("Features\t: fp asimd evtstrm\n"));
        QVERIFY(!forms::cpuinfoHasFpu("flags\t\t: vme fpux\n"));
    }

    void aboutWindowLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place");
        // Texts are compared exactly, so the blank at the end of this one belongs to the
        // expectation.
        QTest::newRow("Label1") << "Label1"
                                << "DUXEL Transmission Line Coupling Code " << forms::twipsRect(768, 36, 5160, 372);
        QTest::newRow("Label3") << "Label3"
                                << "Version 2.1   March 20, 1996" << forms::twipsRect(2220, 408, 1572, 492);
        QTest::newRow("Command2") << "Command2"
                                  << "System Info." << forms::twipsRect(3252, 3588, 1236, 372);
        QTest::newRow("Command1") << "Command1"
                                  << "OK" << forms::twipsRect(4908, 3576, 1095, 375);
        // Image1 lies over part of Label2's place: 3876 to 5244 across within 1308 to 5400.
        // Double-clicks there are what portraitGesture() sends.
        QTest::newRow("Image1") << "Image1"
                                << "" << forms::twipsRect(3876, 1824, 1368, 336);
        QTest::newRow("Image2") << "Image2"
                                << "" << forms::twipsRect(192, 2244, 384, 384);
        QTest::newRow("Label2") << "Label2"
                                << "Written by " + authorName << forms::twipsRect(1308, 1872, 4092, 252);
    }
    void aboutWindowLayout() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, place);
        AboutWindow about(nullptr, fakes.services());
        QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
        QCOMPARE(about.size(), forms::twipsRect(0, 0, 6432, 4200).size());
        QWidget* c = about.findChild<QWidget*>(name);
        QVERIFY(c);
        QCOMPARE(c->geometry(), place);
        // Each name in the table is either a button or a label, so whatever is not a button can be
        // cast to QLabel. The two images are labels with an empty text.
        if (auto* b = qobject_cast<QPushButton*>(c)) QCOMPARE(b->text(), text);
        else QCOMPARE(static_cast<QLabel*>(c)->text(), text);
        QCOMPARE(about.palette().color(QPalette::Window), QColor(255, 255, 128));
        QVERIFY(about.findChild<QObject*>(u"SSFormFX1"_qs));
    }

    void aboutOpensFromTheMenuAndOpensSystemInfo() {
        QTemporaryDir dir;
        Mainmenu main(fakes.services(), dir.path());
        // Called for each recorded window, the system-information window included, so it acts on
        // the About window alone.
        onShow = [this](QDialog& d) {
            if (d.objectName() != u"about") return;
            auto* about = static_cast<AboutWindow*>(&d);
            about->findChild<QPushButton*>(u"Command2"_qs)->click();
            // Rejected is the result a dialog starts with, so this shows that "System Info."
            // leaves the About window open. Only the OK button then sets Accepted.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            about->findChild<QPushButton*>(u"Command1"_qs)->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        };
        main.findChild<QAction*>(u"about1"_qs)->trigger();
        main.findChild<QAction*>(u"sysi"_qs)->trigger();
        const QString info = u"FAB System Information for DUXEL Transmission Line Analysis Code"_qs;
        // The first information window is opened from inside the About window, the second from the
        // menu, so both ways lead to the same window.
        QCOMPARE(shown, (QStringList{u"about About..."_qs, info, info}));
        QVERIFY(!main.findChild<AboutWindow*>());  // unloaded once it returned
        QVERIFY(!main.findChild<SystemInfoWindow*>());
    }

    void portraitGesture() {
        AboutWindow about(nullptr, fakes.services());
        about.load();
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QWindow* window = about.windowHandle();
        QWidget* image1 = about.findChild<QWidget*>(u"Image1"_qs);
        QWidget* image2 = about.findChild<QWidget*>(u"Image2"_qs);
        const QString portrait = u"kov "_qs + authorName;
        qint64 elapsed = -1;
        // Runs inside the double-click that opens the portrait, while the window exists. It refers
        // to local variables, so it is cleared below once it has done its work.
        onShow = [&](QDialog& d) {
            auto* p = static_cast<PortraitWindow*>(&d);
            QCOMPARE(p->timer().interval(), 6000);
            QVERIFY(p->timer().isActive());
            // 2415 wide with 12 twips left of the edge leaves 2403 inside, while the picture
            // itself keeps its full width.
            QCOMPARE(p->size(), forms::twipsRect(0, 0, 2403, 1935).size());
            QCOMPARE(p->findChild<QWidget*>(u"Picture1"_qs)->geometry(), forms::twipsRect(-12, 0, 2415, 1935));
            savePng(*p, "portrait_window");
            p->timer().setInterval(100);  // restarts it: closing by the timer, without six seconds' wait
            QElapsedTimer clock;
            clock.start();
            // The recorder does not run the window, so the real modal show is called here; it
            // returns when the timer accepts the dialog.
            forms::QtModalShow().show(*p);
            elapsed = clock.elapsed();
        };

        // The gesture takes two steps: a click on Image2 sets the flag, and a double-click on
        // Image1 shows the portrait only while it is set.
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre(image1));
        QCOMPARE(shown, QStringList{});  // flag clear: nothing

        QTest::mouseClick(window, Qt::LeftButton, {}, centre(image2));
        QVERIFY(about.portraitFlag());
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre(image1));
        QCOMPARE(shown, QStringList{portrait});
        // Somewhat below the 100 set above, because Qt's default timers may fire up to five
        // percent early.
        QVERIFY(elapsed >= 90);
        // Showing the portrait uses the flag up, so the gesture has to start again from Image2.
        QVERIFY(!about.portraitFlag());
        onShow = nullptr;

        QTest::mouseDClick(window, Qt::LeftButton, {}, centre(image1));
        QCOMPARE(shown.size(), 1);  // a second double-click after it closed does nothing

        QTest::mouseDClick(window, Qt::LeftButton, {},
                           centre(image2));  // its first click sets, the double-click clears
        QVERIFY(!about.portraitFlag());
        // The flag is clear again, so the count of windows shown stays at one.
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre(image1));
        QCOMPARE(shown.size(), 1);
        savePng(about, "about_window");
    }
};

DUXEL_REGISTER_TEST(AboutWindowsTest);

#include "about_windows_test.moc"
