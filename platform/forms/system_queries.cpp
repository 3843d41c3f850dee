/*
 * Answers questions about the machine from the kernel's version, /proc, the account database and
 * the current Qt style. HostSystemQueries fetches its source text anew at each call and passes it
 * to the free parsers, which do no reading of their own and report a missing match as a zero
 * version, an empty string, false or nullopt. The queries then choose a fallback or pass the
 * absence on. systemMetrics() may build a widget, so it needs a QApplication and its GUI thread.
 */
#include "system_queries.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace duxel::forms {

namespace {

// A file that cannot be opened gives an empty array, in which the parsers simply find no match.
QByteArray readProcFile(const char* path) {
    QFile f(QString::fromLatin1(path));
    // /proc files report size 0: read until the end instead of by size.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The account's full name (the first field of its comment), else its login name.
QString accountName() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; the buffer then gets 16384 bytes.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings of `entry` lie in `buffer`, so they must be copied into a QString before
    // returning. An account without an entry is reported as success with `found` null, hence the
    // second test.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    // "Ada Lovelace,Room 1,," gives "Ada Lovelace"; ",,," gives an empty name and so the login
    // name.
    const QString fullName =
        QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(u',', 0, 0).trimmed();
    return fullName.isEmpty() ? QString::fromLocal8Bit(found->pw_name) : fullName;
}

}  // namespace

VersionNumber versionFromRelease(const QString& release) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = pattern.match(release);
    if (!m.hasMatch()) return {};
    // For "6" the second group captured nothing and toInt() makes it 0, giving 6, 0.
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

std::optional<std::uint64_t> availableBytesFromMeminfo(const QByteArray& meminfo) {
    static const QRegularExpression pattern(QStringLiteral("^MemAvailable:\\s*(\\d+)\\s*kB"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(meminfo));
    if (!m.hasMatch()) return std::nullopt;
    // The kernel's kB is 1024 bytes: "2000 kB" becomes 2048000.
    return m.captured(1).toULongLong() * 1024;
}

QString releaseNumber(const QString& release) {
    static const QRegularExpression pattern(QStringLiteral("^\\d+(?:\\.\\d+)*"));
    return pattern.match(release).captured(0);
}

QString processorFromCpuinfo(const QByteArray& cpuinfo) {
    static const QRegularExpression pattern(QStringLiteral("^model name\\s*:(.*)$"),
                                            QRegularExpression::MultilineOption);
    return pattern.match(QString::fromLatin1(cpuinfo)).captured(1).simplified();
}

// The word boundaries keep longer names such as "fpu_exception" or "fphp" from counting.
bool cpuinfoHasFpu(const QByteArray& cpuinfo) {
    // x86 lists "fpu" among its flags; arm64 lists "fp" among its features.
    static const QRegularExpression pattern(QStringLiteral("^(?:flags|Features)\\s*:.*\\b(?:fpu|fp)\\b"),
                                            QRegularExpression::MultilineOption);
    return pattern.match(QString::fromLatin1(cpuinfo)).hasMatch();
}

SystemVersion HostSystemQueries::systemVersion() const {
    QString name = QSysInfo::kernelType();  // "linux"
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    const QString release = QSysInfo::kernelVersion();
    const QString number = releaseNumber(release);
    return {name, versionFromRelease(release), number.isEmpty() ? release : number};
}

std::optional<VersionNumber> HostSystemQueries::dosVersion() const { return std::nullopt; }

// The mode bits are the old platform's: the processor is named instead.
unsigned HostSystemQueries::winFlags() const {
    return cpuinfoHasFpu(readProcFile("/proc/cpuinfo")) ? coprocessorFlag : 0u;
}

std::optional<QString> HostSystemQueries::processor() const {
    const QString architecture = QSysInfo::currentCpuArchitecture();  // "x86_64", "arm64"
    const QString model = processorFromCpuinfo(readProcFile("/proc/cpuinfo"));
    // A cpuinfo without a "model name" line leaves the architecture alone.
    return model.isEmpty() ? architecture : model + QStringLiteral(" (") + architecture + u')';
}

std::uint64_t HostSystemQueries::freeSpace() const {
    if (const auto bytes = availableBytesFromMeminfo(readProcFile("/proc/meminfo"))) return *bytes;
    // Reached when meminfo has no MemAvailable line: free physical pages times page size, or 0
    // when either is unknown.
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

std::optional<int> HostSystemQueries::freeSystemResources() const { return std::nullopt; }

std::optional<QString> HostSystemQueries::registeredString(int number) const {
    // An account that is not found gives an engaged but empty string, which means blank, not
    // absent.
    if (number == userNameString) return accountName();
    return std::nullopt;
}

int HostSystemQueries::systemMetrics(int index) const {
    const QStyle* style = QApplication::style();
    switch (index) {
    case captionHeightMetric: return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    case menuBarHeightMetric: {
        QMenuBar bar;
        // The bar is never shown; its one entry gives the size hint an item to measure.
        bar.addMenu(QStringLiteral("M"));
        return bar.sizeHint().height();
    }
    case sizeButtonHeightMetric: return style ? style->pixelMetric(QStyle::PM_TitleBarButtonSize) : 0;
    default: return 0;
    }
}

}  // namespace duxel::forms
