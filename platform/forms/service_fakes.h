// Test doubles of the window services: they record what they were asked and
// return scripted answers. Used by the tests of the layer and of the windows.
#pragma once

#include "services.h"

#include <QImage>
#include <QList>
#include <QPainter>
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

// All fakes together, handing out a Services.
struct FakeServices {
    RecordingMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    RecordingHelpViewer help;
    FakeEngineStarter engine;
    RecordingProgramControl program;
    RecordingPrinter printer;
    FakeSystemQueries system;
    Services services() { return {messages, dialogs, help, engine, program, printer, system}; }
};

}  // namespace duxel::forms
