// The windows' font: DejaVu Sans at 7.5 points where the machine has it, and
// whatever face stands in, a line no taller than the windows' shortest room.
#include "form_font.h"
#include "test_registry.h"
#include "twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using namespace duxel::forms;

class FormFontTest : public QObject {
    Q_OBJECT

    static int room() { return twipsToPixels(formLineTwips); }

private slots:
    void dejaVuSansWhereverTheMachineHasIt() {
        const QFont font = formFont();
        QVERIFY(QFontMetrics(font).height() <= room());
        // A sans serif, never a typewriter face (Liberation Mono is fontconfig's sans serif
        // where the Liberation faces are all there is).
        QVERIFY2(QFontMetrics(font).horizontalAdvance(u'i') < QFontMetrics(font).horizontalAdvance(u'M'),
                 qPrintable(QFontInfo(font).family()));
        if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) QSKIP("no DejaVu Sans on this machine");
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSizeF(), 7.5);
    }

    // Each face the machine has, as the one that stands in: it keeps 7.5 points
    // where its line fits and is made smaller where it does not (Noto Sans, Nimbus Sans).
    void everyFaceFitsTheShortestLine() {
        QStringList faults;
        for (const QString& family : QFontDatabase::families()) {
            const QFont font = formFontIn({family});
            QFont usual = font;
            usual.setPointSizeF(7.5);
            const bool fitsAsItIs = QFontMetrics(usual).height() <= room();
            if (fitsAsItIs ? font.pointSizeF() != 7.5 : QFontMetrics(font).height() > room() && font.pointSizeF() > 6)
                faults << QStringLiteral("%1: %2 points, %3 pixels high in %4")
                              .arg(family)
                              .arg(font.pointSizeF())
                              .arg(QFontMetrics(font).height())
                              .arg(room());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

DUXEL_REGISTER_TEST(FormFontTest);
#include "form_font_test.moc"
