// Facts about the machine for the system-information window: the version,
// mode, memory and resource queries and the registered user strings of the old
// platform, answered from what this system has. The program uses the host's
// answers (HostSystemQueries, through forms::Services); tests use a fake.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace duxel::forms {

struct VersionNumber {
    int major = 0;
    int minor = 0;
};

// The operating system, as the information line names it.
struct SystemVersion {
    QString name;          // "Windows" on the old platform, "Linux" here
    VersionNumber number;  // what the window's version test compares
    QString release;       // the version as this system writes it ("6.1.0"); empty: `number` as "3.10"
};

// Bits of the mode flags, as the old platform numbered them.
constexpr unsigned protectedModeFlag = 0x01;  // "Standard Mode"
constexpr unsigned enhancedModeFlag = 0x20;   // "386 Enhanced Mode"
constexpr unsigned coprocessorFlag = 0x400;   // a floating-point unit is present

// Numbers of the registered strings and of the system metrics used.
constexpr int userNameString = 514;
constexpr int companyNameString = 515;
constexpr int captionHeightMetric = 4;
constexpr int menuBarHeightMetric = 15;
constexpr int sizeButtonHeightMetric = 31;

class SystemQueries {
public:
    virtual ~SystemQueries() = default;
    virtual SystemVersion systemVersion() const = 0;
    // The version of the disk operating system underneath; none when there is none.
    virtual std::optional<VersionNumber> dosVersion() const = 0;
    virtual unsigned winFlags() const = 0;
    // The processor, which the window names in place of the old platform's
    // mode; none: the mode from winFlags.
    virtual std::optional<QString> processor() const = 0;
    // Free memory in bytes.
    virtual std::uint64_t freeSpace() const = 0;
    // Free system resources in percent; none when the system has no such measure.
    virtual std::optional<int> freeSystemResources() const = 0;
    // A registered string in full: empty when the string is blank (nothing
    // loaded), none when this system keeps no such string at all.
    virtual std::optional<QString> registeredString(int number) const = 0;
    // A system metric in pixels (captionHeightMetric and the others above).
    virtual int systemMetrics(int index) const = 0;
};

// Linux: the kernel's name and release as the system, no DOS, the model
// name of /proc/cpuinfo with the architecture as the processor, MemAvailable
// of /proc/meminfo, the "fpu" CPU flag, no resource measure, the account's
// full name (or login name) as user and no company, the style's metrics.
class HostSystemQueries : public SystemQueries {
public:
    SystemVersion systemVersion() const override;
    std::optional<VersionNumber> dosVersion() const override;
    unsigned winFlags() const override;
    std::optional<QString> processor() const override;
    std::uint64_t freeSpace() const override;
    std::optional<int> freeSystemResources() const override;
    std::optional<QString> registeredString(int number) const override;
    int systemMetrics(int index) const override;
};

// Plain parsers of the host's texts, kept apart so that tests can feed them.
VersionNumber versionFromRelease(const QString& release);  // "6.1.0-18-amd64" -> 6, 1
QString releaseNumber(const QString& release);             // "6.1.0-18-amd64" -> "6.1.0"
QString processorFromCpuinfo(const QByteArray& cpuinfo);   // its model name; empty when none
std::optional<std::uint64_t> availableBytesFromMeminfo(const QByteArray& meminfo);
bool cpuinfoHasFpu(const QByteArray& cpuinfo);

}  // namespace duxel::forms
