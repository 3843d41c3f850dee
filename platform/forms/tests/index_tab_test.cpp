// The index tab control: rows of equal tabs, a click shows its page, and the
// current tab's row stands next to the page.
#include "index_tab.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace duxel::forms;

class IndexTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IndexTab> tabs;
    QList<QWidget*> pages;

private slots:
    void init() {
        tabs = std::make_unique<IndexTab>(nullptr, 3);
        tabs->resize(389, 215);
        pages.clear();
        for (const char* caption :
             {"Line Propeties", "Loads", "Earth Properties", "Incident Field", "Observation Pt."}) {
            pages << new QWidget;
            QCOMPARE(tabs->addTab(pages.last(), QLatin1String(caption)), pages.size() - 1);
        }
        tabs->show();
        QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
    }
    void cleanup() { tabs.reset(); }

    // Three tabs to a row share the width edge to edge; five make two rows.
    void tabsShareTheirRow() {
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->tabText(3), QStringLiteral("Incident Field"));
        for (int row : {0, 3}) {
            QCOMPARE(tabs->tabRect(row).left(), 0);
            QCOMPARE(tabs->tabRect(row).right() + 1, tabs->tabRect(row + 1).left());
            QCOMPARE(tabs->tabRect(row).top(), tabs->tabRect(row + 1).top());
        }
        QCOMPARE(tabs->tabRect(2).right(), tabs->width() - 1);
        QVERIFY(tabs->tabRect(3).top() != tabs->tabRect(0).top());
        for (QWidget* page : pages) QVERIFY(page->mapTo(tabs.get(), QPoint(0, 0)).y() > tabs->tabRect(0).top());
    }

    // A click on a tab shows its page; its row moves next to the page.
    void aClickShowsThePageAndBringsItsRowDown() {
        QSignalSpy changes(tabs.get(), &IndexTab::currentChanged);
        QCOMPARE(tabs->currentIndex(), 0);
        const int lowerRow = tabs->tabRect(0).top();
        QVERIFY(lowerRow > tabs->tabRect(3).top());
        QTest::mouseClick(tabs.get(), Qt::LeftButton, {}, tabs->tabRect(4).center());
        QCOMPARE(tabs->currentIndex(), 4);
        QCOMPARE(changes.count(), 1);
        QVERIFY(pages[4]->isVisible() && !pages[0]->isVisible());
        QCOMPARE(tabs->tabRect(4).top(), lowerRow);
        QVERIFY(tabs->tabRect(0).top() < lowerRow);
        QTest::mouseClick(tabs.get(), Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabRect(1).top(), lowerRow);
        tabs->setCurrentIndex(7);  // no such page: nothing changes
        QCOMPARE(tabs->currentIndex(), 1);
    }

    // The arrow keys step through the pages, round from the last to the first.
    void arrowKeysStepThroughThePages() {
        tabs->setFocus();
        tabs->setCurrentIndex(4);
        QTest::keyClick(tabs.get(), Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(tabs.get(), Qt::Key_Left);
        QCOMPARE(tabs->currentIndex(), 4);
    }
};

DUXEL_REGISTER_TEST(IndexTabTest);

#include "index_tab_test.moc"
