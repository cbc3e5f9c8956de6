// The pre-scan run from start to end: housekeeping, Scanning.dat, quit and pause, re-activation,
// the end of a run, Abort and the resumed run.

#include "CallStops.h"
#include "FileSystemFixtures.h"
#include "ScanFixture.h"
#include "TestSupport.h"

#include "scan/DecodingJournal.h"
#include "scan/ScanningFile.h"

#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test class for the pre-scan run: each private slot builds a fresh ScanFixture and drives one
// or more runs. A slot with a _data partner runs once per row added there, and reads that row's
// columns with QFETCH.
class tst_PreScanRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void housekeeping_data();
    void housekeeping();
    void scanningFileLifeCycle();
    void quitStopsTheRun();
    void pauseHoldsTheRun();
    void reactivation();
    void reactivationWarnings_data();
    void reactivationWarnings();
    void endOfRun_data();
    void endOfRun();
    void mediaPrompt_data();
    void mediaPrompt();
    void fixJpeg_data();
    void fixJpeg();
    void abortKeepsScanningFile();
    void failureEndsTheRun_data();
    void failureEndsTheRun();
    void resumePoints_data();
    void resumePoints();
    void resumedRunEqualsUninterrupted_data();
    void resumedRunEqualsUninterrupted();
    void pathsDifferingInCase_data();
    void pathsDifferingInCase();
};

namespace {

// Adds four entries, e0 to e3, of three pictures each, listed in order, so a whole run finds 12
// files and the seventh file found is the first of e2. The seeds d * 5 + i differ across all
// twelve files, and the widths 140, 149 and 158 differ within an entry.
void fourEntries(ScanFixture& f)
{
    for (int d = 0; d < 4; ++d) {
        const QString dir = QStringLiteral("e%1").arg(d);
        for (int i = 0; i < 3; ++i)
            f.image(dir, QStringLiteral("img%1.jpg").arg(i), d * 5 + i, QSize(140 + 9 * i, 110));
        f.settings.directories << f.entry(dir);
    }
}

} // namespace

// Both rows expect deleted.jpg to be purged. old.jpg and recent.jpg differ only in their ACCESSED
// values, so the three-month purge is the only thing that separates them.
void tst_PreScanRun::housekeeping_data()
{
    QTest::addColumn<bool>("threeMonthPurge");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("three-month purge") << true << QStringList { "recent.jpg" };
    QTest::newRow("no three-month purge") << false << QStringList { "old.jpg", "recent.jpg" };
}

// A first run catalogues three files. The test then edits the rows by hand and starts a second run
// that lists no directories, so the only changes come from housekeeping. Every row left over must
// be untagged: ACTIVE blank, RECNUM 0, and REF equal to STAG.
void tst_PreScanRun::housekeeping()
{
    QFETCH(bool, threeMonthPurge);
    QFETCH(QStringList, left);
    ScanFixture f;
    f.bytes(QStringLiteral("a"), QStringLiteral("deleted.jpg"), "1");
    f.bytes(QStringLiteral("a"), QStringLiteral("old.jpg"), "22");
    f.bytes(QStringLiteral("a"), QStringLiteral("recent.jpg"), "333");
    f.settings.directories = { f.entry(QStringLiteral("a")) };
    f.run();
    f.execute(QStringLiteral("UPDATE FILES SET RTAG = 'D' WHERE DISKNAME = 'deleted.jpg'"));
    f.execute(QStringLiteral("UPDATE FILES SET ACCESSED = 202608 WHERE DISKNAME = 'old.jpg'"));
    f.execute(QStringLiteral("UPDATE FILES SET ACCESSED = 202609 WHERE DISKNAME = 'recent.jpg'"));
    f.settings.directories.clear(); // nothing claims the rows again
    f.session.ThreeMonthPurge = threeMonthPurge;
    f.view.directories.clear();
    // Cleared so that only the second run's messages are compared; with nothing listed, that run
    // reports 0 files read.
    f.prompter.clear();
    f.run();
    QStringList names;
    for (const CatalogueRecord& r : f.rows()) {
        names << r.DISKNAME;
        QCOMPARE(r.ACTIVE, QStringLiteral(" "));
        QCOMPARE(r.RECNUM, 0.0);
        QCOMPARE(r.REF, r.STAG);
    }
    names.sort();
    QCOMPARE(names, left);
    // Housekeeping captions come in a fixed order: deleted records first, then the optional
    // three-month purge, then clearing the tags of the last search.
    QStringList captions { QStringLiteral("Preparing database...Purging deleted records") };
    if (threeMonthPurge)
        captions << QStringLiteral("Preparing database...Purging records not accessed for 3 months");
    captions << QStringLiteral("Preparing database...Clearing tags from last search");
    QCOMPARE(f.view.directories, captions);
    QCOMPARE(f.prompter.texts(), QStringList { QStringLiteral("0 files read...") });
}

