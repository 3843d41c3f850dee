// The window services: message boxes, the common dialog, the help viewer,
// twips, the hourglass and the instance lock.
#include "common_dialog.h"
#include "failure.h"
#include "help_viewer.h"
#include "hourglass.h"
#include "instance_lock.h"
#include "message_boxes.h"
#include "service_fakes.h"
#include "test_registry.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

using namespace duxel::forms;

namespace {

// Accepts the dialog as its Open or Save button would; a box the dialog shows
// on its own instead is closed and its text returned, so that a test does not wait.
QStringList acceptClosingAnyBox(FileDialog& dialog) {
    QStringList boxes;
    QTimer closer;
    // accept() does not return while a modal box is up, but the box runs its own event loop, so
    // this timer still fires inside the call and can close it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
        }
    });
    // The timer repeats, so a second box that follows the first is closed too.
    closer.start(10);
    dialog.accept();
    return boxes;
}

// The names the dialog lists, sorted, once its list has caught up.
QStringList listedNames(QFileDialog& dialog) {
    // The child names are those of Qt's own file dialog widget; a platform's native dialog has no
    // such children. The text returned in their place makes a failed comparison say what was
    // absent.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view) return {QStringLiteral("no list")};
    QStringList names;
    const QModelIndex root = view->rootIndex();
    for (int i = 0; i < view->model()->rowCount(root); ++i) names << view->model()->index(i, 0, root).data().toString();
    // Plain string order puts capitals first, so "CASE2.DAT" comes before "case1.dat" whatever
    // order the view shows. The dialog fills its list in the background; callers therefore repeat
    // the call with QTRY_COMPARE.
    names.sort();
    return names;
}

QStringList offeredTypes(QFileDialog& dialog) {
    QStringList types;
    if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < combo->count(); ++i) types << combo->itemText(i);
    return types;
}

QString nameBox(QFileDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QStringLiteral("no name box");
}

// A directory with two data files in either letter case, a time file and another.
void makeFiles(const QTemporaryDir& dir) {
    for (const char* name : {"CASE.DAT", "run1.dat", "il.tim", "notes.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        // A failure only warns, because QVERIFY here would leave this helper and not the calling
        // test; a test that lists the names then fails on them.
        if (!f.open(QIODevice::WriteOnly)) qWarning("cannot make %s", name);
    }
}

}  // namespace

