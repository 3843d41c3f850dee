/*
 * Lays out the driver's main window and routes its commands. The constructor fills a client area
 * of fixed size with the geometry drawing, the command buttons and the hidden parameter pages,
 * then adds the menus. Buttons and menu items lead to the same slots, and both routes call
 * storeOpenEdits before the command runs, so that a command does not start with an edit still
 * open. The dialogs, plots and case commands opened from here work on the one m_state, while
 * m_services supplies messages, modal showing, help and program end. StartDriver is a separate
 * step for after construction, since it needs the tabs to exist.
 */
#include "mainmenu.h"

#include "about_window.h"
#include "directory.h"
#include "engine_console.h"
#include "failure.h"
#include "file_channel.h"
#include "form_font.h"
#include "geometry_diagram.h"
#include "plot_commands.h"
#include "sweep_window.h"
#include "system_info_window.h"
#include "twips.h"
#include "waveform_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <memory>

namespace duxel::driver {

namespace {
// A twip is 1/1440 inch, so the client area is 6.1 by 4.05 inches. Positions below must stay
// inside it: the Compute button, for instance, ends at 7200 + 1455 = 8655 of 8784.
constexpr int clientWidth = 8784, clientHeight = 5832;  // twips
}

Mainmenu::Mainmenu(const forms::Services& services, const QString& applicationDirectory, QWidget* parent)
    : QMainWindow(parent), m_services(services) {
    setObjectName(QStringLiteral("Mainmenu"));
    setWindowTitle(mainWindowCaption);
    setFont(forms::formFont());
    m_state.applicationDirectory = applicationDirectory;
    m_state.resetForStart();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    forms::fixSizeInTwips(client, clientWidth, clientHeight);
    setCentralWidget(client);
    // The order matters: buildControls creates m_picture, which buildCaseTabs takes as the parent
    // of the tabs.
    buildControls(client);
    buildCaseTabs();
    buildMenus();
    buildCaseEditing();
    m_dialog = new forms::CommonDialog(m_services.dialogs, this, QStringLiteral("CMDialog1"));
}

// Direct connections run in the order they were made. The caller can connect its own slot only
// after this returns, so storeOpenEdits comes first on each click.
QPushButton* Mainmenu::commandButton(QWidget* client, const char* name, const QString& caption, QRect twips) {
    auto* button = forms::placed(new QPushButton(caption, client), name, twips);
    connect(button, &QPushButton::clicked, this, &Mainmenu::storeOpenEdits);  // before the command's own slot
    return button;
}

void Mainmenu::buildControls(QWidget* client) {
    m_picture = forms::placed(new GeometryDiagram(client), "Picture1", {144, 252, diagramWidth, diagramHeight});
    connect(m_picture, &GeometryDiagram::hotSpotClicked, this, &Mainmenu::HotSpotClick);
    connect(m_picture, &GeometryDiagram::emptyAreaClicked, this, &Mainmenu::EmptyAreaClick);

    connect(commandButton(client, "Command1", QStringLiteral("Read Data File"), {7176, 456, 1455, 612}),
            &QPushButton::clicked, this, &Mainmenu::ReadCaseFile);
    connect(commandButton(client, "Command2", QStringLiteral("Save Data File"), {7185, 1215, 1455, 615}),
            &QPushButton::clicked, this, &Mainmenu::SaveCaseFileAs);
    connect(commandButton(client, "Command5", QStringLiteral("Default"), {7200, 1950, 1455, 612}),
            &QPushButton::clicked, this, &Mainmenu::SetDefaultCase);
    connect(commandButton(client, "Command3", QStringLiteral("Compute"), {7200, 2664, 1455, 612}),
            &QPushButton::clicked, this, &Mainmenu::RunComputation);
    connect(commandButton(client, "Command4", QStringLiteral("Stop"), {7185, 4230, 1455, 612}), &QPushButton::clicked,
            this, &Mainmenu::StopDriver);
    // Finished lies over the drawing and the parameter pages, in front of Picture1.
    QPushButton* finished = commandButton(client, "Command6", QStringLiteral("Finished"), {5208, 3552, 1044, 336});
    // In client coordinates the tabs cover 864 to 6696 across and 732 to 3960 down, as Picture1's
    // offset of 144, 252 adds to their own place. The button, ending at 6252 and 3888, lies wholly
    // within them. It stays on top although the tabs are created later, because they are children
    // of Picture1 and the button is Picture1's later sibling.
    finished->hide();
    connect(finished, &QPushButton::clicked, this, &Mainmenu::AcceptCaseTabs);

    // Label1 stands on Text1's line and ends just left of it, so long captions fit.
    auto* label1 = forms::placed(new QLabel(client), "Label1", {144, 5388, 3516 - 144 - 72, 288});
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1->hide();
    forms::placed(new QLineEdit(client), "Text1", {3516, 5388, 864, 288})->hide();
}

void Mainmenu::buildCaseTabs() {
    // Five tabs in two rows, three and two: in one row the captions would not fit.
    m_tabs = forms::placed(new forms::IndexTab(m_picture, 3), "SSIndexTab1", {720, 480, 5832, 3228});
    // Kept letter for letter, "Propeties" included.
    const QString captions[] = {QStringLiteral("Line Propeties"), QStringLiteral("Loads"),
                                QStringLiteral("Earth Properties"), QStringLiteral("Incident Field"),
                                QStringLiteral("Observation Pt.")};
    // Page numbers start at 0 and match the tab index: "Loads" is captions[1] on SSIndexTab1Page1.
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("SSIndexTab1Page%1").arg(i));
        m_tabs->addTab(page, captions[i]);
    }
    m_tabs->hide();
}

