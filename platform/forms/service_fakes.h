// Test doubles of the window services: they record what they were asked and
// return scripted answers. Used by the tests of the layer and of the windows.
#pragma once

#include "services.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace duxel::forms {

class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Call {
        QString text;
        int style;
        QString caption;
    };
    void show(const QString& text, int style, const QString& caption = {}) override {
        calls.append({text, style, caption});
    }
    QList<Call> calls;
};

class ScriptedFileDialogs : public FileDialogs {
public:
    // Each answer is a chosen path, or nothing for a cancel; when they run out, cancel.
    std::optional<QString> choose(const FileDialogRequest& request) override {
        requests.append(request);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    QList<std::optional<QString>> answers;
    QList<FileDialogRequest> requests;
};

class RecordingHelpViewer : public HelpViewer {
public:
    struct Call {
        QString file;
        int command;
        QString data;
    };
    void winHelp(QWidget*, const QString& file, int command, const QString& data) override {
        calls.append({file, command, data});
    }
    QList<Call> calls;
};

// A started engine that runs until the test ends it; it shows what the test
// says and keeps what it was sent.
class FakeEngineProcess : public EngineProcess {
public:
    bool running() const override { return m_running; }
    EngineEnd end() const override { return m_end; }
    void write(const QByteArray& bytes) override {
        if (m_running) input += bytes;
    }
    void waitForEnd() override { finish(); }
    void say(const QByteArray& bytes) { emit output(bytes); }
    void finish(EngineEnd end = {}) {
        if (!m_running) return;
        m_running = false;
        m_end = end;
        emit ended();
    }
    QByteArray input;

private:
    bool m_running = true;
    EngineEnd m_end;
};

class FakeEngineStarter : public EngineStarter {
public:
    EngineProcess& start(const QString& programInformationFile, const QString& directory) override {
        started.append({programInformationFile, directory});
        processes.push_back(std::make_unique<FakeEngineProcess>());
        return *processes.back();
    }
    // The engine started last, or nullptr.
    FakeEngineProcess* current() const { return processes.empty() ? nullptr : processes.back().get(); }
    bool running() const { return current() && current()->running(); }
    void finish(EngineEnd end = {}) {
        if (running()) current()->finish(end);
    }
    QList<std::pair<QString, QString>> started;
    std::vector<std::unique_ptr<FakeEngineProcess>> processes;
};

class RecordingProgramControl : public ProgramControl {
public:
    void end() override { ++ends; }
    int ends = 0;
};

// Prints on a letter-sized landscape page of 1100 by 850 pixels, first filled
// red so that what the page painter leaves unpainted shows.
class RecordingPrinter : public Printer {
public:
    void printPage(QWidget* owner, const PagePainter& paint) override {
        owners.append(owner);
        page = QImage(1100, 850, QImage::Format_RGB32);
        page.fill(Qt::red);
        QPainter painter(&page);
        paint(painter, QRectF(0, 0, 1100, 850));
    }
    QList<QWidget*> owners;
    QImage page;
};

// A machine of the old platform: Windows 3.10 on DOS 6.22 in enhanced mode.
class FakeSystemQueries : public SystemQueries {
public:
    SystemVersion version{QStringLiteral("Windows"), {3, 10}, {}};
    std::optional<VersionNumber> dos = VersionNumber{6, 22};
    unsigned flags = enhancedModeFlag | coprocessorFlag;
    std::optional<QString> processorName;  // none: the mode from the flags
    std::uint64_t bytes = 8000000;
    std::optional<int> resources = 71;
    std::optional<QString> user = QStringLiteral("Ada Lovelace");
    std::optional<QString> company = QStringLiteral("Analytical Engines Ltd");
    int caption = 20, menuBar = 19, sizeButton = 18;  // pixels

    SystemVersion systemVersion() const override { return version; }
    std::optional<VersionNumber> dosVersion() const override { return dos; }
    unsigned winFlags() const override { return flags; }
    std::optional<QString> processor() const override { return processorName; }
    std::uint64_t freeSpace() const override { return bytes; }
    std::optional<int> freeSystemResources() const override { return resources; }
    std::optional<QString> registeredString(int number) const override {
        return number == userNameString ? user : number == companyNameString ? company : std::nullopt;
    }
    int systemMetrics(int index) const override {
        return index == captionHeightMetric      ? caption
               : index == menuBarHeightMetric    ? menuBar
               : index == sizeButtonHeightMetric ? sizeButton
                                                 : 0;
    }
};

class CountingBeeper : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Runs the scripted action in place of the modal showing, or, without one,
// shows the window modal as the program does.
class ScriptedModalShow : public ModalShow {
public:
    void show(QDialog& window) override {
        if (action) action(window);
        else window.exec();
    }
    std::function<void(QDialog&)> action;
};

// All fakes together, handing out a Services.
struct FakeServices {
    RecordingMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    RecordingHelpViewer help;
    FakeEngineStarter engine;
    RecordingProgramControl program;
    RecordingPrinter printer;
    FakeSystemQueries system;
    CountingBeeper beeper;
    ScriptedModalShow modal;
    Services services() { return services(engine, program); }
    // The same with another engine starter and program control (real ones, or timed) in place of the fakes'.
    Services services(EngineStarter& starter, ProgramControl& control) {
        return {messages, dialogs, help, starter, control, printer, system, beeper, modal};
    }
};

}  // namespace duxel::forms
