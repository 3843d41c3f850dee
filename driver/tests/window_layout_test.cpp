// Every window of the driver in each of its states, offscreen with this
// system's fonts: no control's text is wider (or taller) than its control, and
// every control in sight lies wholly inside its parent and its window.
#include "about_window.h"
#include "case_editing.h"
#include "geometry_diagram.h"
#include "index_tab.h"
#include "mainmenu.h"
#include "plot_commands.h"
#include "plot_window.h"
#include "portrait_window.h"
#include "service_fakes.h"
#include "sweep_window.h"
#include "system_info_window.h"
#include "system_queries.h"
#include "test_registry.h"
#include "waveform_window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace duxel;
using namespace duxel::driver;

namespace {

// ---- what a control needs for its text ----

int widestLine(const QFontMetrics& metrics, const QString& text) {
    // Splitting an empty text still gives one empty line, so the result is then 0. For "ab\nabcd"
    // it is the width of "abcd", not the sum of both lines.
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The text as a button or label shows it: "&&" is one ampersand, a single "&" marks a key.
QString shownText(QString text) {
    // The pairs are parked as a control character first, otherwise the removal of single
    // ampersands would take them too: "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// The room QLabel leaves for its text: the inside less the margin, less the
// indent it gives framed labels on their aligned side.
QRect labelRoom(const QLabel& label) {
    // contentsRect has already taken off the frame, so just the margin is left to subtract on each
    // side.
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    int indent = label.indent();
    // A negative indent means automatic. With an "x" 7 pixels wide and margin 0, a framed label
    // loses 7 / 2 = 3 pixels.
    if (indent < 0 && label.frameWidth() > 0) indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - label.margin();
    // The width alone shrinks and the left edge stays, which is enough because labelFault uses the
    // size of the room and not its position.
    if (indent > 0 && (label.alignment() & (Qt::AlignLeft | Qt::AlignRight))) room.setWidth(room.width() - indent);
    return room;
}

// As in the other fault functions here, an empty string means that the text fits. Wrapped or rich
// text is measured by laying it out, plain text by font metrics alone.
QString labelFault(const QLabel& label) {
    if (label.text().isEmpty() || !label.pixmap().isNull()) return {};
    const QRect room = labelRoom(label);
    if (label.wordWrap() || Qt::mightBeRichText(label.text())) {
        if (label.heightForWidth(label.width()) > label.height())
            return QStringLiteral("wraps to %1 of %2 pixels high")
                .arg(label.heightForWidth(label.width()))
                .arg(label.height());
        // Wrapping breaks between words, so the height can be right while one long word sticks out
        // at the side. Laid out at the room's width, such a word makes the ideal width larger than
        // the room.
        QTextDocument document;
        document.setDefaultFont(label.font());
        // A document has a margin of its own by default; left in, it would count against a room
        // that already excludes the label's margin.
        document.setDocumentMargin(0);
        // Tags in a label set to plain text are drawn as they stand, so they must be measured as
        // characters and not read as markup.
        if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text()))
            document.setPlainText(label.text());
        else document.setHtml(label.text());
        document.setTextWidth(room.width());
        if (document.idealWidth() > room.width())
            return QStringLiteral("a word wider than %1 pixels").arg(room.width());
        return {};
    }
    const QFontMetrics metrics = label.fontMetrics();
    const QString text = shownText(label.text());
    if (widestLine(metrics, text) > room.width())
        return QStringLiteral("%1 pixels of text in %2").arg(widestLine(metrics, text)).arg(room.width());
    // Each line break adds a line of full font height: one "\n" at 13 pixels a line needs 26.
    if (metrics.height() * int(text.count(u'\n') + 1) > room.height())
        return QStringLiteral("%1 pixels high in %2").arg(metrics.height()).arg(room.height());
    return {};
}

// A line edit draws its text 2 pixels inside its contents, and its cursor after it.
QString lineEditFault(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    // A frameless edit gets line width 0, so that the style takes no border off the contents.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit) - margins;
    // Two pixels go on each side and one for the cursor: contents 60 pixels wide leave 55 for the
    // text.
    const int room = contents.width() - 2 * 2 - 1;
    // The displayed text is measured, since an echo mode can make it differ from the text held.
    const int needed = edit.fontMetrics().horizontalAdvance(edit.displayText());
    if (needed > room) return QStringLiteral("%1 pixels of text in %2").arg(needed).arg(room);
    if (edit.fontMetrics().height() > contents.height())
        return QStringLiteral("%1 pixels high in %2").arg(edit.fontMetrics().height()).arg(contents.height());
    return {};
}

QString buttonFault(const QAbstractButton& button) {
    const QString text = shownText(button.text());
    if (text.isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    option.text = button.text();
    // The room depends on the kind of button: the style leaves out a radio button's indicator and
    // a push button's border, while other buttons count their whole width less 3 pixels a side.
    QRect room;
    if (qobject_cast<const QRadioButton*>(&button))
        room = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    else if (qobject_cast<const QPushButton*>(&button))
        room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).adjusted(2, 0, -2, 0);
    else room = button.rect().adjusted(3, 0, -3, 0);  // a tool button's caption under its picture
    const QFontMetrics metrics = button.fontMetrics();
    if (widestLine(metrics, text) > room.width())
        return QStringLiteral("%1 pixels of text in %2").arg(widestLine(metrics, text)).arg(room.width());
    if (metrics.height() > room.height())
        return QStringLiteral("%1 pixels high in %2").arg(metrics.height()).arg(room.height());
    return {};
}

QString tabFault(const forms::IndexTab& tabs) {
    for (int i = 0; i < tabs.count(); ++i) {
        // Eight pixels of each tab are kept for the space around the caption, so a tab 60 wide
        // holds 52. The first tab that fails ends the search.
        const int needed = tabs.fontMetrics().horizontalAdvance(tabs.tabText(i)), room = tabs.tabRect(i).width() - 8;
        if (needed > room || !tabs.rect().contains(tabs.tabRect(i)))
            return QStringLiteral("tab \"%1\": %2 pixels of text in %3").arg(tabs.tabText(i)).arg(needed).arg(room);
    }
    return {};
}

// Qt's tab bar cuts or scrolls captions that do not fit.
QString tabBarFault(const QTabBar& bar) {
    for (int i = 0; i < bar.count(); ++i) {
        // Unlike the captions in tabFault, these pass through shownText, because a QTabBar takes a
        // single ampersand as a key mark and does not draw it.
        const int needed = bar.fontMetrics().horizontalAdvance(shownText(bar.tabText(i)));
        if (!bar.rect().contains(bar.tabRect(i)) || needed > bar.tabRect(i).width() - 8)
            return QStringLiteral("tab \"%1\" cut or scrolled").arg(bar.tabText(i));
    }
    return {};
}

QString menuBarFault(const QMenuBar& bar) {
    for (QAction* action : bar.actions())
        if (!bar.rect().contains(bar.actionGeometry(action)))
            return QStringLiteral("menu \"%1\" beyond the bar").arg(shownText(action->text()));
    return {};
}

QString textFault(const QWidget& control) {
    if (auto* label = qobject_cast<const QLabel*>(&control)) return labelFault(*label);
    if (auto* edit = qobject_cast<const QLineEdit*>(&control)) return lineEditFault(*edit);
    // A combo box that is not editable has no line edit, and its text is not measured.
    if (auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->lineEdit() ? lineEditFault(*combo->lineEdit()) : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return buttonFault(*button);
    if (auto* tabs = qobject_cast<const forms::IndexTab*>(&control)) return tabFault(*tabs);
    if (auto* tabs = qobject_cast<const QTabWidget*>(&control)) return tabBarFault(*tabs->tabBar());
    if (auto* bar = qobject_cast<const QMenuBar*>(&control)) return menuBarFault(*bar);
    return {};
}

// ---- where a control lies ----

QRect inWindow(const QWidget& control) { return QRect(control.mapTo(control.window(), QPoint(0, 0)), control.size()); }

// Controls the windows' layouts place in part outside on purpose: the
// portrait's picture box 12 twips left of the window's inside, and the
// transparent hot-spot of the waveform 24 twips left of the drawing.
bool placedOutsideByDesign(const QWidget& control) {
    // Window and control names must both match, so a control called "Image7" in another window is
    // still checked.
    const std::pair<const char*, const char*> designed[] = {{"kov", "Picture1"}, {"Mainmenu", "Image7"}};
    for (auto [window, name] : designed)
        if (control.window()->objectName() == QLatin1String(window) && control.objectName() == QLatin1String(name))
            return true;
    return false;
}

QString placeFault(const QWidget& control) {
    const QRect place = inWindow(control);
    const QRect window = control.window()->rect();
    // Wholly outside is out of sight, as the compact plot layout puts its readout and Shrink.
    if (!place.intersects(window) || placedOutsideByDesign(control)) return {};
    if (!window.contains(place)) return QStringLiteral("leaves its window");
    const QWidget* parent = control.parentWidget();
    // geometry() is in the parent's coordinates, hence the comparison with a rectangle at the
    // origin. A control 50 wide at x = 60 in a parent 100 wide ends at 110 and is reported. When
    // the parent is the window itself, the check above has covered it.
    if (parent && !parent->isWindow() && !QRect(QPoint(0, 0), parent->size()).contains(control.geometry()))
        return QStringLiteral("leaves its parent %1").arg(parent->objectName());
    return {};
}

// The faults of every named control in sight; Qt's own parts ("qt_...") and
// unnamed helpers inside a control are the control's business.
void addLayoutFaults(QWidget& window, const QString& state, QStringList& faults) {
    // The search goes through all levels of children, so it also finds dialogs owned by the window
    // and what they contain; the tests below drop those.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || control->isWindow()) continue;
        // isVisibleTo is false for controls on a page that is not current, so each page has to be
        // brought forward before its controls are measured.
        if (control->window() != &window || !control->isVisibleTo(&window)) continue;
        if (!inWindow(*control).intersects(window.rect())) continue;
        // Each fault once, under the first state that shows it.
        for (const QString& fault : {placeFault(*control), textFault(*control)}) {
            // The state is left out of this key, so the same fault can be recognised in a later
            // state. After "w c: leaves its window (start)" is listed, the same finding in "page
            // 0" is not added.
            const QString found = QStringLiteral("%1 %2: %3").arg(window.objectName(), name, fault);
            if (!fault.isEmpty() && !faults.contains(found + QStringLiteral(" (") + state + u')') &&
                std::none_of(faults.begin(), faults.end(),
                             [&](const QString& f) { return f.startsWith(found + u' '); }))
                faults << found + QStringLiteral(" (") + state + u')';
        }
    }
}

// The longest answers a system gives in the places the window has for them.
forms::FakeSystemQueries longAnswers() {
    forms::FakeSystemQueries q;
    q.version = {QStringLiteral("Windows"), {6, 1}, {}};
    // The ull suffix makes this a 64-bit product: 1,011,358,024,704 would overflow 32 bits.
    q.bytes = 987654321ull * 1024;
    q.resources = 100;
    q.user = QStringLiteral("Ada Lovelace-Byron");
    q.company = QStringLiteral("Analytical Engines && Co.");
    q.caption = q.menuBar = q.sizeButton = 18;
    return q;
}

}  // namespace

