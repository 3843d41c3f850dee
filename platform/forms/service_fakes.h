// Test doubles of the window services: they record what they were asked and
// return scripted answers. Used by the tests of the layer and of the windows.
#pragma once

#include "services.h"

#include <QList>
#include <QString>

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

// All fakes together, handing out a Services.
struct FakeServices {
    RecordingMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    RecordingHelpViewer help;
    FakeEngineStarter engine;
    RecordingProgramControl program;
    Services services() { return {messages, dialogs, help, engine, program}; }
};

}  // namespace duxel::forms