void Mainmenu::buildMenus() {
    struct Item {
        const char* name;
        const char* caption;  // "-" for a separator
        // A null action is what makes an item a separator; the loop below does not look at the
        // caption for that.
        void (Mainmenu::*action)();
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {"Files",
         "Files",
         {{"open", "Open", &Mainmenu::ReadCaseFile},
          {"save", "Save", &Mainmenu::SaveCaseFileAs},
          {"dum1", "-", nullptr},
          {"run", "Run", &Mainmenu::RunComputation},
          {"dum2", "-", nullptr},
          {"exit", "Exit", &Mainmenu::StopDriver}}},
        {"data",
         "Data",
         {{"default", "Default Data", &Mainmenu::SetDefaultCase},
          {"define", "Define Data", &Mainmenu::ShowCaseTabs},
          {"sp1", "-", nullptr},
          {"wvfrm", "Define Waveforms", &Mainmenu::DefineWaveforms},
          {"sp2", "-", nullptr},
          {"sweepdat", "Sweep Parameters", &Mainmenu::SweepParameters}}},
        {"plt",
         "Plot",
         {{"tr", "Transient Plots", &Mainmenu::TransientPlots},
          {"sdpplt", "Spectral Plots", &Mainmenu::SpectralPlots}}},
        {"hlp",
         "Help",
         {{"hlpdux", "Help on DUXEL", &Mainmenu::HelpOnDuxel},
          {"helphelp", "Help on Help", &Mainmenu::HelpOnHelp},
          {"sp", "-", nullptr},
          {"about1", "About Duxel", &Mainmenu::AboutDuxel},
          {"sysi", "System Info.", &Mainmenu::ShowSystemInfo}}},
    };
    for (const Menu& m : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QLatin1String(m.name));
        // The menu's action gets a name of its own, "FilesMenu" beside the menu "Files", so a
        // lookup by object name can tell the two apart.
        menu->menuAction()->setObjectName(QLatin1String(m.name) + QStringLiteral("Menu"));
        for (const Item& item : m.items) {
            // The slot captures the member pointer by value, since the menus table is gone once
            // this method returns.
            QAction* action = item.action ? menu->addAction(QString::fromLatin1(item.caption)) : menu->addSeparator();
            action->setObjectName(QLatin1String(item.name));
            if (item.action)
                connect(action, &QAction::triggered, this, [this, f = item.action] {
                    storeOpenEdits();
                    (this->*f)();
                });
        }
    }
}