// Each test slot brings a window into one state after another and calls look() for each. Faults
// gather in a shared list that is asserted empty at the end of the slot, so one run reports the
// faults of all states it reached.
class WindowLayoutTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    QStringList faults;

    void look(QWidget& window, const QString& state) {
        // Pending events are handled first, so that delayed layout and resizing are done before
        // anything is measured.
        QCoreApplication::processEvents();
        addLayoutFaults(window, state, faults);
    }
    void show(QWidget& window) {
        window.show();
        // QVERIFY returns from this helper and not from the slot that called it: a window that is
        // never exposed fails the test, but the slot goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

private slots:
    // Qt Test runs init() before each test slot, so neither faults nor changed fakes carry over
    // from the slot before.
    void init() {
        fakes = {};
        faults.clear();
    }

    void mainWindowWithItsPagesAndOneValueBox() {
        Mainmenu window(fakes.services(), QString());
        window.SetDefaultCase();
        show(window);
        look(window, QStringLiteral("start"));
        for (int n = 1; n <= hotSpotCount; ++n) {
            if (n == waveformHotSpot) continue;
            window.HotSpotClick(n);
            look(window, QStringLiteral("hot-spot %1").arg(n));
        }
        window.ShowCaseTabs();
        for (int page = 0; page < window.caseTabs().count(); ++page) {
            window.caseTabs().setCurrentIndex(page);
            look(window, QStringLiteral("page %1").arg(page));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void sweepWindowWithEachOption() {
        // The state is declared before the window and is therefore destroyed after it.
        DriverState state;
        state.applyDefaultCase();
        SweepWindow window(state, fakes.services());
        window.load();
        show(window);
        for (const SweepOption& option : sweepOptions()) {
            // The option's name is also the object name of its radio button, so every option needs
            // a button of that name in the window.
            window.findChild<QRadioButton*>(QLatin1String(option.name))->setChecked(true);
            look(window, QLatin1String(option.name));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void waveformWindowWithEachWaveform() {
        DriverState state;
        WaveformWindow window(fakes.services(), state);
        window.load();
        show(window);
        look(window, QStringLiteral("loaded"));
        // The cast relies on the waveform types being numbered 1 to 6.
        for (int type = 1; type <= 6; ++type) {
            window.chooseWaveform(static_cast<WaveformType>(type));
            look(window, QStringLiteral("waveform %1").arg(type));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void plotWindowsCompactAndFull() {
        QTemporaryDir dir;
        const QString time = dir.filePath(QStringLiteral("il.tim")), spectrum = dir.filePath(QStringLiteral("il.frq"));
        // Both files get a header and 64 rows; the first row starts "1e-09 -1.2345e-07", and the
        // spectrum's rows have a third column. Each file is closed at the end of its pass, so its
        // data is written out before a plot reads it.
        for (const QString& path : {time, spectrum}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(" header\r\n");
            for (int i = 1; i <= 64; ++i)
                f.write(QByteArray::number(i * 1e-9) + ' ' + QByteArray::number(-1.2345e-7 * i) +
                        (path == spectrum ? " 2.5E-09" : "") + "\r\n");
        }
        DriverState state;
        state.resetForStart();
        for (bool isSpectrum : {false, true}) {
            std::unique_ptr<PlotWindow> window(
                isSpectrum ? PlotFrequencyFile(spectralPlotRequest(spectrum), SpectralPlot, state, fakes.services())
                           : PlotTimeFile(transientPlotRequest(time), TransientPlot, state, fakes.services()));
            QVERIFY(window);
            // There is no call to show() here: the test relies on the plot functions to have shown
            // the window they return.
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            look(*window, QStringLiteral("compact"));
            window->showMaximized();
            // Until it fills the screen, whatever the screen's size.
            QVERIFY(QTest::qWaitFor([&] {
                // The maximized flag can be set before the window has its new size, so the size is
                // checked as well, frame included, with 2 pixels of tolerance.
                const QSize gap = window->screen()->availableSize() - window->frameGeometry().size();
                return window->isMaximized() && std::abs(gap.width()) <= 2 && std::abs(gap.height()) <= 2;
            }));
            // The pointer is put over the graph first, so the full layout is measured with the
            // mouse inside it.
            QTest::mouseMove(&window->graph(), window->graph().rect().center());
            look(*window, QStringLiteral("full"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void aboutSystemInformationAndPortrait() {
        AboutWindow about(nullptr, fakes.services());
        about.load();
        show(about);
        look(about, QStringLiteral("loaded"));

        const forms::FakeSystemQueries hostlike = longAnswers();
        forms::HostSystemQueries host;
        // The list's type is spelled out because the two pointers have different types, from which
        // no common list type could be deduced.
        for (const forms::SystemQueries* queries :
             std::initializer_list<const forms::SystemQueries*>{&hostlike, &host}) {
            SystemInfoWindow info(*queries);
            info.load();
            info.fill(&about);
            show(info);
            // Comparing addresses tells which source is in use. Results for the real system depend
            // on the machine that runs the test.
            look(info, queries == &host ? QStringLiteral("this machine") : QStringLiteral("long values"));
        }

        PortraitWindow portrait;
        portrait.load();
        show(portrait);
        look(portrait, QStringLiteral("loaded"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

DUXEL_REGISTER_TEST(WindowLayoutTest);

#include "window_layout_test.moc"