// The slots share no members: each builds the objects it needs, so one can be added or moved
// without regard to the others. CommonDialog is driven with ScriptedFileDialogs, which records
// requests and returns prepared answers; makeFileDialog builds the Qt dialog from such a request,
// and the slots work it with show() and accept() instead of a blocking exec(). The override cursor
// belongs to the whole application, so the hourglass slot has to leave it as it was.
class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxesShowTheirStyleAndCaption_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        // The icon follows from the style number: 16 gives Critical, 48 Warning and 64
        // Information. A box without a caption takes the title DUXELWIN.
        QTest::newRow("stop") << 16 << "I/O Error..." << int(QMessageBox::Critical) << "I/O Error...";
        QTest::newRow("warning") << 48 << "Data File Error" << int(QMessageBox::Warning) << "Data File Error";
        QTest::newRow("information, no caption") << 64 << "" << int(QMessageBox::Information) << "DUXELWIN";
    }
    void messageBoxesShowTheirStyleAndCaption() {
        QFETCH(int, style);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QString, title);
        auto box = makeMessageBox(nullptr, QStringLiteral("Fatal error in file write!"), style, caption);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), QStringLiteral("Fatal error in file write!"));
        // The count comes first since a failed QCOMPARE leaves the slot, and constFirst() needs a
        // list that is not empty.
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
    }

    void filterPairsDescriptionsWithPatterns() {
        const QList<FilterEntry> expected{{QStringLiteral("Data Files (*.DAT)"), QStringLiteral("*.DAT")},
                                          {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
        // Texts between the bars pair up as description and pattern. The closing bar adds no third
        // entry, so this filter and the next one give the same two.
        QCOMPARE(parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|")), expected);
        QCOMPARE(parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*")), expected);
        QCOMPARE(parseFilter(QString()), QList<FilterEntry>{});
        // A description with no pattern after it is dropped, not kept with an empty pattern.
        QCOMPARE(parseFilter(QStringLiteral("Lonely description|")), QList<FilterEntry>{});
    }

    void commonDialogHandsItsPropertiesToTheDialog() {
        ScriptedFileDialogs dialogs;
        dialogs.answers = {QStringLiteral("/runs/case1.dat")};
        QWidget owner;
        CommonDialog cm(dialogs, &owner, QStringLiteral("CMDialog1"));
        cm.Flags = HideReadOnly;
        cm.Filter = QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|");
        cm.DialogTitle = QStringLiteral("Open Data File ...");
        // setAction is what runs the dialog, so the properties have to be set before it; by the
        // time it returns, the answer is in Filename.
        cm.setAction(ActionOpen);
        QCOMPARE(cm.Filename, QStringLiteral("/runs/case1.dat"));
        QCOMPARE(dialogs.requests.size(), 1);
        const FileDialogRequest& r = dialogs.requests[0];
        QCOMPARE(r.action, ActionOpen);
        QCOMPARE(r.title, QStringLiteral("Open Data File ..."));
        // The request carries the filter already split into pairs, and the constant HideReadOnly
        // arrives as the number 4.
        QCOMPARE(r.filters.size(), 2);
        QCOMPARE(r.flags, 4);
        QCOMPARE(r.owner, &owner);
        QCOMPARE(cm.objectName(), QStringLiteral("CMDialog1"));
    }

    void aCancelLeavesTheFilenameOrFailsWith32755() {
        ScriptedFileDialogs dialogs;
        CommonDialog cm(dialogs, nullptr, QStringLiteral("CMDialog1"));
        cm.Filename = QStringLiteral("*.DAT");
        cm.setAction(ActionSaveAs);  // cancelled, CancelError off
        QCOMPARE(cm.Filename, QStringLiteral("*.DAT"));
        cm.CancelError = true;
        try {
            cm.setAction(ActionSaveAs);
            // QFAIL leaves the slot, so a call that returns without throwing cannot reach the
            // checks below.
            QFAIL("no failure");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), 32755);
        }
        QCOMPARE(cm.Filename, QStringLiteral("*.DAT"));
        QCOMPARE(dialogs.requests.last().action, ActionSaveAs);
    }

    void theQtDialogMatchesPatternsWithoutRegardToCase() {
        QTemporaryDir dir;
        for (const char* name : {"case1.dat", "CASE2.DAT", "notes.txt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        FileDialogRequest request;
        request.title = QStringLiteral("Open Data File ...");
        request.filters = parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|"));
        request.flags = HideReadOnly;
        auto dialog = makeFileDialog(request);
        dialog->setDirectory(dir.path());
        // show() returns at once, where exec() would wait for a person; QTRY_COMPARE then runs the
        // event loop until the list matches or its time runs out.
        dialog->show();
        QTRY_COMPARE(listedNames(*dialog), (QStringList{QStringLiteral("CASE2.DAT"), QStringLiteral("case1.dat")}));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Data File ..."));
    }

    // The open dialog takes a typed name that names no file, or names one in
    // another letter case: the command opens it and reports in its own words.
    void theOpenDialogTakesAnyTypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("missing") << "missing.dat";
        QTest::newRow("other letter case") << "CASE1.DAT";
        QTest::newRow("exact") << "case1.dat";
    }
    void theOpenDialogTakesAnyTypedName() {
        QFETCH(QString, typed);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("case1.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        FileDialogRequest request;
        request.filters = parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|"));
        auto dialog = makeFileDialog(request);
        dialog->setDirectory(dir.path());
        dialog->show();
        dialog->selectFile(typed);
        const QStringList boxes = acceptClosingAnyBox(*dialog);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'|')));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The name comes back as typed: "CASE1.DAT" is not changed to the "case1.dat" on the disk.
        // value(0) gives an empty string for an empty list instead of an assertion.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), typed);
    }

    // With flag 2 the save dialog asks before replacing a file, whatever the
    // letter case of the typed name or a trailing blank; No keeps it open.
    void theSaveDialogAsksBeforeReplacingAnySpelling_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("asked");  // the existing name asked about; empty: no question
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact, yes") << 2 << "CASE.DAT" << true << "CASE.DAT" << true;
        // The typed case.dat differs from the file only in letter case, so the question names
        // CASE.DAT as it stands on the disk, and the answer yes accepts the dialog.
        QTest::newRow("other case, yes") << 2 << "case.dat" << true << "CASE.DAT" << true;
        QTest::newRow("other case, no") << 2 << "Case.Dat" << false << "CASE.DAT" << false;
        QTest::newRow("trailing blank, no") << 2 << "case.dat " << false << "CASE.DAT" << false;
        QTest::newRow("new name") << 2 << "other.dat" << false << "" << true;
        QTest::newRow("no flag 2") << 0 << "case.dat" << false << "" << true;
    }
    void theSaveDialogAsksBeforeReplacingAnySpelling() {
        QFETCH(int, flags);
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(QString, asked);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("CASE.DAT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        FileDialogRequest request;
        request.action = ActionSaveAs;
        request.flags = flags;
        request.fileName = QStringLiteral("*.DAT");
        auto dialog = makeFileDialog(request);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QStringList questions;
        // This stands in for the question box: it notes each name and gives the row's answer at
        // once. It has to be set before accept(), which asks.
        dialog->confirmReplace = [&](const QString& name) {
            questions << name;
            return answer;
        };
        dialog->setDirectory(dir.path());
        dialog->show();
        dialog->selectFile(typed);
        const QStringList boxes = acceptClosingAnyBox(*dialog);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'|')));
        QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
        QCOMPARE(dialog->isVisible(), !accepted);
        QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
    }

    // The save dialog sets no filter of its own: it offers the types of the last
    // open dialog's filter, or none, and lists the files of "*.DAT" in its name box.
    void theSaveDialogOffersTheKeptFilterWithThePatternInItsNameBox_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("before any open dialog") << "" << QStringList();
        QTest::newRow("after Read Data File")
            << "Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|" << QStringList{"Data Files (*.DAT)", "All Files (*.*)"};
        QTest::newRow("after Transient Plots")
            << "Time Files (*.TIM)|*.TIM|All Files (*.*)|*.*|" << QStringList{"Time Files (*.TIM)", "All Files (*.*)"};
    }
    void theSaveDialogOffersTheKeptFilterWithThePatternInItsNameBox() {
        QFETCH(QString, filter);
        QFETCH(QStringList, types);
        QTemporaryDir dir;
        makeFiles(dir);
        // The slot works in two steps: CommonDialog turns its properties into a request, which the
        // fake records, and the same request then builds the Qt dialog. It thus checks what a
        // filter kept in cm.Filter does at the far end.
        ScriptedFileDialogs scripted;
        CommonDialog cm(scripted, nullptr, QStringLiteral("CMDialog1"));
        cm.Filter = filter;
        cm.Filename = QStringLiteral("*.DAT");
        cm.setAction(ActionSaveAs);
        auto dialog = makeFileDialog(scripted.requests.value(0));
        dialog->setDirectory(dir.path());
        dialog->show();
        QCOMPARE(offeredTypes(*dialog), types);
        QCOMPARE(nameBox(*dialog), QStringLiteral("*.DAT"));
        // The pattern in the name box decides the list, not the offered type: with Time Files
        // offered first, the two .DAT files are listed and il.tim is not.
        QTRY_COMPARE(listedNames(*dialog), (QStringList{QStringLiteral("CASE.DAT"), QStringLiteral("run1.dat")}));
    }

    // A pattern typed into the name box lists its files and names none: the
    // dialog stays open and no file of that name is made.
    void aPatternInTheNameBoxListsItsFiles_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("open") << int(ActionOpen);
        QTest::newRow("save") << int(ActionSaveAs);
    }
    void aPatternInTheNameBoxListsItsFiles() {
        QFETCH(int, action);
        QTemporaryDir dir;
        makeFiles(dir);
        FileDialogRequest request;
        request.action = DialogAction(action);
        request.flags = OverwritePrompt;
        request.filters = parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|"));
        auto dialog = makeFileDialog(request);
        dialog->setDirectory(dir.path());
        dialog->show();
        // Waiting for the .DAT files first shows that the later change to il.tim comes from the
        // typed pattern.
        QTRY_COMPARE(listedNames(*dialog), (QStringList{QStringLiteral("CASE.DAT"), QStringLiteral("run1.dat")}));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->clear();
        // Typed keys make the line edit emit textEdited, which setText() does not, so the dialog
        // sees what a person's typing would cause. Without the clear() the keys would be added to
        // text already there.
        QTest::keyClicks(name, QStringLiteral("*.tim"));
        const QStringList boxes = acceptClosingAnyBox(*dialog);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'|')));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), 0);
        QTRY_COMPARE(listedNames(*dialog), QStringList{QStringLiteral("il.tim")});
        // makeFiles made four files; a fifth would be one created under the pattern's name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    }

    // The title bar holds the whole caption: its width in the title font and
    // room for the frame's boxes, which Qt's own allowance cannot hold everywhere;
    // on a small screen, half its width at the least.
    void boxesAreAsWideAsTheirCaption() {
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
        auto needs = [&](const QString& caption) {
            // With a caption 150 pixels wide and a title height of 16, this asks for 150 + 64 =
            // 214 pixels; a screen with 400 pixels of width lowers that to 200.
            return std::min(title.horizontalAdvance(caption) + 4 * title.height(), halfScreen);
        };
        const QString caption = QStringLiteral("Sweep Parameter Error");
        auto box = makeMessageBox(nullptr, QStringLiteral("Short."), WarningIcon, caption);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY2(box->width() >= needs(caption), qPrintable(QString::number(box->width())));

        // The save dialog's question whether to replace a file.
        QTemporaryDir dir;
        makeFiles(dir);
        FileDialogRequest request;
        request.action = ActionSaveAs;
        request.title = QStringLiteral("Save Data File As ...");
        request.flags = OverwritePrompt;
        auto dialog = makeFileDialog(request);
        dialog->setDirectory(dir.path());
        dialog->show();
        dialog->selectFile(QStringLiteral("case.dat"));
        QString asked;
        int width = 0;
        QTimer answer;
        // accept() stays inside the question's event loop until it is answered, so the timer has
        // to read the box and press No from within. Ticks before the box is visible or after it
        // has gone do nothing.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!question || !question->isVisible()) return;
            asked = question->windowTitle();
            width = question->width();
            question->button(QMessageBox::No)->click();
        });
        answer.start(10);
        dialog->accept();
        QCOMPARE(asked, request.title);
        QVERIFY2(width >= needs(request.title), qPrintable(QString::number(width)));
        QVERIFY(dialog->isVisible());  // No keeps it open
    }

    void helpShowsTheIndexOrHelpOnHelp() {
        QTemporaryDir dir;
        QtHelpViewer viewer;
        viewer.winHelp(nullptr, dir.filePath(QStringLiteral("duxhelp.hlp")), HelpIndex, QString());
        QVERIFY(!viewer.window());  // a missing help file shows nothing and says nothing
        // The file is stored in capitals and asked for in small letters below, so the viewer must
        // find it without regard to case.
        QFile help(dir.filePath(QStringLiteral("DUXHELP.HLP")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("<h1>DUXEL</h1><p>Contents</p>");
        help.close();
        viewer.winHelp(nullptr, dir.filePath(QStringLiteral("duxhelp.hlp")), HelpIndex, QString());
        QVERIFY(viewer.window() && viewer.window()->isVisible());
        QVERIFY(viewer.window()->pageText().contains(QStringLiteral("Contents")));
        viewer.winHelp(nullptr, QString(), HelpOnHelp, QString());
        QVERIFY(viewer.window()->pageText().contains(QStringLiteral("Using Help")));
        QCOMPARE(viewer.window()->windowTitle(), QStringLiteral("Help on Help"));
    }

    void twipsKeepProportions() {
        const double perPixel = twipsPerInch / screenDpi();
        QCOMPARE(twipsToPixels(1440), qRound(screenDpi()));
        // Rounding to whole pixels may shift a length by half a pixel at most. At 96 dpi a pixel
        // is 15 twips: 6924 gives 461.6, rounded to 462, which is 6930 twips, 6 off where 7.5 is
        // allowed.
        QVERIFY(std::abs(twipsToPixels(6924) * perPixel - 6924) <= perPixel / 2);
        // Neighbouring controls stay flush: edges are converted, not sizes.
        const QRect a = twipsRect(144, 252, 6924, 4848), b = twipsRect(144 + 6924, 252, 100, 100);
        // At 96 dpi the shared edge, 144 + 6924 = 7068 twips, falls on pixel 471 for both.
        // Rounding a's left (9.6 to 10) and width (461.6 to 462) apart would end it at 472 and
        // overlap b. QRect::right() is the last pixel inside, hence the + 1.
        QCOMPARE(a.right() + 1, b.left());
        QCOMPARE(pixelsToTwips(twipsToPixels(2880)), 2880);
    }

    // Restored once: a pointer that another part of the program set stays.
    void theHourglassShowsUntilRestoredOnce() {
        const auto pointer = [] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            return cursor ? std::optional(cursor->shape()) : std::nullopt;
        };
        QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
        {
            Hourglass hourglass;
            QCOMPARE(pointer(), Qt::WaitCursor);
            // restore() takes off the hourglass's own pointer and uncovers the one set beneath.
            hourglass.restore();
            QCOMPARE(pointer(), Qt::IBeamCursor);
        }
        // The destructor has run after restore() here; a second pop would have taken the I-beam
        // away too.
        QCOMPARE(pointer(), Qt::IBeamCursor);
        // Takes off the slot's own pointer so that the next block starts with none set and tests
        // the destructor alone.
        QGuiApplication::restoreOverrideCursor();
        {
            Hourglass hourglass;
            QCOMPARE(pointer(), Qt::WaitCursor);
        }
        QCOMPARE(pointer(), std::nullopt);
    }

    void oneInstanceLockPerDirectory() {
        QTemporaryDir dir;
        InstanceLock first, second;
        QCOMPARE(first.acquire(dir.path()), InstanceLock::Acquired);
        QCOMPARE(second.acquire(dir.path() + QStringLiteral("/.")), InstanceLock::HeldByAnother);  // any path to it
        first.release();
        // A lock that was refused can be tried again and succeeds once the holder has released.
        QCOMPARE(second.acquire(dir.path()), InstanceLock::Acquired);
        QCOMPARE(runningProgramDirectory(), QCoreApplication::applicationDirPath());
    }

    void aDirectoryThatCannotBeOpenedIsNoLock() {
        QTemporaryDir dir;
        // A plain file, used below as a path where a directory is needed: it gives ENOTDIR, while
        // the name that was never created gives ENOENT.
        QFile file(dir.filePath(QStringLiteral("duxelwin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const std::pair<QString, int> cases[] = {
            {dir.filePath(QStringLiteral("gone")), ENOENT}, {file.fileName(), ENOTDIR}, {QString(), ENOENT}};
        for (const auto& [path, error] : cases) {
            // Each path gets a new lock, so error() cannot carry over from the case before.
            InstanceLock lock;
            QCOMPARE(lock.acquire(path), InstanceLock::Unavailable);
            QCOMPARE(lock.error(), error);
        }
    }
};

DUXEL_REGISTER_TEST(ServicesTest);

#include "services_test.moc"