// The onNumber hook reads Scanning.dat each time a count is shown. With one file per entry this
// samples the resume point once per entry: it holds the entry index being scanned, " 0" and then "
// 1", followed by CRLF.
void tst_PreScanRun::scanningFileLifeCycle()
{
    ScanFixture f;
    f.bytes(QStringLiteral("a"), QStringLiteral("one.jpg"), "1");
    f.bytes(QStringLiteral("b"), QStringLiteral("two.jpg"), "2");
    f.settings.directories = { f.entry(QStringLiteral("a")), f.entry(QStringLiteral("b")) };
    QStringList seen;
    f.view.onNumber = [&](const QString&) { seen << QString::fromLatin1(readFile(f.scanningFile())); };
    auto engine = f.engine();
    QVERIFY(!QFile::exists(f.scanningFile()));
    QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Completed);
    QCOMPARE(seen, (QStringList { " 0\r\n", " 1\r\n" }));
    // The re-activation pass leaves it naming the last entry; the unload deletes it.
    QCOMPARE(readFile(f.scanningFile()), QByteArray(" 1\r\n"));
    engine->unload();
    QVERIFY(!QFile::exists(f.scanningFile()));
    // After unload the engine also reports a quit request.
    QVERIFY(engine->QuitRequested());
}

// A first run catalogues all five files, including the .png because .PNG is ticked. A second
// engine then requests a quit when the second count is shown. The run returns Quit, claims only a1
// and a2, marks the search as not completed and removes Scanning.dat.
void tst_PreScanRun::quitStopsTheRun()
{
    ScanFixture f;
    f.setType(".PNG", true);
    f.bytes(QStringLiteral("a"), QStringLiteral("a1.jpg"), "1");
    f.bytes(QStringLiteral("a"), QStringLiteral("a2.jpg"), "2");
    f.bytes(QStringLiteral("a"), QStringLiteral("a3.jpg"), "3");
    f.bytes(QStringLiteral("a"), QStringLiteral("a4.png"), "4");
    f.bytes(QStringLiteral("b"), QStringLiteral("b1.jpg"), "5");
    // Re-activation covers the whole tree here, so the check that nothing else is active shows
    // that the quit also skips the re-activation pass.
    f.session.ReactivateDrives = f.tree();
    f.settings.directories = { f.entry(QStringLiteral("a")), f.entry(QStringLiteral("b")) };
    f.run();
    QCOMPARE(f.rows().size(), 5);
    std::unique_ptr<PreScanEngine> engine = f.engine();
    f.view.onNumber = [&](const QString& number) {
        if (number == QLatin1String("2 found..."))
            engine->requestQuit();
    };
    QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Quit);
    engine->unload();
    // The second file is still handled; nothing after it, and nothing is re-activated.
    QStringList active;
    for (const CatalogueRecord& r : f.rows(QStringLiteral("ACTIVE = 'X'")))
        active << r.DISKNAME;
    active.sort();
    QCOMPARE(active, (QStringList { "a1.jpg", "a2.jpg" }));
    QCOMPARE(f.session.SearchCompleted, QStringLiteral("NO"));
    QCOMPARE(f.session.NumFilesFound, 2);
    QVERIFY(!QFile::exists(f.scanningFile()));
    QCOMPARE(f.prompter.texts().last(), QStringLiteral("2 files read..."));
}

// Pause is toggled at the first count. From then on the engine sleeps through the yielder, and
// onSleep is given the running count of sleeps: Quit comes during the second sleep, and the pause
// is released during the third. The file being handled is then finished before the quit takes
// effect, so two files end up active.
void tst_PreScanRun::pauseHoldsTheRun()
{
    ScanFixture f;
    for (int i = 1; i <= 3; ++i)
        f.bytes(QStringLiteral("a"), QStringLiteral("f%1.jpg").arg(i), QByteArray::number(i));
    f.settings.directories = { f.entry(QStringLiteral("a")) };
    std::unique_ptr<PreScanEngine> engine = f.engine();
    f.view.onNumber = [&](const QString& number) {
        if (number == QLatin1String("1 found..."))
            engine->togglePause();
    };
    // Quit pressed during the pause, then Pause again: the current file is handled, then the run stops.
    f.yielder.onSleep = [&](int sleeps) {
        if (sleeps == 2)
            engine->requestQuit();
        if (sleeps == 3)
            engine->togglePause();
    };
    QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Quit);
    engine->unload();
    // Each sleep is 2000, and the Paused caption is shown once per sleep.
    QCOMPARE(f.yielder.sleeps, (QList<int> { 2000, 2000, 2000 }));
    QCOMPARE(f.view.captions.count(QStringLiteral("tolq! - Paused")), 3);
    QCOMPARE(f.view.numbers, (QStringList { "1 found...", "2 found..." }));
    QCOMPARE(f.rows(QStringLiteral("ACTIVE = 'X'")).size(), 2);
}

