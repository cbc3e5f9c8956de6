/*
 * Checks that a match cycle stopped partway, by Abort, by a lost process or by a refused write,
 * and then run again from Matching.dat ends with the same marks as one uninterrupted cycle. Each
 * test builds catalogue rows through MatchCycleFixture, runs one reference cycle to get the
 * expected marks, and then runs a second cycle whose yielder hook throws ProgramEnded at a chosen
 * yield. The test then resumes that cycle with the hook cleared. Other tests pin how the resume
 * file is written and read, and which values restart the cycle from the beginning.
 */
#include "match/ResumeFile.h"

#include "CallStops.h"
#include "FileSystemFixtures.h"
#include "MatchCycleFixture.h"
#include "PatternRows.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

// Lets ComparisonMode be the type of a QTest data column.
Q_DECLARE_METATYPE(ComparisonMode)

namespace {

// Rows with runs in every mode's order: names, checksums and colours repeat in groups.
QList<CatalogueRecord> mixedRows()
{
    // Fixes names, checksums and colours so every mode finds groups of repeats.
    QList<CatalogueRecord> rows
        = makePatternRows(120, randomBases(5, 3), 3, { .duplicateShare = 0.4, .directories = 4 });
    for (int i = 0; i < rows.size(); ++i) {
        CatalogueRecord& r = rows[i];
        // Because 7 and 45 share no factor, i*7 mod 45 takes all 45 values before repeating, so
        // 120 rows give each group two or three rows. For example, i=1 gives group 7, so
        // "PIC7.JPG", "PIC7" and ".JPG 7".
        const int group = (i * 7) % 45;
        r.WHOLENAME = QStringLiteral("PIC%1.JPG").arg(group);
        r.NAME = r.WHOLENAME.chopped(4);
        // Grouping by group % 30 merges groups, so checksums repeat more often than names.
        r.CHECKSUM = QStringLiteral(".JPG %1").arg(group % 30);
        // (i*13) % 60 + 100 gives red values 100 to 159, each twice over 120 rows, padded to three
        // digits; i=1 gives "R113 G100 B100".
        r.RGB = QStringLiteral("R%1 G100 B100").arg((i * 13) % 60 + 100, 3, 10, QLatin1Char('0'));
        // Tags rows 5, 22, 39, 56, 73, 90 and 107.
        if (i % 17 == 5)
            r.RTAG = QStringLiteral("D");
    }
    return rows;
}

} // namespace

