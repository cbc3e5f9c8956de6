// Files the program writes reach the disk whole or not at all: a failure at any step leaves the
// old file as it was and no temporary file behind.

#include "platform/AtomicFile.h"
#include "platform/StateFile.h"
#include "platform/TextLines.h"

#include "FileSystemFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

class tst_AtomicFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A real disk that fills up, for both writers every text file goes through, each step failing
    // under the test seam, and a line holding a line break, which no line file may take.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("failingStep"); // -1: the disk is full; -2: nothing fails
        QTest::newRow("full disk, settings lines") << true << QByteArray(40, 'n') << -1;
        QTest::newRow("full disk, more than is free") << true << QByteArray(64 * 1024, 'n') << -1;
        QTest::newRow("full disk, state file") << false << QByteArray(6, 'n') << -1;
        const char* steps[] = { "create", "write", "sync", "close", "rename" }; // in atomicfile::Step order
        for (int step = 0; step < 5; ++step)
            QTest::addRow("%s fails", steps[step]) << true << QByteArray(40, 'n') << step;
        const std::pair<const char*, const char*> lineBreaks[] { { "LF", "\n" }, { "CR", "\r" }, { "CRLF", "\r\n" } };
        for (const auto& [name, lineBreak] : lineBreaks) {
            QTest::addRow("%s in a settings line", name) << true << QByteArray("x") + lineBreak + "[] /etc/" << -2;
            QTest::addRow("%s in a state line", name) << false << QByteArray("7") + lineBreak + "8" << -2;
        }
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(bool, lines);
        QFETCH(QByteArray, text);
        QFETCH(int, failingStep);
        SmallTmpfs disk(32);
        QTemporaryDir plain;
        const bool fullDisk = failingStep == -1;
        if (fullDisk && !disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString dir = fullDisk ? disk.path() : plain.path();
        const QString path = dir + QStringLiteral("/TOLQ.INI");
        QVERIFY(writeFile(path, "OLD SETTINGS\r\n"));
        if (fullDisk)
            disk.fill();
        atomicfile::setFaultForTesting([&](atomicfile::Step at) { return int(at) == failingStep ? EIO : 0; });
        const QString line = QString::fromLatin1(text);
        const bool written = lines ? textlines::writeAtomically(path, { line }) : writeStateFile(path, line);
        atomicfile::setFaultForTesting({});
        QVERIFY(!written);
        QCOMPARE(readFile(path), QByteArray("OLD SETTINGS\r\n"));
        QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral(".filler"));
        QCOMPARE(left, QStringList { "TOLQ.INI" });
    }
    // As a user who may not write there: a link to a file that user cannot write, or to one in a
    // folder where no new file may be made, is told by the file it leads to and that folder, not by
    // the link. A file made read-only is kept; the program's own state files are replaced all the
    // same, or a run would go on with a resume point that no longer moves.
    void refusedWriteNamesWhatRefuses_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("stateFile");
        QTest::addColumn<QString>("told"); // %1 the link, %2 the file it leads to, %3 its folder
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("a link, its folder refuses a new file")
            << true << 0555 << 0666 << false
            << "%2 (where the link %1 leads) cannot be written: the folder %3 refuses new files (" + denied + ")";
        QTest::newRow("a link, the file is read-only")
            << true << 0777 << 0444 << false << "%2 (where the link %1 leads) cannot be written: " + denied;
        QTest::newRow("settings lines over a read-only file")
            << false << 0777 << 0444 << false << "%2 cannot be written: " + denied;
        QTest::newRow("a state file over a read-only file") << false << 0777 << 0444 << true << "written";
    }
    void refusedWriteNamesWhatRefuses()
    {
        QFETCH(bool, link);
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(bool, stateFile);
        QFETCH(QString, told);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("own"));
        const QString file = folder + QStringLiteral("/Scanning.dat");
        const QString linkPath = root.filePath(QStringLiteral("Scanning.dat"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeFile(file, " 1\r\n"));
        if (link)
            QVERIFY(QFile::link(file, linkPath));
        openToEveryone(root.path());
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
        const QString path = link ? linkPath : file;
        const std::optional<QString> answer = runUnprivileged([&] {
            QString why;
            const QString line = QStringLiteral(" 7");
            const bool written
                = stateFile ? writeStateFile(path, line, &why) : textlines::writeAtomically(path, { line }, &why);
            return written ? QStringLiteral("written") : why;
        });
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (!answer)
            QSKIP("needs root to run a check as an unprivileged user");
        QCOMPARE(*answer, QString(told).replace("%1", linkPath).replace("%2", file).replace("%3", folder));
        QCOMPARE(readFile(file), told == QLatin1String("written") ? QByteArray(" 7\r\n") : QByteArray(" 1\r\n"));
    }
    // A writer killed between its create and its rename leaves its work file; the next write of
    // the same file removes it, but never a live writer's or another file's.
    void strayOfAGoneWriter_data()
    {
        QTest::addColumn<QString>("stray"); // DEAD and LIVE stand for such writers' numbers
        QTest::addColumn<bool>("removed");
        QTest::newRow("a dead writer's") << ".TOLQ.INI.DEAD-1.tmp" << true;
        QTest::newRow("a dead writer's first") << ".TOLQ.INI.DEAD-0.tmp" << true;
        QTest::newRow("a count with a leading zero") << ".TOLQ.INI.DEAD-00.tmp" << false;
        QTest::newRow("a live writer's") << ".TOLQ.INI.LIVE-1.tmp" << false;
        QTest::newRow("another file's") << ".Scanning.dat.DEAD-1.tmp" << false;
        QTest::newRow("not a name the program writes") << ".TOLQ.INI.+DEAD-1.tmp" << false;
    }
    void strayOfAGoneWriter()
    {
        QFETCH(QString, stray);
        QFETCH(bool, removed);
        const qint64 dead = goneProcessId();
        QVERIFY(dead > 0);
        stray.replace(QLatin1String("DEAD"), QString::number(dead)).replace(QLatin1String("LIVE"), QString::number(::getppid()));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(stray), "half"));
        QVERIFY(textlines::writeAtomically(dir.filePath(QStringLiteral("TOLQ.INI")), { QStringLiteral("NEW") }));
        QCOMPARE(QFile::exists(dir.filePath(stray)), !removed);
    }
};

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
