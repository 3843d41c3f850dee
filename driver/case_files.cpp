// The case data file commands of the main window: Read Data File, Save Data
// File, the writer every run uses, and the token reader of a parameter line.
#include "case_files.h"

#include "failure.h"
#include "file_channel.h"
#include "file_names.h"
#include "mainmenu.h"
#include "number_text.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace duxel::driver {

namespace {

const QString dataFileFilter = QStringLiteral("Data Files (*.DAT)|*.DAT|") + QStringLiteral("All Files (*.*)|*.*|");

// Kept letter for letter, the doubled "be" included.
const QString welcomeText = QStringLiteral("Welcome to the DUXEL program.  The start-up data file,") +
                            QStringLiteral(" DUXEL.DAT, was not found.  Consequently, the default") +
                            QStringLiteral(" data set will be used for this session. These data may be ") +
                            QStringLiteral(" be edited as needed.");

bool isSeparator(QChar c) { return c == u' ' || c == u'\t' || c == u'\\' || c == u'/' || c == u',' || c == u'='; }

// Closes the channel on leaving, unless the file was closed (and kept) already.
// Only a file this command opened is closed: a command that runs during the
// read's event processing finds the channel busy and must not close our file.
class OpenedFile {
public:
    OpenedFile(const QString& name, forms::FileChannel::Mode mode,
               forms::FileChannel::Links links = forms::FileChannel::Links::WriteThrough) {
        forms::fileChannel().open(name, mode, links);
    }
    ~OpenedFile() {
        if (m_open) forms::fileChannel().abandon();
    }
    void close() {
        m_open = false;
        forms::fileChannel().close();
    }

private:
    bool m_open = true;
};

}  // namespace

const QString& parameterComment(CaseParameter p) {
    // Kept letter for letter, "Consuctivity" included: case data files carry these comments.
    static const std::array<QString, caseParameterCount> comments{
        QStringLiteral("! L  Line Length (in m)"),
        QStringLiteral("! H  Line Height (in m)"),
        QStringLiteral("! Zo Observation Point Location (in m)"),
        QStringLiteral("! A  Line Radius (in cm)"),
        QStringLiteral("! R1 Load Resistance (Ohms)"),
        QStringLiteral("! R2 Load Resistance (Ohms)"),
        QStringLiteral("! PSI Vertical Angle of Incidence (deg)"),
        QStringLiteral("! PHI Azimuthal Angle of Incidence (deg)"),
        QStringLiteral("! ALPHA E-field Polarization Angle (deg)"),
        QStringLiteral("! SIGMA Earth Consuctivity (S/m)"),
        QStringLiteral("! EPS Earth Relative Dielectric Constant"),
    };
    return comments[static_cast<int>(p)];
}

QString parameterLine(CaseParameter p, const CaseValue& value) {
    const double x = value.toNumber();
    // A token such as "1e999" reads as an infinity, which no reader takes back as a number.
    if (!std::isfinite(x)) throw forms::Failure(forms::Overflow, QStringLiteral("Overflow"));
    // At least one blank before the "!": a text glued to it would be one value
    // text to the engine, a read error. A value that would need more room is
    // written to the digits that fit, far beyond what the engine's single precision reads.
    const QString text = forms::numberTextIn(x, valueFieldWidth - 1);
    return text.leftJustified(valueFieldWidth) + parameterComment(p);
}

void SplitLine(const QString& line, int& count, QStringList& tokens, int maximum, QString& rest) {
    count = 0;
    while (tokens.size() < maximum) tokens.append(QString());
    for (int i = 0; i < maximum; ++i) tokens[i].clear();
    bool open = false;
    qsizetype stop = line.size();
    for (qsizetype i = 0; i < line.size(); ++i) {
        QCoreApplication::processEvents();
        const QChar c = line[i];
        if (c == u'!') {
            stop = i;
            break;
        }
        if (isSeparator(c)) {
            open = false;
            continue;
        }
        if (!open) {
            if (count == maximum) {
                stop = i;
                break;
            }
            ++count;
            open = true;
        }
        tokens[count - 1] += c;
    }
    rest = line.mid(stop);
}

void Mainmenu::SaveCaseFile(const QString& name) {
    if (name.isEmpty()) {
        m_services.messages.show(QStringLiteral("The data file name is not set."), forms::WarningIcon,
                                 QStringLiteral("Data File Error..."));
        return;
    }
    // Every run writes the start-up case data file by its bare name: the
    // program's own file, so a link under that name is replaced. A name from
    // the save dialog is the user's choice and is written through a link.
    const bool startupFile = platform::same_file_name(name.toStdString(), startupFileName.toStdString());
    OpenedFile file(name, forms::FileChannel::Output,
                    startupFile ? forms::FileChannel::Links::Replace : forms::FileChannel::Links::WriteThrough);
    forms::fileChannel().printLine({m_state.caseTitle});
    for (int i = 0; i < caseParameterCount; ++i)
        forms::fileChannel().printLine({parameterLine(CaseParameter(i), m_state.caseParameters[i])});
    // The old file is replaced only now, once the whole case is written.
    file.close();
}

void Mainmenu::ReadCaseFile() {
    QString name = m_state.startupFileName;
    const bool startup = !name.isEmpty();
    try {
        if (!startup) {
            m_dialog->Flags = forms::HideReadOnly;
            m_dialog->Filter = dataFileFilter;
            m_dialog->CancelError = false;
            m_dialog->DialogTitle = QStringLiteral("Open Data File ...");
            m_dialog->Filename.clear();
            m_dialog->setAction(forms::ActionOpen);
            name = m_dialog->Filename;
            if (name.isEmpty()) return;
        }
        OpenedFile file(name, forms::FileChannel::Input);
        // Each value is stored as it is read: a short file keeps what came before the failure.
        m_state.caseTitle = forms::fileChannel().lineInput();
        int count = 0;
        QStringList tokens;
        QString rest;
        for (int i = 0; i < caseParameterCount; ++i) {
            SplitLine(forms::fileChannel().lineInput(), count, tokens, 10, rest);
            m_state.caseParameters[i] = CaseValue::text(tokens[0]);
        }
        file.close();
    } catch (const forms::Failure&) {
        if (startup) {
            m_services.messages.show(welcomeText, forms::InformationIcon);
            SetDefaultCase();
        } else {
            m_services.messages.show(QStringLiteral("The selected data file does not have the proper format."),
                                     forms::WarningIcon, QStringLiteral("Data File Error"));
        }
    }
}

void Mainmenu::SaveCaseFileAs() {
    try {
        m_dialog->Flags = forms::OverwritePrompt;
        m_dialog->CancelError = true;
        m_dialog->DialogTitle = QStringLiteral("Save Data File As ...");
        m_dialog->Filename = QStringLiteral("*.DAT");
        m_dialog->setAction(forms::ActionSaveAs);
        const QString name = m_dialog->Filename;
        if (name.isEmpty()) return;
        SaveCaseFile(name);
    } catch (const forms::Failure& failure) {
        if (failure.number() == forms::CancelError) {
            m_dialog->Filename.clear();
            return;
        }
        // The old file stands and no file is open: the user may correct the case and save again.
        m_services.messages.show(QStringLiteral("Fatal error in file write!"), forms::StopIcon,
                                 QStringLiteral("I/O Error..."));
    }
}

}  // namespace duxel::driver