// Pattern mode. After the first run the media directory is deleted and m2's pattern is blanked.
// The second run therefore re-activates m1 and m2 from the catalogue alone, and the blanked
// pattern leads to the "not Gathered" message checked below.
void tst_PreScanRun::reactivation()
{
    ScanFixture f;
    f.settings.mode = ComparisonMode::Pattern;
    f.image(QStringLiteral("media"), QStringLiteral("m1.jpg"), 1);
    f.image(QStringLiteral("media"), QStringLiteral("m2.jpg"), 2);
    f.image(QStringLiteral("media"), QStringLiteral("skip.jpg"), 3);
    f.image(QStringLiteral("fixed"), QStringLiteral("f1.jpg"), 4);
    f.settings.directories = { f.entry(QStringLiteral("media")), f.entry(QStringLiteral("fixed")) };
    f.run();
    // The medium is gone; its rows take part all the same, without being read.
    QVERIFY(QDir(f.dir(QStringLiteral("media"))).removeRecursively());
    f.execute(QStringLiteral("UPDATE FILES SET PXLRAY = ' ' WHERE DISKNAME = 'm2.jpg'"));
    // Drives are separated by '|'. /nowhere matches no row, and the media directory is given with
    // its last character, the separator, chopped off.
    f.session.ReactivateDrives = QStringLiteral("/nowhere|") + f.dir(QStringLiteral("media")).chopped(1);
    // The filter keeps m* and f* names, so skip.jpg's row is not re-activated even though its
    // drive is listed.
    f.settings.filter = QStringLiteral("m*,f*");
    f.view.numbers.clear();
    f.prompter.clear();
    f.run();
    QStringList active;
    for (const CatalogueRecord& r : f.rows(QStringLiteral("ACTIVE = 'X'")))
        active << QStringLiteral("%1 %2").arg(r.RECNUM).arg(r.DISKNAME);
    active.sort();
    // The scan pass counts first (f1), then the re-activation in the order of the rows.
    QCOMPARE(active, (QStringList { "1 f1.jpg", "2 m1.jpg", "3 m2.jpg" }));
    QCOMPARE(f.rows(QStringLiteral("DISKNAME = 'skip.jpg'")).first().ACTIVE, QStringLiteral(" "));
    QCOMPARE(f.view.directories.last(),
        QStringLiteral("Activating ") + f.dir(QStringLiteral("media")) + QStringLiteral(" M2.JPG"));
    QCOMPARE(f.view.numbers.last(), QStringLiteral("3 found..."));
    QVERIFY(f.prompter.texts().first().contains(QLatin1String("Pattern information has not been Gathered")));
    QCOMPARE(f.session.SearchCompleted, QStringLiteral("YES"));
}

// The mode is carried as an int and cast back to ComparisonMode. A Warning title comes first only
// when the blanked column is one the mode compares; a blank PXLRAY under AverageRgb leaves only
// the plain message.
void tst_PreScanRun::reactivationWarnings_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("blanked");
    QTest::addColumn<QStringList>("titles");
    const QString warning = QStringLiteral("t'olq! - Warning");
    const QString plain = QStringLiteral("Tolq");
    QTest::newRow("checksum missing in CHECKSUM mode")
        << int(ComparisonMode::Checksum) << "CHECKSUM" << QStringList { warning, plain };
    QTest::newRow("RGB missing in AVERAGE RGB mode")
        << int(ComparisonMode::AverageRgb) << "RGB" << QStringList { warning, plain };
    QTest::newRow("pattern missing in AVERAGE RGB mode: no warning")
        << int(ComparisonMode::AverageRgb) << "PXLRAY" << QStringList { plain };
    QTest::newRow("RGB missing in QUADRANT RGB mode")
        << int(ComparisonMode::QuadrantRgb) << "RGB" << QStringList { warning, plain };
}

// A gathering first run fills every column. The medium is then deleted and one column is blanked
// in every row. A second run re-activates the row without reading it, and the titles of all
// messages are collected in order.
void tst_PreScanRun::reactivationWarnings()
{
    QFETCH(int, mode);
    QFETCH(QString, blanked);
    QFETCH(QStringList, titles);
    ScanFixture f;
    f.settings.gather = true;
    f.image(QStringLiteral("media"), QStringLiteral("m1.jpg"), 1);
    f.settings.directories = { f.entry(QStringLiteral("media")) };
    f.run();
    QVERIFY(QDir(f.dir(QStringLiteral("media"))).removeRecursively());
    f.execute(QStringLiteral("UPDATE FILES SET %1 = ' '").arg(blanked));
    f.settings.gather = false;
    f.settings.mode = ComparisonMode(mode);
    f.session.ReactivateDrives = f.tree();
    f.run();
    QStringList seen;
    for (const Message& m : f.prompter.messages())
        seen << m.title;
    QCOMPARE(seen, titles);
    if (titles.size() > 1)
        QCOMPARE(f.prompter.messages().first().icon, MsgIcon::Exclamation);
}

