// The common dialog: open and save-as file dialogs set up through properties
// (Filter, DialogTitle, Filename, Flags, CancelError) and shown by Action.
// The dialog itself is a service that tests replace with scripted answers.
#pragma once

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace duxel::forms {

enum DialogFlags : int {
    OverwritePrompt = 2,  // ask before an existing file is replaced
    HideReadOnly = 4,     // no read-only check box (our dialogs never have one)
};
enum DialogAction : int { ActionOpen = 1, ActionSaveAs = 2 };

struct FilterEntry {
    QString description;  // "Data Files (*.DAT)"
    QString pattern;      // "*.DAT"; matched without regard to letter case
    bool operator==(const FilterEntry&) const = default;
};

// "description|pattern|description|pattern|" as the Filter property holds it.
// A trailing description without its pattern is dropped.
QList<FilterEntry> parseFilter(const QString& filter);

struct FileDialogRequest {
    DialogAction action = ActionOpen;
    QString title;
    QList<FilterEntry> filters;
    QString fileName;  // initial name; a name with "*" or "?" is a pattern of the files listed
    int flags = 0;
    QWidget* owner = nullptr;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
};

// Qt's file dialog under the old platform's file-name rule. An open dialog takes
// any typed name, a missing one or one in another letter case, and leaves the
// command to open it and report a failure in its own words. A save dialog asked
// to confirm (OverwritePrompt) asks before it replaces a file whose name
// matches without regard to letter case or a trailing blank. A pattern in the
// name box ("*.DAT"), given or typed, lists the files it matches and is never
// taken as a name.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(const FileDialogRequest& request);

    // Asks whether the existing file (its name as the directory spells it) may
    // be replaced: a Yes/No box unless tests put their own answer here.
    std::function<bool(const QString& existingName)> confirmReplace;

    void accept() override;

private:
    // Lists only the files that match `patterns` (apart by ";" or blanks).
    void listOnly(const QString& patterns);
    bool m_confirmOverwrite;
};

// The dialog for a request, set up but not shown; owned by the caller.
std::unique_ptr<FileDialog> makeFileDialog(const FileDialogRequest& request);

class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

// The control CMDialog1 of a window: properties keep their values between showings.
class CommonDialog : public QObject {
public:
    CommonDialog(FileDialogs& dialogs, QWidget* owner, const QString& objectName);

    QString Filter;
    QString DialogTitle;
    QString Filename;
    int Flags = 0;
    bool CancelError = false;

    // Shows the dialog (1 open, 2 save as). A choice sets Filename; a cancel
    // leaves it as set, or throws Failure(CancelError) when CancelError is on.
    void setAction(int action);

private:
    FileDialogs& m_dialogs;
    QWidget* m_owner;
};

}  // namespace duxel::forms
