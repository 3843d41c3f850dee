/*
 * Turns the properties of a dialog control into a request, has a FileDialogs service show it and
 * stores the answer in Filename. For QtFileDialogs each request builds a new QFileDialog, runs it
 * modally and yields the first selected path. CommonDialog holds the service by reference, so the
 * service must outlive it.
 */
#include "common_dialog.h"

#include "failure.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(request.owner, request.title);
    // Qt's own dialog on every platform: native ones may match patterns case-sensitively.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFilter((dialog->filter() | QDir::AllEntries | QDir::AllDirs) & ~QDir::CaseSensitive);
    const bool save = request.action == ActionSaveAs;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OverwritePrompt));
    dialog->setDirectory(QDir::currentPath());

    QStringList nameFilters;
    // Added first, so the dialog starts with this pattern selected.
    if (isWildcard(request.fileName)) nameFilters << request.fileName;
    for (const FilterEntry& entry : request.filters) nameFilters << qtNameFilter(entry);
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters);
    if (!request.fileName.isEmpty() && !isWildcard(request.fileName)) dialog->selectFile(request.fileName);
    return dialog;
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