// The beeps column is 0 wherever a sound file is set or noSound is on. Gather and pre-match
// suppress the read count but never the passed-over count.
void tst_PreScanRun::endOfRun_data()
{
    QTest::addColumn<bool>("gather");
    QTest::addColumn<bool>("preMatch");
    QTest::addColumn<bool>("noSound");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("undecodable"); // what is named in bytes that are not UTF-8: "files", "directory"
    QTest::newRow("count message and a beep")
        << false << false << false << QStringList {} << QStringList { "2 files read..." } << 1 << QString();
    QTest::newRow("a sound file") << false << false << false << QStringList { "/s/a.wav" }
                                  << QStringList { "2 files read..." } << 0 << QString();
    QTest::newRow("gather: no messages") << true << false << false << QStringList {} << QStringList {} << 1
                                         << QString();
    QTest::newRow("pre-match: no messages, no sound")
        << false << true << true << QStringList {} << QStringList {} << 0 << QString();
    // Such a name would not open again from its text: passed over, and the count told whatever
    // the options.
    const QString passedOver = QStringLiteral("1 files were passed over: their names are not valid UTF-8 text, so "
                                              "they cannot be catalogued.  Rename them to include them in a search.");
    QTest::newRow("names not UTF-8 passed over and counted")
        << false << false << false << QStringList {} << QStringList { passedOver, "2 files read..." } << 1 << "files";
    QTest::newRow("names not UTF-8, gather: the count alone")
        << true << false << false << QStringList {} << QStringList { passedOver } << 1 << "files";
    QTest::newRow("names not UTF-8, pre-match: the count alone")
        << false << true << false << QStringList {} << QStringList { passedOver } << 1 << "files";
    QTest::newRow("names not UTF-8, gather and pre-match: the count alone")
        << true << true << true << QStringList {} << QStringList { passedOver } << 0 << "files";
    // A listed directory named so cannot be opened from its text either.
    const QString directoryPassedOver = QStringLiteral("1 directories were passed over: their names are not valid "
                                                       "UTF-8 text, so they cannot be read.  Rename them to include "
                                                       "them in a search.");
    QTest::newRow("a directory not UTF-8 passed over and counted")
        << false << false << false << QStringList {} << QStringList { directoryPassedOver, "2 files read..." } << 1
        << "directory";
    QTest::newRow("a directory not UTF-8, gather: the count alone")
        << true << false << false << QStringList {} << QStringList { directoryPassedOver } << 1 << "directory";
}

// Two readable files are always present, so FilesRead is 2 in every row. The raw-byte files or the
// raw-byte directory are created only for the row that names them. The .png is left uncounted
// because its type is not ticked, so the passed-over count stays at 1.
void tst_PreScanRun::endOfRun()
{
    QFETCH(bool, gather);
    QFETCH(bool, preMatch);
    QFETCH(bool, noSound);
    QFETCH(QStringList, sounds);
    QFETCH(QStringList, texts);
    QFETCH(int, beeps);
    QFETCH(QString, undecodable);
    ScanFixture f;
    f.bytes(QStringLiteral("a"), QStringLiteral("x1.jpg"), "1");
    f.bytes(QStringLiteral("a"), QStringLiteral("x2.jpg"), "2");
    // Latin-1 bytes; the .png is of a type not ticked and is not counted. Removed by their bytes:
    // the temporary directory cannot remove what it cannot name.
    const QByteArray dir = QFile::encodeName(f.dir(QStringLiteral("a")));
    const QList<QByteArray> rawNames { dir + "caf\xe9.jpg", dir + "\xff\xfe.png" };
    // The || short-circuits, so rows other than "files" create nothing. The files are made with
    // open and close because their names have no text form.
    for (const QByteArray& path : rawNames)
        QVERIFY(
            undecodable != QLatin1String("files") || ::close(::open(path.constData(), O_WRONLY | O_CREAT, 0644)) == 0);
    const QByteArray rawDirectory = QFile::encodeName(f.tree()) + "/b\xff";
    QVERIFY(undecodable != QLatin1String("directory") || ::mkdir(rawDirectory.constData(), 0755) == 0);
    // The guard unlinks the raw entries by their bytes on every exit, including a failed QCOMPARE.
    // The calls simply fail when the entry was never made.
    const auto removeRaw = qScopeGuard([&] {
        for (const QByteArray& path : rawNames)
            ::unlink(path.constData());
        ::rmdir(rawDirectory.constData());
    });
    f.settings.directories = { f.entry(QStringLiteral("a")) };
    // The raw directory is listed by hand from its decoded name, with a [TEST] label in front; the
    // run has to pass it over rather than open it.
    if (undecodable == QLatin1String("directory"))
        f.settings.directories << QStringLiteral("[TEST] ") + QFile::decodeName(rawDirectory) + QLatin1Char('/');
    f.settings.gather = gather;
    f.settings.preMatch = preMatch;
    f.settings.noSound = noSound;
    f.session.SoundFiles = sounds;
    f.run();
    QCOMPARE(f.prompter.texts(), texts);
    QCOMPARE(f.sound.beeps, beeps);
    QCOMPARE(f.sound.played, sounds);
    QCOMPARE(f.session.FilesRead, 2.0);
}

