#include "common_dialog.h"

#include "failure.h"
#include "file_names.h"
#include "message_boxes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

namespace duxel::forms {

QList<FilterEntry> parseFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QList<FilterEntry> entries;
    // Steps through whole pairs: "a|*.A|b" splits into three parts, gives one entry and stops at i
    // = 2, as "b" has no pattern. A pair with an empty pattern is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i + 1].isEmpty()) entries.append({parts[i], parts[i + 1]});
    return entries;
}

namespace {

bool isWildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// Qt takes the patterns from the last parentheses of a name filter.
QString qtNameFilter(const FilterEntry& entry) {
    // Qt separates patterns by blanks: "*.DAT;*.TXT" becomes "*.DAT *.TXT". A description ending
    // in "(*.DAT;*.TXT)" then does not match and gets " (*.DAT *.TXT)" appended, which is the part
    // Qt reads.
    const QString patterns = QString(entry.pattern).replace(u';', u' ');
    if (entry.description.endsWith(u'(' + patterns + u')')) return entry.description;
    return entry.description + QStringLiteral(" (") + patterns + u')';
}

}  // namespace

FileDialog::FileDialog(const FileDialogRequest& request)
    : QFileDialog(request.owner, request.title), m_confirmOverwrite(request.flags & OverwritePrompt) {
    // Qt's own dialog on every platform: native ones may match patterns case-sensitively.
    setOption(QFileDialog::DontUseNativeDialog);
    setFilter((filter() | QDir::AllEntries | QDir::AllDirs) & ~QDir::CaseSensitive);
    const bool save = request.action == ActionSaveAs;
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile for opening too: Qt would refuse a missing name with its own box,
    // and would not find a file whose name differs in letter case.
    setFileMode(QFileDialog::AnyFile);
    // Qt asks only about an exact spelling; accept() asks about every spelling instead.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setDirectory(QDir::currentPath());

    // The types offered are the filter's and no others; with none the type box stays empty.
    QStringList nameFilters;
    for (const FilterEntry& entry : request.filters) nameFilters << qtNameFilter(entry);
    setNameFilters(nameFilters);
    if (!request.fileName.isEmpty()) selectFile(request.fileName);
    if (isWildcard(request.fileName)) listOnly(request.fileName);

    confirmReplace = [this](const QString& existingName) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(existingName),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        fitCaption(box);
        return box.exec() == QMessageBox::Yes;
    };
}

void FileDialog::listOnly(const QString& patterns) {
    // The list's own model: a type chosen later lists that type's files again.
    auto* model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (model) model->setNameFilters(patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts));
}

void FileDialog::accept() {
    const QStringList files = selectedFiles();
    // A pattern in the name box names no file: it chooses the files listed.
    const QString typed = files.isEmpty() ? QString() : QFileInfo(files.constFirst()).fileName();
    if (isWildcard(typed)) {
        listOnly(typed);
        return;
    }
    if (m_confirmOverwrite && acceptMode() == AcceptSave && !files.isEmpty()) {
        const std::filesystem::path existing = platform::find_existing(files.constFirst().toStdString());
        if (!existing.empty() && !confirmReplace(QString::fromStdString(existing.filename().string()))) return;
    }
    QFileDialog::accept();
}

std::unique_ptr<FileDialog> makeFileDialog(const FileDialogRequest& request) {
    return std::make_unique<FileDialog>(request);
}

std::optional<QString> QtFileDialogs::choose(const FileDialogRequest& request) {
    auto dialog = makeFileDialog(request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog->selectedFiles().constFirst());
}

CommonDialog::CommonDialog(FileDialogs& dialogs, QWidget* owner, const QString& objectName)
    : QObject(owner), m_dialogs(dialogs), m_owner(owner) {
    setObjectName(objectName);
}

void CommonDialog::setAction(int action) {
    FileDialogRequest request;
    request.action = action == ActionSaveAs ? ActionSaveAs : ActionOpen;
    request.title = DialogTitle;
    request.filters = parseFilter(Filter);
    request.fileName = Filename;
    request.flags = Flags;
    request.owner = m_owner;
    if (std::optional<QString> chosen = m_dialogs.choose(request)) {
        Filename = *chosen;
    } else if (CancelError) {
        // The qualifier is needed: inside the class, plain CancelError is the bool property, not
        // the failure number.
        throw Failure(forms::CancelError, QStringLiteral("Cancel was selected."));
    }
}

}  // namespace duxel::forms
