// The main window Mainmenu, "DUXEL Transmission Line Code": the driver's frame
// and the owner of its shared state. Its commands are virtual slots: the case
// file, case editing and run commands live in their own files, and the
// openers of the other windows here, each window given what it needs through
// its constructor; everything here is reached by objectName.
#pragma once

#include "common_dialog.h"
#include "driver_state.h"
#include "entry_box.h"
#include "index_tab.h"
#include "services.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace duxel::driver {

class EngineConsole;
class GeometryDiagram;
struct ParameterBox;

inline const QString mainWindowCaption = QStringLiteral("DUXEL Transmission Line Code");
inline const QString startupFileName = QStringLiteral("duxel.dat");
inline const QString helpFileName = QStringLiteral("duxhelp.hlp");

class Mainmenu : public QMainWindow {
    Q_OBJECT
public:
    Mainmenu(const forms::Services& services, const QString& applicationDirectory, QWidget* parent = nullptr);

    DriverState& state() { return m_state; }
    const forms::Services& services() const { return m_services; }
    forms::CommonDialog& commonDialog() { return *m_dialog; }
    GeometryDiagram& picture() { return *m_picture; }
    forms::IndexTab& caseTabs() { return *m_tabs; }

    // The start-up of the loaded window: the application directory becomes
    // current, the start-up case data file is read, the parameter pages are
    // hidden on page 0, plot windows and sweep start afresh. The single-instance
    // rule is applied before the window exists (see runDriver).
    void StartDriver();

    // Writes the case to the named case data file. Only an empty name is
    // reported here; every other failure passes to the caller (case_files.cpp).
    void SaveCaseFile(const QString& name);

public slots:
    // Closes every open file and ends the driver at once.
    void StopDriver();
    void HelpOnDuxel();
    void HelpOnHelp();

    // The commands; each is called with no arguments.
    virtual void ReadCaseFile();
    virtual void SaveCaseFileAs();
    virtual void RunComputation();
    virtual void SetDefaultCase();
    virtual void ShowCaseTabs();
    virtual void AcceptCaseTabs();
    virtual void DefineWaveforms();  // the waveform window, modal; also hot-spot Image7
    virtual void SweepParameters();  // the sweep window, modal, unloaded when it returns
    virtual void TransientPlots();
    virtual void SpectralPlots();
    virtual void AboutDuxel();      // the About window, modal, unloaded when it returns
    virtual void ShowSystemInfo();  // with this window as owner
    // A click on hot-spot Image1 .. Image13.
    virtual void HotSpotClick(int number);
    // A click on the empty area of the window or the drawing outside the hot-spots.
    virtual void EmptyAreaClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The close box ends the driver as Stop does, plot windows and all: left
    // running without its main window, it would hold the single-instance lock.
    void closeEvent(QCloseEvent* event) override;

    // ---- case parameter editing (case_editing.cpp) ----
public:
    // The key of the open one-value edit; empty when none is open.
    const QString& selectedParameter() const { return m_selectedParameter; }
    // Stores what stands in the open one-value edit and closes it, and stores
    // the parameter box that has the focus; every command calls it first.
    void storeOpenEdits();

private:
    void buildCaseEditing();
    forms::EntryBoxRules parameterBoxRules(const ParameterBox& row, QLineEdit* box);
    void endOneValueEdit();
    void storeBox(QLineEdit* box);
    QLineEdit* m_text1 = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_finished = nullptr;
    QString m_selectedParameter;
    // ---- end of case parameter editing ----

    // ---- engine runs (engine_runs.cpp) ----
public:
    // True from the start of a Compute to its end, its engine waits included.
    bool computing() const { return m_computing; }
    // The engine's console while it is open, or nullptr.
    EngineConsole* engineConsole() const;
    // The console for an engine just started, opened if need be; a new
    // computation's first run (`fresh`) clears what an earlier one left.
    EngineConsole& openEngineConsole(bool fresh);

private:
    bool m_computing = false;
    QPointer<EngineConsole> m_console;
    // ---- end of engine runs ----

private:
    void buildControls(QWidget* client);
    void buildCaseTabs();
    void buildMenus();
    QPushButton* commandButton(QWidget* client, const char* name, const QString& caption, QRect twips);

    forms::Services m_services;
    DriverState m_state;
    forms::CommonDialog* m_dialog = nullptr;
    GeometryDiagram* m_picture = nullptr;
    forms::IndexTab* m_tabs = nullptr;
};

}  // namespace duxel::driver