class tst_PrematchResume : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A cycle ended by Abort, or by a crash that loses the marks not yet committed, and then
    // resumed from Matching.dat, ends with the marks of a cycle that was never interrupted.
    void resumedCycleEndsWithSameMarks_data()
    {
        QTest::addColumn<ComparisonMode>("mode");
        QTest::addColumn<bool>("soft");
        QTest::addColumn<int>("stopAtYield");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<int>("saveInterval");
        // Four modes times four stop points times three variants make 48 rows. The batched variant
        // also turns on soft matching and uses an interval long enough that the cycle does not
        // save on its own.
        for (ComparisonMode mode :
            { ComparisonMode::Name, ComparisonMode::Checksum, ComparisonMode::AverageRgb, ComparisonMode::Pattern }) {
            for (int stop : { 1, 7, 40, 90 }) {
                const QString name = modeSettingsLine(mode) + QStringLiteral(", yield %1").arg(stop);
                QTest::newRow(qPrintable(name + ", abort")) << mode << false << stop << true << 0;
                QTest::newRow(qPrintable(name + ", crash")) << mode << false << stop << false << 0;
                QTest::newRow(qPrintable(name + ", crash, batched")) << mode << true << stop << false << 3600000;
            }
        }
    }
    void resumedCycleEndsWithSameMarks()
    {
        QFETCH(ComparisonMode, mode);
        QFETCH(bool, soft);
        QFETCH(int, stopAtYield);
        QFETCH(bool, abort);
        QFETCH(int, saveInterval);
        const QList<CatalogueRecord> rows = mixedRows();

        MatchCycleFixture whole;
        whole.settings.mode = mode;
        whole.settings.softMatch = soft;
        whole.settings.tolerance = QStringLiteral("4");
        QVERIFY(whole.make(rows));
        whole.runWhole();
        const QList<int> expected = whole.marks();
        QVERIFY(!expected.isEmpty());

        MatchCycleFixture broken;
        broken.settings = whole.settings;
        QVERIFY(broken.make(rows));
        {
            auto cycle = broken.cycle(saveInterval);
            QVERIFY(cycle);
            // n is the yield count. Only the abort variant calls abortCycle before the throw, so
            // the crash variants lose whatever was not yet committed.
            broken.yielder.onYield = [&](int n) {
                if (n != stopAtYield)
                    return;
                if (abort)
                    cycle->abortCycle();
                throw ProgramEnded {};
            };
            bool ended = false;
            try {
                cycle->run();
            } catch (const ProgramEnded&) {
                ended = true;
            }
            QVERIFY(ended);
        }
        // After Abort, any Matching.dat left must name a positive record number.
        if (abort && QFile::exists(broken.resumeFile()))
            QVERIFY(readResumeFile(broken.resumeFile()) > 0);
        // With the hook cleared, the resumed run goes to the end.
        broken.yielder.onYield = nullptr;
        broken.runWhole();
        QCOMPARE(broken.marks(), expected);
    }

    // The catalogue refuses a write (a full disk) in mid-cycle or at Abort: nothing is thrown,
    // a run that goes on says so once, Matching.dat names a step whose marks are in, and the
    // cycle resumed from it ends with the marks of a cycle never interrupted.
    void refusedWrite_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else the catalogue refuses the marks of late records
        QTest::addColumn<bool>("abort");
        QTest::addColumn<bool>("stateFile"); // Matching.dat refused instead, after a few steps
        QTest::newRow("refused in mid-cycle") << false << false << false;
        QTest::newRow("refused at Abort") << false << true << false;
        QTest::newRow("a full file system") << true << false << false;
        QTest::newRow("Matching.dat refused in mid-cycle") << false << false << true;
    }
    void refusedWrite()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, abort);
        QFETCH(bool, stateFile);
        const QList<CatalogueRecord> rows = mixedRows();
        MatchCycleFixture whole;
        QVERIFY(whole.make(rows));
        whole.runWhole();
        const QList<int> expected = whole.marks();

        MatchCycleFixture f;
        std::optional<SmallTmpfs> disk;
        if (fullDisk) {
            disk.emplace(1024);
            if (!disk->mounted())
                QSKIP(qPrintable(disk->skipReason()));
            f.home = disk->path();
        }
        QVERIFY(f.make(rows));
        const QString refusal = QStringLiteral("database or disk is full");
        // For the mid-cycle and Abort rows, a trigger refuses any update of a record numbered
        // above 100, so early marks go in and later ones fail with the disk-full text.
        if (!fullDisk && !stateFile)
            CatalogueDatabase::open(f.databasePath())
                ->execute(
                    "CREATE TRIGGER refuse BEFORE UPDATE ON FILES WHEN NEW.RECNUM > 100 BEGIN SELECT RAISE(ABORT, '"
                    + refusal + "'); END");
        {
            auto cycle = f.cycle(abort ? 3600000 : 0);
            QVERIFY(cycle);
            // The disk is filled only after the cycle is made, so setting up the cycle still
            // succeeds.
            if (fullDisk)
                disk->fill(32);
            f.yielder.onYield = [&](int n) {
                if (abort && n == 60) {
                    cycle->abortCycle();
                    throw ProgramEnded {};
                }
            };
            // Opens of a path containing the Matching.dat work-file text fail with ENOSPC.
            if (stateFile)
                failAtCall({ CallKind::Open }, "/.Matching.dat.", ENOSPC, 20);
            if (abort)
                QVERIFY_THROWS_EXCEPTION(ProgramEnded, cycle->run());
            else
                cycle->run();
            // Clears the injected failure before the resumed run, which must be able to write.
            failAtCall({}, {}, 0);
            QVERIFY(!cycle->running());
            // A refused write ends the cycle as failed; an Abort does not count as a failure.
            QCOMPARE(cycle->failed(), !abort);
        }
        QCOMPARE(f.prompter.texts().size(), abort ? 0 : 1);
        // On a full disk, Matching.dat may be what fails first: told with its own cause.
        const QString stateRefusal = "Unable to write " + f.resumeFile() + "\r\r" + f.resumeFile()
            + " cannot be written: " + QString::fromLocal8Bit(std::strerror(ENOSPC));
        // When a full disk or a refused Matching.dat makes the state file fail first, its own
        // message and title are accepted. Otherwise the one message must start with the catalogue
        // refusal.
        if (!abort && (fullDisk || stateFile) && f.prompter.texts().first() == stateRefusal) {
            QCOMPARE(f.prompter.messages().first().title, QStringLiteral("Tolq"));
        } else if (!abort) {
            QVERIFY2(f.prompter.texts().first().startsWith("The catalogue could not be updated.\r\r" + refusal),
                qPrintable(f.prompter.texts().first()));
            QCOMPARE(f.prompter.messages().first().title, QStringLiteral("t'olq! - Error"));
        }
        const QList<int> kept = f.marks();
        // Some marks went in, but not all, so the cycle really stopped partway.
        QVERIFY(!kept.isEmpty() && kept != expected);
        QVERIFY(QFile::exists(f.resumeFile()));

        // Removing the filler or dropping the trigger lets the resumed run write again.
        if (fullDisk)
            QVERIFY(QFile::remove(disk->path() + "/.filler"));
        else if (!stateFile)
            CatalogueDatabase::open(f.databasePath())->execute("DROP TRIGGER refuse");
        f.yielder.onYield = nullptr;
        f.runWhole();
        QCOMPARE(f.marks(), expected);
    }

    void resumePoint_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-": no file
        QTest::addColumn<QList<int>>("marks");
        const QList<int> all { 1, 2, 3, 4 };
        QTest::newRow("no file") << QByteArray("-") << all;
        QTest::newRow("record in the set") << QByteArray(" 3 \r\n") << QList { 3, 4 };
        QTest::newRow("bare number") << QByteArray("3") << QList { 3, 4 };
        QTest::newRow("rounded, not cut") << QByteArray("1.6\r\n") << QList { 3, 4 };
        QTest::newRow("not in the set") << QByteArray(" 99 \r\n") << all;
        QTest::newRow("zero") << QByteArray(" 0 \r\n") << all;
        QTest::newRow("negative") << QByteArray("-3 \r\n") << all;
        QTest::newRow("text") << QByteArray("abc\r\n") << all;
        QTest::newRow("empty") << QByteArray("") << all;
    }
    void resumePoint()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, marks);
        MatchCycleFixture f;
        // Rows 1 and 2 share a name, and so do rows 3 and 4; a cycle from the start marks all
        // four.
        QVERIFY(f.make({ fileRow(1, "a.jpg", "/x/"), fileRow(2, "a.jpg", "/y/"), fileRow(3, "b.jpg", "/x/"),
            fileRow(4, "b.jpg", "/y/") }));
        // "-" means no Matching.dat is written.
        if (content != "-")
            QVERIFY(writeFile(f.resumeFile(), content));
        f.runWhole();
        // Record 3, or 1.6 read as a value that rounds and does not cut down, resumes at the b.jpg
        // pair and gives marks {3, 4}. A number not in the set, zero, a negative number, text and
        // an empty file all restart from the beginning.
        QCOMPARE(f.marks(), marks);
    }

    void resumeFileLines_data()
    {
        QTest::addColumn<int>("recnum");
        QTest::addColumn<QByteArray>("line");
        // A line holds the number padded with a leading space when it is not negative, then a
        // space and CRLF. Reading the line back must give the same number.
        QTest::newRow("42") << 42 << QByteArray(" 42 \r\n");
        QTest::newRow("0") << 0 << QByteArray(" 0 \r\n");
        QTest::newRow("negative") << -7 << QByteArray("-7 \r\n");
    }
    void resumeFileLines()
    {
        QFETCH(int, recnum);
        QFETCH(QByteArray, line);
        TemporaryProgramDirectory dir;
        const QString path = resumeFilePath(dir.path());
        QVERIFY(writeResumeFile(path, recnum));
        QCOMPARE(readFile(path), line);
        QCOMPARE(readResumeFile(path), recnum);
    }

    // Abort commits the marks so far and leaves Matching.dat naming the last finished step.
    void abortLeavesResumePoint()
    {
        MatchCycleFixture f;
        QVERIFY(f.make({ fileRow(1, "a.jpg", "/x/"), fileRow(2, "a.jpg", "/y/"), fileRow(3, "b.jpg", "/x/"),
            fileRow(4, "c.jpg", "/x/"), fileRow(5, "c.jpg", "/y/") }));
        // Nothing is saved until Abort, so the file can only come from the abort path.
        auto cycle = f.cycle(3600000); // never saved on its own
        f.yielder.onYield = [&](int) {
            // Aborts once the a.jpg pair is matched and more than two yields have passed, before
            // the c.jpg pair is reached.
            if (cycle->MatchCount == 1 && f.yielder.yields > 2) {
                cycle->abortCycle();
                throw ProgramEnded {};
            }
        };
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, cycle->run());
        // Ends the cycle before its resume file is read.
        cycle.reset();
        QCOMPARE(readFile(f.resumeFile()), QByteArray(" 1 \r\n"));
        QCOMPARE(f.marks(), QList({ 1, 2 }));
    }
};

QTEST_GUILESS_MAIN(tst_PrematchResume)
#include "tst_PrematchResume.moc"