void tst_PreScanRun::mediaPrompt_data()
{
    QTest::addColumn<bool>("reactivated");
    QTest::addColumn<int>("prompts");
    QTest::newRow("missing directory on a removable disk: asked until Cancel") << false << 2;
    QTest::newRow("re-activated mount point: never asked") << true << 0;
}

// The tree is registered as a removable volume and file polling is on. The first entry names a
// directory that does not exist. The queued answers are Ok and then Cancel, so the prompt repeats
// after Ok and stops at Cancel, which gives two prompts. When the tree is in ReactivateDrives the
// missing directory is never asked about.
void tst_PreScanRun::mediaPrompt()
{
    QFETCH(bool, reactivated);
    QFETCH(int, prompts);
    ScanFixture f;
    f.bytes(QStringLiteral("here"), QStringLiteral("h.jpg"), "1");
    VolumeInfo disk;
    disk.mountPoint = f.tree();
    disk.label = QStringLiteral("TEST");
    disk.kind = DriveKind::Removable;
    f.volumes.add(disk);
    f.session.DisableFilePolling = false;
    if (reactivated)
        f.session.ReactivateDrives = f.tree();
    f.settings.directories
        = { QStringLiteral("[DISK] ") + f.dir(QStringLiteral("gone")), f.entry(QStringLiteral("here")) };
    f.prompter.queueAnswer(MsgAnswer::Ok);
    f.prompter.queueAnswer(MsgAnswer::Cancel);
    f.run();
    int asked = 0;
    for (const Message& m : f.prompter.messages()) {
        if (m.title == QLatin1String("t'olq! - Cannot find DIRECTORY...")) {
            ++asked;
            QVERIFY(
                m.text.startsWith(QStringLiteral("[DISK] ") + f.dir(QStringLiteral("gone")) + QStringLiteral("\r\r")));
        }
    }
    QCOMPARE(asked, prompts);
    // The missing entry finds nothing; the run goes on with the next one.
    QCOMPARE(f.rows().size(), 1);
    QCOMPARE(f.session.SearchCompleted, QStringLiteral("YES"));
}

// With fix-JPEG on and .JPG ticked, the other two extensions are renamed to .jpg, and because
// a.jpg is already taken one of them becomes a1.jpg. When .JPG is not ticked, only .PNG is, so
// nothing is renamed or catalogued.
void tst_PreScanRun::fixJpeg_data()
{
    QTest::addColumn<bool>("fixJpeg");
    QTest::addColumn<bool>("jpgTicked");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("ticked with .JPG") << true << true << QStringList { "a.jpg", "a1.jpg", "b.jpg" };
    QTest::newRow("not ticked") << false << true << QStringList { "a.jpeg", "a.jpg", "b.jpe" };
    QTest::newRow(".JPG not ticked") << true << false << QStringList { "a.jpeg", "a.jpg", "b.jpe" };
}

