// The main window built with fake services and never shown to a person:
// start-up state, layout in twips, menus, hooks, help and Stop.
#include "mainmenu.h"
#include "file_channel.h"
#include "geometry_diagram.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace duxel;
using namespace duxel::driver;

namespace {

// Records the hooks the window calls, and what start-up's read saw.
class ObservedMainmenu : public Mainmenu {
public:
    using Mainmenu::Mainmenu;
    // Copies the current directory and the start-up name during the call, because both can differ
    // once StartDriver returns: the name reads duxel.dat here and is empty afterwards.
    void ReadCaseFile() override {
        calls << QStringLiteral("ReadCaseFile");
        readDirectory = QDir::currentPath();
        readStartupName = state().startupFileName;
    }
    // This and the overrides below only note their own names and do not call Mainmenu's versions,
    // so a test sees which hook was reached without running its work.
    void SaveCaseFileAs() override { calls << QStringLiteral("SaveCaseFileAs"); }
    void RunComputation() override { calls << QStringLiteral("RunComputation"); }
    void SetDefaultCase() override { calls << QStringLiteral("SetDefaultCase"); }
    void ShowCaseTabs() override { calls << QStringLiteral("ShowCaseTabs"); }
    void AcceptCaseTabs() override { calls << QStringLiteral("AcceptCaseTabs"); }
    void DefineWaveforms() override { calls << QStringLiteral("DefineWaveforms"); }
    void SweepParameters() override { calls << QStringLiteral("SweepParameters"); }
    void TransientPlots() override { calls << QStringLiteral("TransientPlots"); }
    void SpectralPlots() override { calls << QStringLiteral("SpectralPlots"); }
    void AboutDuxel() override { calls << QStringLiteral("AboutDuxel"); }
    void ShowSystemInfo() override { calls << QStringLiteral("ShowSystemInfo"); }
    // The number becomes part of the entry, as in "HotSpotClick 7", so a click reported for the
    // wrong spot fails the comparison.
    void HotSpotClick(int n) override { calls << QStringLiteral("HotSpotClick %1").arg(n); }

    // Entries stand in call order and pile up until a test clears them. Tests compare the whole
    // list, so an extra or repeated call fails as surely as a missing one.
    QStringList calls;
    QString readDirectory, readStartupName;
};

// Left, top, width and height in twips. Expected places pass through forms::twipsRect and so carry
// its rounding; the tests compare the resulting rectangles, not raw twips.
QRect inTwips(int l, int t, int w, int h) { return forms::twipsRect(l, t, w, h); }

}  // namespace

// Qt Test uses one object of this class for all its test functions and runs init and cleanup
// around each of them, and around each data row. Whatever init does not renew is therefore shared
// between tests.
class MainmenuTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    // Made once and kept for all tests, so files written into it stay. The three rows of the Stop
    // test all write kept.txt here and each expects exactly one line in it.
    QTemporaryDir appDir;
    QString startDir;
    // Declared after fakes and appDir, so it is destroyed before them even where cleanup has not
    // reset it.
    std::unique_ptr<ObservedMainmenu> window;

    template <class T> T* control(const QString& name) { return test::control<T>(window.get(), name); }

