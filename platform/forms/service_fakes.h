// Test doubles of the window services: they record what they were asked and
// return scripted answers. Used by the tests of the layer and of the windows.
#pragma once

#include "services.h"

#include <QList>
#include <QString>

#include <optional>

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

// An engine that runs until `finish` is called.
class FakeEngineStarter : public EngineStarter {
public:
    int start(const QString& programInformationFile, const QString& directory) override {
        started.append({programInformationFile, directory});
        running = true;
        return 1;
    }
    int usage(int) override { return running ? 1 : 0; }
    void finish() { running = false; }
    QList<std::pair<QString, QString>> started;
    bool running = false;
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