void tst_PreScanRun::fixJpeg()
{
    QFETCH(bool, fixJpeg);
    QFETCH(bool, jpgTicked);
    QFETCH(QStringList, files);
    ScanFixture f;
    f.bytes(QStringLiteral("a"), QStringLiteral("a.jpeg"), "1");
    f.bytes(QStringLiteral("a"), QStringLiteral("a.jpg"), "2");
    f.bytes(QStringLiteral("a"), QStringLiteral("b.jpe"), "3");
    f.settings.directories = { f.entry(QStringLiteral("a")) };
    f.settings.fixJpeg = fixJpeg;
    f.setType(".JPG", jpgTicked);
    f.setType(".PNG", !jpgTicked);
    f.run();
    QStringList found = QDir(f.dir(QStringLiteral("a"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(found, files);
    QCOMPARE(f.rows().size(), jpgTicked ? (fixJpeg ? 3 : 1) : 0);
}

// The abort comes at the fifth file, which is the second file of entry 1, so Scanning.dat holds "
// 1".
void tst_PreScanRun::abortKeepsScanningFile()
{
    ScanFixture f;
    fourEntries(f);
    std::unique_ptr<PreScanEngine> engine = f.engine();
    f.view.onNumber = [&](const QString& number) {
        if (number == QLatin1String("5 found..."))
            engine->requestAbort();
    };
    QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Aborted);
    // The engine is reset rather than unloaded: unload deletes Scanning.dat (as the life-cycle
    // test shows), and this test needs it to remain.
    engine.reset();
    // The files handled are committed; Scanning.dat names the entry being scanned.
    QCOMPARE(readFile(f.scanningFile()), QByteArray(" 1\r\n"));
    QCOMPARE(f.rows(QStringLiteral("ACTIVE = 'X'")).size(), 5);
    QVERIFY(f.prompter.messages().isEmpty());
    QCOMPARE(f.sound.beeps, 0);
}

// The catalogue, or the record of the pictures being read (without which a picture that ends
// the process would end the next run too), failing under the run.
void tst_PreScanRun::failureEndsTheRun_data()
{
    // Each row says which write fails, what title and text the single message must have, and where
    // the resume point must stay.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told"); // how the message begins; %1: the program directory
    QTest::addColumn<int>("committed"); // the rows of the entries before the failure; -1: as it fell
    QTest::addColumn<QByteArray>("resumePoint");
    // The %1 is filled in with the program directory when the message is checked, and strerror
    // supplies the text in the platform's own wording.
    const QString unwritable = QStringLiteral("Unable to write %1/Decoding.dat\r\rThe file cannot be written (");
    // FILES is renamed when the fifth file is found, inside entry 1, so only entry 0's three rows
    // stay committed.
    QTest::newRow("the catalogue, in the second entry") << "catalogue" << 1 << "t'olq! - Error"
                                                        << "The catalogue could not be updated." << 3 << QByteArray(" 1\r\n");
    // A directory stands where Decoding.dat goes, so the very first record fails with EISDIR
    // before any entry is done.
    QTest::newRow("the record of the pictures read, at the first")
        << "record" << 1 << "Tolq" << unwritable + QString::fromLocal8Bit(std::strerror(EISDIR)) + ")." << 0
        << QByteArray(" 0\r\n");
    // Where every real gather records: the pictures handed to the workers, batch after batch.
    QTest::newRow("the record of the pictures handed to two workers, after a first good one")
        << "later record" << 2 << "Tolq" << unwritable + QString::fromLocal8Bit(std::strerror(ENOSPC)) + ")." << -1
        << QByteArray(" 0\r\n");
    // Left as it was, the resume point would send a later run back to an entry long done.
    QTest::newRow("the resume point, at the second entry")
        << "resume point" << 1 << "Tolq"
        << "Unable to write %1/Scanning.dat\r\r%1/Scanning.dat cannot be written: "
            + QString::fromLocal8Bit(std::strerror(ENOSPC))
        << 3 << QByteArray(" 0\r\n");
    // A quit run keeps for the next the suspects of the last death that it did not reach.
    QTest::newRow("the record a quit run leaves")
        << "record at quit" << 2 << "Tolq" << unwritable + QString::fromLocal8Bit(std::strerror(ENOSPC)) + ")." << 5
        << QByteArray(" 1\r\n");
}

// Every row must end with Outcome::Failed, exactly one message, PreScanFailed set, SearchCompleted
// left at NO and no beep. A committed value of -1 skips the row count, because how far the two
// workers got varies.
void tst_PreScanRun::failureEndsTheRun()
{
    QFETCH(QString, failing);
    QFETCH(int, threads);
    QFETCH(QString, title);
    QFETCH(QString, told);
    QFETCH(int, committed);
    QFETCH(QByteArray, resumePoint);
    ScanFixture f;
    if (failing == QLatin1String("later record")) {
        for (int i = 0; i < 40; ++i)
            f.image(QStringLiteral("many"), QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), i);
        f.settings.directories << f.entry(QStringLiteral("many"));
    } else {
        fourEntries(f);
    }
    f.settings.gather = true; // every picture is read, and recorded first
    const QString record = f.programDirectory() + QStringLiteral("/Decoding.dat");
    // Writing to a directory fails, so this row needs no failing call set up.
    if (failing == QLatin1String("record"))
        QVERIFY(putStandIn(record, QStringLiteral("directory")));
    if (failing == QLatin1String("record at quit")) {
        // Nothing to read, so that the record at the end is the run's only one.
        f.settings.gather = false;
        f.settings.mode = ComparisonMode::Name;
        // A record from an earlier run that names a missing picture, so the quitting run has
        // something of its own to write back at the end.
        QVERIFY(DecodingJournal(record).record({ QStringLiteral("/gone/p.jpg") }, false, {}, true));
    }
    if (failing.endsWith(QLatin1String(" record")) || failing == QLatin1String("record at quit"))
        failAtCall({ CallKind::Write }, "/Decoding.dat", ENOSPC, failing == QLatin1String("later record") ? 1 : 0);
    // Per the row's name, the last argument lets one matching open through, so the temporary
    // resume-point file fails at the second entry, and the resume point stays " 0".
    if (failing == QLatin1String("resume point"))
        failAtCall({ CallKind::Open }, "/.Scanning.dat.", ENOSPC, 1);
    // Disarms the injected failure on every exit, so it cannot reach the following rows or tests.
    const auto disarm = qScopeGuard([] { failAtCall({}, {}, 0); });
    std::unique_ptr<PreScanEngine> engine = f.engine(threads);
    f.view.onNumber = [&](const QString& number) {
        // Renaming the table under the live engine makes its next catalogue write fail in mid-run.
        if (number == QLatin1String("5 found...") && failing == QLatin1String("catalogue"))
            engine->database()->execute(QStringLiteral("ALTER TABLE FILES RENAME TO GONE"));
        if (number == QLatin1String("5 found...") && failing == QLatin1String("record at quit"))
            engine->requestQuit();
    };
    QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Failed);
    engine->unload();
    // Told once, and nothing more: the run did not finish, so its resume point stays for the
    // next start, and the entries committed before the failure stay.
    QCOMPARE(f.prompter.messages().size(), 1);
    QCOMPARE(f.prompter.messages().first().title, title);
    QVERIFY2(f.prompter.texts().first().startsWith(told.arg(f.programDirectory())), qPrintable(f.prompter.texts().first()));
    QCOMPARE(f.session.SearchCompleted, QStringLiteral("NO"));
    QVERIFY(f.session.PreScanFailed);
    QCOMPARE(readFile(f.scanningFile()), resumePoint);
    QCOMPARE(f.sound.beeps, 0);
    if (committed >= 0)
        QCOMPARE(f.rows(QStringLiteral("ACTIVE = 'X'")).size(), committed);
}