private slots:
    // Renews the fakes before building the window, which takes its services from them; cleanup has
    // already destroyed the previous window. StartDriver is not called here, so a test that needs
    // the start-up state calls it itself.
    void init() {
        startDir = QDir::currentPath();
        fakes = {};
        window = std::make_unique<ObservedMainmenu>(fakes.services(), appDir.path());
    }
    // Runs after a failed test as well. The current directory belongs to the whole process and
    // some tests change it, so it is put back; otherwise the next init would record a changed one
    // as the starting point.
    void cleanup() {
        window.reset();
        QDir::setCurrent(startDir);
    }

    // Begins in a directory that is neither the starting one nor appDir, so the directory seen by
    // the read can only be appDir if StartDriver switched to it first.
    void startupMakesTheApplicationDirectoryCurrentBeforeReading() {
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        window->StartDriver();
        QCOMPARE(window->calls, QStringList{QStringLiteral("ReadCaseFile")});
        // Both sides are made canonical because a temporary path may lead through a symbolic link,
        // while the current directory may be reported with the link resolved.
        QCOMPARE(QFileInfo(window->readDirectory).canonicalFilePath(), QFileInfo(appDir.path()).canonicalFilePath());
        QCOMPARE(window->readStartupName, QStringLiteral("duxel.dat"));
        QCOMPARE(window->state().startupFileName, QString());
    }

    // Spoils the state first: a sweep index and range, a plot window's place, and the case tabs
    // open at their fourth page. The checks then prove that StartDriver resets these, not merely
    // that a new window has the right defaults.
    void startupState() {
        DriverState& s = window->state();
        s.sweepIndex = 7;
        s.sweepRanges[7].minimum = QStringLiteral("1");
        s.plotWindow(TransientPlot) = {3, 600, 400};
        window->caseTabs().show();
        window->caseTabs().setCurrentIndex(3);
        window->StartDriver();
        // isVisible is true only when the ancestors are shown too. Without this the first loop
        // would fail and the second would pass whatever StartDriver had hidden.
        window->show();

        QCOMPARE(window->windowTitle(), QStringLiteral("DUXEL Transmission Line Code"));
        for (const char* name : {"Picture1", "Command1", "Command2", "Command3", "Command4", "Command5"})
            QVERIFY2(control<QWidget>(name)->isVisible(), name);
        for (const char* name : {"Command6", "SSIndexTab1", "Label1", "Text1"})
            QVERIFY2(!control<QWidget>(name)->isVisible(), name);
        QCOMPARE(window->caseTabs().currentIndex(), 0);
        QCOMPARE(s.sweepIndex, sweepNone);
        QCOMPARE(s.sweepRanges[7], SweepRangeTexts{});
        QCOMPARE(s.plotWindow(TransientPlot), (PlotWindowPlace{0, 0, 0}));
        QCOMPARE(s.plotWindow(SpectralPlot), (PlotWindowPlace{0, 2000, 0}));
        QVERIFY(window->findChild<forms::CommonDialog*>(QStringLiteral("CMDialog1")));
    }

    void controlsHaveTheirCaptionsAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Command1") << "Command1"
                                  << "Read Data File" << inTwips(7176, 456, 1455, 612);
        QTest::newRow("Command2") << "Command2"
                                  << "Save Data File" << inTwips(7185, 1215, 1455, 615);
        QTest::newRow("Command5") << "Command5"
                                  << "Default" << inTwips(7200, 1950, 1455, 612);
        QTest::newRow("Command3") << "Command3"
                                  << "Compute" << inTwips(7200, 2664, 1455, 612);
        QTest::newRow("Command4") << "Command4"
                                  << "Stop" << inTwips(7185, 4230, 1455, 612);
        QTest::newRow("Command6") << "Command6"
                                  << "Finished" << inTwips(5208, 3552, 1044, 336);
    }
    void controlsHaveTheirCaptionsAndPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        auto* button = window->findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->geometry(), place);
    }

    void drawingAndItsPartsLieInTwips() {
        // Measures the central widget because the window's own size also takes in the menu bar.
        QCOMPARE(window->centralWidget()->size(), inTwips(0, 0, 8784, 5832).size());
        QCOMPARE(control<QWidget>("Picture1")->geometry(), inTwips(144, 252, 6924, 4848));
        // The parent is checked along with the place because geometry() counts from the parent's
        // corner: 720, 480 is measured inside Picture1, not in the window.
        QCOMPARE(control<QWidget>("SSIndexTab1")->parentWidget(), control<QWidget>("Picture1"));
        QCOMPARE(control<QWidget>("SSIndexTab1")->geometry(), inTwips(720, 480, 5832, 3228));
        QCOMPARE(control<QWidget>("Text1")->geometry(), inTwips(3516, 5388, 864, 288));
        // Label1 has no fixed place here; it only has to end to the left of Text1.
        QVERIFY(control<QWidget>("Label1")->geometry().right() < control<QWidget>("Text1")->x());
        // Spots are numbered from 1, as Image1 onwards, and hotSpotPlace gives twips relative to
        // Picture1.
        for (int n = 1; n <= hotSpotCount; ++n) {
            auto* spot = window->findChild<HotSpot*>(QStringLiteral("Image%1").arg(n));
            QVERIFY(spot);
            QCOMPARE(spot->parentWidget(), control<QWidget>("Picture1"));
            const QRect p = hotSpotPlace(n);
            QCOMPARE(spot->geometry(), inTwips(p.x(), p.y(), p.width(), p.height()));
        }
        // The loop takes its expected places from hotSpotPlace itself, so one entry is pinned to
        // plain numbers. This spot starts 24 twips left of the drawing's edge and ends at -24 +
        // 2076 = 2052.
        QCOMPARE(hotSpotPlace(7), QRect(-24, 2580, 2076, 1128));
    }

    void tabPagesHaveTheirCaptions() {
        const QStringList expected{"Line Propeties", "Loads", "Earth Properties", "Incident Field", "Observation Pt."};
        QStringList captions;
        for (int i = 0; i < window->caseTabs().count(); ++i) captions << window->caseTabs().tabText(i);
        QCOMPARE(captions, expected);
    }

    // Flattens the menu bar into lines of object name and text, with items indented by two spaces.
    // A menu's line uses the name of the QMenu ("Files"), not that of its action in the bar
    // ("FilesMenu"). Separators show as "-" but keep their names, so their positions are checked
    // as well.
    void menusInOrder() {
        QStringList seen;
        for (QAction* top : window->menuBar()->actions()) {
            seen << top->menu()->objectName() + u'=' + top->text();
            for (QAction* item : top->menu()->actions())
                seen << QStringLiteral("  ") + item->objectName() + u'=' +
                            (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        const QStringList expected{"Files=Files",
                                   "  open=Open",
                                   "  save=Save",
                                   "  dum1=-",
                                   "  run=Run",
                                   "  dum2=-",
                                   "  exit=Exit",
                                   "data=Data",
                                   "  default=Default Data",
                                   "  define=Define Data",
                                   "  sp1=-",
                                   "  wvfrm=Define Waveforms",
                                   "  sp2=-",
                                   "  sweepdat=Sweep Parameters",
                                   "plt=Plot",
                                   "  tr=Transient Plots",
                                   "  sdpplt=Spectral Plots",
                                   "hlp=Help",
                                   "  hlpdux=Help on DUXEL",
                                   "  helphelp=Help on Help",
                                   "  sp=-",
                                   "  about1=About Duxel",
                                   "  sysi=System Info."};
        QCOMPARE(seen, expected);
    }

    // Menu items are triggered directly and need no shown window. Buttons get real mouse and key
    // events, so the window must be shown and active before their turn. Command4 is left out
    // because it ends the driver and has its own test.
    void commandsAndMenuItemsCallTheirOperations() {
        const std::pair<const char*, const char*> menuItems[] = {
            {"open", "ReadCaseFile"},        {"save", "SaveCaseFileAs"}, {"run", "RunComputation"},
            {"default", "SetDefaultCase"},   {"define", "ShowCaseTabs"}, {"wvfrm", "DefineWaveforms"},
            {"sweepdat", "SweepParameters"}, {"tr", "TransientPlots"},   {"sdpplt", "SpectralPlots"},
            {"about1", "AboutDuxel"},        {"sysi", "ShowSystemInfo"}};
        for (auto [name, operation] : menuItems) {
            window->calls.clear();
            control<QAction>(name)->trigger();
            QCOMPARE(window->calls, QStringList{QLatin1String(operation)});
        }
        const std::pair<const char*, const char*> buttons[] = {{"Command1", "ReadCaseFile"},
                                                               {"Command2", "SaveCaseFileAs"},
                                                               {"Command5", "SetDefaultCase"},
                                                               {"Command3", "RunComputation"},
                                                               {"Command6", "AcceptCaseTabs"}};
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Start-up leaves this button hidden, and a hidden button cannot take the focus that the
        // Enter check needs.
        control<QWidget>("Command6")->show();
        for (auto [name, operation] : buttons) {
            window->calls.clear();
            QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
            QCOMPARE(window->calls, QStringList{QLatin1String(operation)});
            // Enter on the button that has the focus presses it, once.
            window->calls.clear();
            control<QPushButton>(name)->setFocus();
            // The key goes to whichever widget has the focus, not straight to the button, so the
            // check also fails if setFocus did not take effect.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(window->calls, QStringList{QLatin1String(operation)});
        }
    }

    // F10 selects "Files" and shows it selected; the arrows go from menu to
    // menu and open them, Enter chooses, Escape leaves.
    void menusFromTheKeyboard() {
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QMenuBar* bar = window->menuBar();
        QAction* files = control<QAction>("FilesMenu");
        // Taken before F10 as the reference: the later picture of the same item must differ, which
        // shows that the selection is drawn and not just set.
        const QImage plain = bar->grab(bar->actionGeometry(files)).toImage();
        QTest::keyClick(window.get(), Qt::Key_F10);
        QCOMPARE(bar->activeAction(), files);
        QVERIFY(bar->grab(bar->actionGeometry(files)).toImage() != plain);
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(bar->activeAction(), nullptr);

        QTest::keyClick(window.get(), Qt::Key_F10);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), control<QAction>("dataMenu"));
        // Down opens the Data menu with its first item, default, active. The second Down moves on
        // to define, whose operation is ShowCaseTabs. Keys go to the bar until the menu is open
        // and to the menu from then on.
        QTest::keyClick(bar, Qt::Key_Down);
        QMenu* data = control<QMenu>("data");
        QTRY_VERIFY(data->isVisible());
        QCOMPARE(data->activeAction(), control<QAction>("default"));
        QTest::keyClick(data, Qt::Key_Down);
        QTest::keyClick(data, Qt::Key_Return);
        QCOMPARE(window->calls, QStringList{QStringLiteral("ShowCaseTabs")});
        QTRY_VERIFY(!data->isVisible());
        QCOMPARE(bar->activeAction(), nullptr);
    }

    void hotSpotsReportTheirNumber() {
        window->show();
        for (int n = 1; n <= hotSpotCount; ++n) {
            window->calls.clear();
            // With no position given, the click lands in the middle of the spot.
            QTest::mouseClick(control<QWidget>(qPrintable(QStringLiteral("Image%1").arg(n))), Qt::LeftButton);
            QCOMPARE(window->calls, QStringList{QStringLiteral("HotSpotClick %1").arg(n)});
        }
        window->calls.clear();
        // A click on the drawing itself, near its corner, must reach no hook.
        QTest::mouseClick(control<QWidget>("Picture1"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(window->calls, QStringList{});
    }

    // StartDriver has not run, so the current directory is not appDir: the full path of the help
    // file must come from the directory given to the constructor. Help on Help passes no file at
    // all.
    void helpCommandsNameTheFileAndCommand() {
        control<QAction>("hlpdux")->trigger();
        control<QAction>("helphelp")->trigger();
        QCOMPARE(fakes.help.calls.size(), 2);
        QCOMPARE(fakes.help.calls[0].file, appDir.path() + QStringLiteral("/duxhelp.hlp"));
        QCOMPARE(fakes.help.calls[0].command, 3);
        QCOMPARE(fakes.help.calls[0].data, QString());
        QCOMPARE(fakes.help.calls[1].file, QString());
        QCOMPARE(fakes.help.calls[1].command, 4);
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    // Stop, Exit and the window's close box all close the open file, keeping
    // what was written, and end the driver (plot windows go with it).
    void stopClosesTheOpenFileAndEnds_data() {
        // Holds an object name for Stop and Exit. "close" names no control and selects the plain
        // call of close().
        QTest::addColumn<QString>("way");
        QTest::newRow("Stop") << "Command4";
        QTest::newRow("Exit") << "exit";
        QTest::newRow("close box") << "close";
    }
    void stopClosesTheOpenFileAndEnds() {
        QFETCH(QString, way);
        // The file is opened by a relative name, so the current directory must be appDir first for
        // kept.txt to be found there below.
        QDir::setCurrent(appDir.path());
        forms::fileChannel().open(QStringLiteral("kept.txt"), forms::FileChannel::Output);
        forms::fileChannel().printLine({QStringLiteral("written before Stop")});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (way == QLatin1String("Command4")) QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton);
        else if (way == QLatin1String("exit")) control<QAction>("exit")->trigger();
        else QVERIFY(window->close());
        // The fake counts the request to end and the process goes on, which lets the checks below
        // run. The count must be exactly 1 for each way out.
        QCOMPARE(fakes.program.ends, 1);
        QVERIFY(!forms::fileChannel().isOpen());
        QFile kept(appDir.filePath(QStringLiteral("kept.txt")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Read without text mode, so the carriage return that printLine puts before the line feed
        // is compared as well.
        QCOMPARE(kept.readAll(), QByteArray("written before Stop\r\n"));
    }

    // A picture of the window for a person to look at: build/driver_mainmenu.png.
    void savesAPictureOfTheWindow() {
        window->StartDriver();
        window->show();
        const QImage image = window->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QStringLiteral(DUXEL_BUILD_DIR "/driver_mainmenu.png")));
        // The drawing alone at three times the screen's resolution, to judge its detail.
        QWidget* picture1 = control<QWidget>("Picture1");
        // Three times the pixels each way, together with a ratio of 3, lets render go on working
        // in widget coordinates while filling the whole image. From here on width() and height()
        // of the picture count image pixels.
        QImage picture(picture1->size() * 3, QImage::Format_ARGB32);
        picture.setDevicePixelRatio(3);
        picture1->render(&picture);
        QVERIFY(picture.save(QStringLiteral(DUXEL_BUILD_DIR "/driver_picture1.png")));
        // The same with the hot-spots outlined, to check that each lies over its quantity.
        QImage outlined = picture;
        {
            // The copy keeps the ratio of 3, so the spots' geometry, which is relative to
            // Picture1, can be drawn unscaled. The block ends the painter before the image is
            // saved.
            QPainter painter(&outlined);
            painter.setPen(QPen(Qt::magenta, 1));
            for (int n = 1; n <= hotSpotCount; ++n)
                painter.drawRect(control<QWidget>(qPrintable(QStringLiteral("Image%1").arg(n)))->geometry());
        }
        QVERIFY(outlined.save(QStringLiteral(DUXEL_BUILD_DIR "/driver_picture1_hotspots.png")));
        // The drawing is more than a blank box: a good share of it is inked.
        int inked = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) inked += picture.pixelColor(x, y) != QColor(Qt::white);
        // Every second pixel is looked at in both directions, a quarter of them all, and more than
        // a tenth of those must not be white. For 1200 by 900 pixels that is over 27000 of 270000.
        QVERIFY(inked > picture.width() * picture.height() / 4 / 10);
        // And it is the case's drawing: the wire from the top of duxel #1 to the top of
        // duxel #2, the duxels, the earth and the white around them, at points of the
        // drawing's own twips that no text comes near.
        struct Place {
            const char* what;
            QPointF twips;
            QColor colour;
        };
        const QColor ink(0x1c, 0x1c, 0x1c), earth(0xee, 0xe3, 0xcc), white(Qt::white);
        // The wire's two ends in twips. The points tested between them are fractions of the way:
        // 0.5 gives 3720, 1665 and 0.2 gives 3282, 2124.
        const QPointF top1(2990, 2430), top2(4450, 900);
        const Place places[] = {
            {"the wire near duxel #1", top1 + 0.2 * (top2 - top1), ink},
            {"the wire's middle", top1 + 0.5 * (top2 - top1), ink},
            {"the wire near duxel #2", top1 + 0.8 * (top2 - top1), ink},
            {"duxel #1", {2990, 3150}, ink},
            {"duxel #2", {4450, 1640}, ink},
            {"the earth in front", {5500, 3800}, earth},
            {"the earth behind", {6000, 3000}, earth},
            {"left of the earth", {1000, 4000}, white},
            {"above the wave", {2500, 300}, white},
        };
        // Image pixels per twip, taken from the picture's real size, so the points hold at other
        // screen resolutions too. The casts keep the division from being cut to a whole number.
        const double across = double(picture.width()) / diagramWidth, down = double(picture.height()) / diagramHeight;
        for (const Place& place : places) {
            const QColor shown = picture.pixelColor(int(place.twips.x() * across), int(place.twips.y() * down));
            // Each channel may be off by 8, which leaves room for small drawing differences but
            // keeps the colours apart: earth's red, 238, passes from 230 to 246, and white's only
            // from 247.
            const bool near = std::abs(shown.red() - place.colour.red()) <= 8 &&
                              std::abs(shown.green() - place.colour.green()) <= 8 &&
                              std::abs(shown.blue() - place.colour.blue()) <= 8;
            QVERIFY2(near, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(place.what), shown.name())));
        }
    }
};

DUXEL_REGISTER_TEST(MainmenuTest);

#include "mainmenu_test.moc"
