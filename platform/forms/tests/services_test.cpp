// The window services: message boxes, the common dialog, the help viewer,
// twips and the instance lock.
#include "test_registry.h"
#include "common_dialog.h"
#include "failure.h"
#include "help_viewer.h"
#include "instance_lock.h"
#include "message_boxes.h"
#include "service_fakes.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace duxel::forms;

class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxesShowTheirStyleAndCaption_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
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
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
    }

    void filterPairsDescriptionsWithPatterns() {
        const QList<FilterEntry> expected{{QStringLiteral("Data Files (*.DAT)"), QStringLiteral("*.DAT")},
                                          {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
        QCOMPARE(parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*|")), expected);
        QCOMPARE(parseFilter(QStringLiteral("Data Files (*.DAT)|*.DAT|All Files (*.*)|*.*")), expected);
        QCOMPARE(parseFilter(QString()), QList<FilterEntry>{});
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
        cm.setAction(ActionOpen);
        QCOMPARE(cm.Filename, QStringLiteral("/runs/case1.dat"));
        QCOMPARE(dialogs.requests.size(), 1);
        const FileDialogRequest& r = dialogs.requests[0];
        QCOMPARE(r.action, ActionOpen);
        QCOMPARE(r.title, QStringLiteral("Open Data File ..."));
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
        dialog->show();
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(view);
        auto listed = [&] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int i = 0; i < view->model()->rowCount(root); ++i)
                names << view->model()->index(i, 0, root).data().toString();
            names.sort();
            return names;
        };
        QTRY_COMPARE(listed(), (QStringList{QStringLiteral("CASE2.DAT"), QStringLiteral("case1.dat")}));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open Data File ..."));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    }

    void saveDialogAsksBeforeReplacingOnlyWithFlag2() {
        FileDialogRequest request;
        request.action = ActionSaveAs;
        request.fileName = QStringLiteral("*.DAT");
        QVERIFY(makeFileDialog(request)->testOption(QFileDialog::DontConfirmOverwrite));
        request.flags = OverwritePrompt;
        auto dialog = makeFileDialog(request);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters().constFirst(), QStringLiteral("*.DAT"));
    }

    void helpShowsTheIndexOrHelpOnHelp() {
        QTemporaryDir dir;
        QtHelpViewer viewer;
        viewer.winHelp(nullptr, dir.filePath(QStringLiteral("duxhelp.hlp")), HelpIndex, QString());
        QVERIFY(!viewer.window());  // a missing help file shows nothing and says nothing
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
        QVERIFY(std::abs(twipsToPixels(6924) * perPixel - 6924) <= perPixel / 2);
        // Neighbouring controls stay flush: edges are converted, not sizes.
        const QRect a = twipsRect(144, 252, 6924, 4848), b = twipsRect(144 + 6924, 252, 100, 100);
        QCOMPARE(a.right() + 1, b.left());
        QCOMPARE(pixelsToTwips(twipsToPixels(2880)), 2880);
    }

    void oneInstanceLockPerProgramFile() {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("duxelwin"));
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        InstanceLock first, second;
        QVERIFY(first.acquire(program));
        QVERIFY(!second.acquire(program));
        first.release();
        QVERIFY(second.acquire(program));
        QVERIFY(!runningProgramFile().isEmpty());
    }
};

DUXEL_REGISTER_TEST(ServicesTest);

#include "services_test.moc"