// The " 0", "x" and "-3" rows all start a new run, whose housekeeping purges c.jpg as deleted. "
// 1" restarts b/, where c.jpg's row is re-activated even though its file is gone. " 9" releases
// nothing, so c.jpg keeps 6 and b.jpg counts on to 7.
void tst_PreScanRun::resumePoints_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("housekeeping");
    QTest::addColumn<QStringList>("active");
    // Before the run: a.jpg claimed as number 1, b.jpg idle, c.jpg claimed as number 6 and then
    // deleted in a review; entry 0 is a/, entry 1 is b/, both re-activated. A resumed run releases
    // the claims of the entry it restarts and counts on from the largest number in use.
    QTest::newRow("0: a new run") << QByteArray(" 0\r\n") << true << QStringList { "1 a.jpg", "2 b.jpg" };
    QTest::newRow("not a number: a new run") << QByteArray("x\r\n") << true << QStringList { "1 a.jpg", "2 b.jpg" };
    QTest::newRow("negative: a new run") << QByteArray("-3\r\n") << true << QStringList { "1 a.jpg", "2 b.jpg" };
    QTest::newRow("1: resumes at the second entry")
        << QByteArray(" 1\r\n") << false << QStringList { "1 a.jpg", "2 b.jpg", "3 c.jpg" };
    QTest::newRow("beyond the list: only the re-activation pass")
        << QByteArray(" 9\r\n") << false << QStringList { "1 a.jpg", "6 c.jpg", "7 b.jpg" };
}

void tst_PreScanRun::resumePoints()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, housekeeping);
    QFETCH(QStringList, active);
    ScanFixture f;
    f.bytes(QStringLiteral("a"), QStringLiteral("a.jpg"), "1");
    f.bytes(QStringLiteral("b"), QStringLiteral("b.jpg"), "22");
    f.bytes(QStringLiteral("b"), QStringLiteral("c.jpg"), "333");
    f.settings.directories = { f.entry(QStringLiteral("a")), f.entry(QStringLiteral("b")) };
    f.run();
    f.execute(QStringLiteral("UPDATE FILES SET ACTIVE = ' ', RECNUM = 4, REF = STAG WHERE DISKNAME = 'b.jpg'"));
    f.execute(QStringLiteral("UPDATE FILES SET RTAG = 'D', RECNUM = 6 WHERE DISKNAME = 'c.jpg'"));
    QFile::remove(f.dir(QStringLiteral("b")) + QStringLiteral("c.jpg"));
    f.session.ReactivateDrives = f.tree();
    QVERIFY(writeFile(f.scanningFile(), content));
    f.view.directories.clear();
    f.run();
    QCOMPARE(f.view.directories.contains(QStringLiteral("Preparing database...Clearing tags from last search")),
        housekeeping);
    QStringList seen;
    for (const CatalogueRecord& r : f.rows(QStringLiteral("ACTIVE = 'X'")))
        seen << QStringLiteral("%1 %2").arg(r.RECNUM).arg(r.DISKNAME);
    seen.sort();
    QCOMPARE(seen, active);
    QVERIFY(!QFile::exists(f.scanningFile()));
}