void Mainmenu::StartDriver() {
    forms::setCurrentDirectory(m_state.applicationDirectory);
    // The name is set just around this one read and cleared after it, so that a later Read Data
    // File does not find it still set.
    m_state.startupFileName = startupFileName;
    ReadCaseFile();
    m_state.startupFileName.clear();
    m_tabs->hide();
    m_tabs->setCurrentIndex(0);
    // Comes after the read, so what it resets wins over whatever reading the startup file left
    // there.
    m_state.resetForStart();
}

// Shared by the Stop button, the Exit item and closeEvent. Open channel files are closed before
// the program ends, and a Failure from that does not prevent the end.
void Mainmenu::StopDriver() {
    try {
        forms::fileChannel().close();
    } catch (const forms::Failure&) {
        // Ending regardless: a file that cannot be completed keeps its old content.
    }
    m_services.program.end();
}

void Mainmenu::HelpOnDuxel() {
    // A full path, because the current directory may have changed since the start.
    m_services.help.winHelp(this, m_state.applicationDirectory + u'/' + helpFileName, forms::HelpIndex, QString());
}

void Mainmenu::HelpOnHelp() { m_services.help.winHelp(this, QString(), forms::HelpOnHelp, QString()); }

// ---- the other windows, each given what it needs ----

void Mainmenu::DefineWaveforms() {
    storeOpenEdits();
    WaveformWindow window(m_services, m_state, this);
    window.load();
    m_services.modal.show(window);
}

void Mainmenu::SweepParameters() {
    // Loaded anew for each opening and unloaded when the modal showing returns.
    auto window = std::make_unique<SweepWindow>(m_state, m_services, this);
    window->load();
    m_services.modal.show(*window);
}

void Mainmenu::TransientPlots() {
    // An empty path means that there is no file to plot, and the command ends without a message.
    const QString path = choosePlotFile(*m_dialog, timeFileFilter);
    if (path.isEmpty()) return;
    PlotTimeFile(transientPlotRequest(path), TransientPlot, m_state, m_services);
}

void Mainmenu::SpectralPlots() {
    const QString path = choosePlotFile(*m_dialog, frequencyFileFilter);
    if (path.isEmpty()) return;
    PlotFrequencyFile(spectralPlotRequest(path), SpectralPlot, m_state, m_services);
}

void Mainmenu::AboutDuxel() {
    AboutWindow about(this, m_services);
    about.load();
    m_services.modal.show(about);
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
void Mainmenu::ShowSystemInfo() { driver::ShowSystemInfo(this, m_services); }

EngineConsole* Mainmenu::engineConsole() const { return m_console; }

// The engine runs pass fresh for a single run and for sweep case 1 only. A sweep of three cases
// thus clears an existing console once, and the output of cases 2 and 3 follows that of case 1.
EngineConsole& Mainmenu::openEngineConsole(bool fresh) {
    if (!m_console) {
        // Created without a parent, hence the connection below. It captures the raw pointer
        // because Mainmenu's members are already gone when destroyed is emitted, and it has the
        // console as context, so it lapses if the console is deleted first.
        m_console = new EngineConsole(m_services.beeper);
        m_console->placeBeside(*this);
        // A window of its own, so it goes with the main window by hand.
        connect(this, &QObject::destroyed, m_console, [console = m_console.data()] { delete console; });
    } else if (fresh) {
        m_console->clear();
    }
    return *m_console;
}

// Takes the keyboard focus away from a field being edited. A repeated call changes nothing.
void Mainmenu::EmptyAreaClick() { setFocus(); }

void Mainmenu::closeEvent(QCloseEvent* event) {
    StopDriver();
    event->accept();  // reached only where ending the program is replaced
}

void Mainmenu::mousePressEvent(QMouseEvent* event) {
    QMainWindow::mousePressEvent(event);
    EmptyAreaClick();
}

}  // namespace duxel::driver
