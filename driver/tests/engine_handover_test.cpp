// The whole hand-over between the two programs: the driver writes the default
// case and the default waveform, the real engine runs on them in a temporary
// directory, and its seven files appear with the sample count and time step
// the waveform asked for.
#include "default_waveform.h"
#include "mainmenu.h"
#include "service_fakes.h"
#include "test_registry.h"
#include "waveform_generation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace duxel;
using namespace duxel::driver;

class EngineHandoverTest : public QObject {
    Q_OBJECT

    static QStringList lines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
        QStringList result = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    }

private slots:
    void theEngineComputesTheDefaultCaseTheDriverWrote() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());

        forms::FakeServices fakes;
        {
            Mainmenu window(fakes.services(), dir.path());
            window.state().applyDefaultCase();
            window.state().caseTitle = QStringLiteral("(Single calculation)");
            window.SaveCaseFile(QStringLiteral("duxel.dat"));
        }
        const WaveformDefinition wave = duxel::test::defaultSingleExponential();
        const WaveformWriteResult written = WriteExcitationWaveform(wave);
        QDir::setCurrent(startDir);
        QVERIFY2(written.written, qPrintable(written.problem));
        QVERIFY(fakes.messages.calls.isEmpty());

        QProcess engine;
        engine.setWorkingDirectory(dir.path());
        engine.setStandardInputFile(QProcess::nullDevice());
        engine.start(QStringLiteral(DUXEL_EXE), {});
        QVERIFY(engine.waitForFinished(60000));
        QCOMPARE(engine.exitStatus(), QProcess::NormalExit);
        QVERIFY2(engine.exitCode() == 0, engine.readAllStandardError().constData());
        QVERIFY(engine.readAllStandardOutput().contains("Stop - Program terminated."));

        // N = 2048 time samples, NH = 1024 spectrum lines, each after its header.
        const char* timeFiles[] = {"CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM"};
        const char* spectrumFiles[] = {"EINC.FRQ", "curload.FRQ", "voload.FRQ", "cuduxel.FRQ"};
        for (const char* name : timeFiles) QCOMPARE(lines(dir.filePath(QLatin1String(name))).size(), 2049);
        for (const char* name : spectrumFiles) QCOMPARE(lines(dir.filePath(QLatin1String(name))).size(), 1025);

        const QStringList cuduxel = lines(dir.filePath(QStringLiteral("CUDUXEL.TIM")));
        QCOMPARE(cuduxel[0],
                 QStringLiteral(" Time domain duxel#2 current at zo =  .80 (Single calculation)") + QString(40, u' '));
        // The second sample's time is DT, the difference of the last two times in
        // single precision: 1000 ns / 2047 to within the rounding of times near 1000 ns.
        const double dt = cuduxel[2].simplified().section(u' ', 0, 0).toDouble();
        QVERIFY2(std::fabs(dt - 1e-6 / 2047) < 2e-14, qPrintable(cuduxel[2]));
        QCOMPARE(cuduxel[1].left(16), QStringLiteral("    0.000000E+00"));
    }
};

DUXEL_REGISTER_TEST(EngineHandoverTest);
#include "engine_handover_test.moc"