// Each stop is where an abort is requested. All four rows stop inside or at the start of the third
// entry, so the resume index is 2 in every case.
void tst_PreScanRun::resumedRunEqualsUninterrupted_data()
{
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<bool>("earlierSearch");
    QTest::addColumn<int>("threads");
    // Entries of three files: the seventh is the first of the third entry.
    QTest::newRow("after the second entry") << "7 found..." << false << 1;
    QTest::newRow("inside the third entry") << "8 found..." << false << 1;
    QTest::newRow("inside the third entry, catalogue of an earlier search") << "8 found..." << true << 1;
    QTest::newRow("inside the third entry, four threads") << "9 found..." << true << 4;
}

// A reference run in a separate fixture gives the expected rows; rowTexts takes the tree, so rows
// from the two trees can be compared. An aborted run followed by a resumed run on a new engine
// must produce the same rows, find all 12 files and leave no Scanning.dat.
void tst_PreScanRun::resumedRunEqualsUninterrupted()
{
    QFETCH(QString, stopAt);
    QFETCH(bool, earlierSearch);
    QFETCH(int, threads);
    QStringList expected;
    {
        ScanFixture whole;
        whole.settings.gather = true;
        fourEntries(whole);
        if (earlierSearch)
            whole.run(threads);
        whole.run(threads);
        expected = rowTexts(whole.rows(), whole.tree());
    }
    ScanFixture f;
    f.settings.gather = true;
    fourEntries(f);
    if (earlierSearch)
        f.run(threads);
    {
        std::unique_ptr<PreScanEngine> engine = f.engine(threads);
        f.view.onNumber = [&](const QString& number) {
            if (number == stopAt)
                engine->requestAbort();
        };
        QCOMPARE(engine->RunPreScan(), PreScanEngine::Outcome::Aborted);
        // The hook captures engine, which ends with this block; it is cleared so the resumed run
        // never calls a stale reference.
        f.view.onNumber = nullptr;
    }
    QCOMPARE(readFile(f.scanningFile()), QByteArray(" 2\r\n"));
    std::unique_ptr<PreScanEngine> resumed = f.engine(threads);
    QCOMPARE(resumed->RunPreScan(), PreScanEngine::Outcome::Completed);
    QCOMPARE(resumed->resumeIndex(), 2);
    resumed->unload();
    QCOMPARE(rowTexts(f.rows(), f.tree()), expected);
    QCOMPARE(f.session.NumFilesFound, 12);
    QVERIFY(!QFile::exists(f.scanningFile()));
}

// p/A and p/a are different directories here. Each row checks that restarting one, or
// re-activating one, never treats the other as the same path.
void tst_PreScanRun::pathsDifferingInCase_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QByteArray>("resumeAt");
    QTest::addColumn<bool>("reactivate");
    QTest::addColumn<QStringList>("active");
    // p/A/ and p/a/ are two directories; a first run has claimed both. The second run:
    const QStringList both { "p/A", "p/a" };
    QTest::newRow("full pre-scan") << both << QByteArray() << false << QStringList { "1 p/A/one.jpg", "2 p/a/two.jpg" };
    QTest::newRow("resumed at p/a/: p/A/ keeps its claim")
        << both << QByteArray(" 1\r\n") << false << QStringList { "1 p/A/one.jpg", "2 p/a/two.jpg" };
    QTest::newRow("re-activation of p/a/ leaves p/A/ out")
        << QStringList { "p/a" } << QByteArray() << true << QStringList { "1 p/a/two.jpg" };
}

void tst_PreScanRun::pathsDifferingInCase()
{
    QFETCH(QStringList, list);
    QFETCH(QByteArray, resumeAt);
    QFETCH(bool, reactivate);
    QFETCH(QStringList, active);
    ScanFixture f;
    f.bytes(QStringLiteral("p/A"), QStringLiteral("one.jpg"), "1");
    f.bytes(QStringLiteral("p/a"), QStringLiteral("two.jpg"), "22");
    f.settings.directories = { f.entry(QStringLiteral("p/A")), f.entry(QStringLiteral("p/a")) };
    f.run();
    f.settings.directories.clear();
    for (const QString& dir : list)
        f.settings.directories << f.entry(dir);
    if (reactivate)
        f.session.ReactivateDrives = f.tree();
    if (!resumeAt.isEmpty())
        QVERIFY(writeFile(f.scanningFile(), resumeAt));
    f.run();
    QStringList seen;
    for (const CatalogueRecord& r : f.rows(QStringLiteral("ACTIVE = 'X'")))
        seen << QStringLiteral("%1 %2%3").arg(r.RECNUM).arg(r.PATH.mid(f.tree().size() + 1), r.DISKNAME);
    seen.sort();
    QCOMPARE(seen, active);
}

// Runs the test class without a GUI application; the moc include supplies Q_OBJECT's code, because
// the class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_PreScanRun)
#include "tst_PreScanRun.moc"
