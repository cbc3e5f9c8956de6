/*
 * Tests SearchControl::go(), the action behind starting a search, through a Fixture that supplies
 * settings, session values, a scripted prompter, a host that logs the window and scan steps it is
 * asked to take, a controller holding the exit status, and the database upkeep. Each test sets up
 * settings, session fields and files (the database, the month tag, Scanning.dat or Matching.dat),
 * calls go(), then compares the GoResult, the host's call log, the prompter's texts and the files
 * left on disk. The host's hooks (duringPreScan, duringPreMatch) run while a search is in
 * progress, which lets tests change session state partway through or call go() again. Together the
 * tests cover refusals before any work starts, creating the database from the template, compacting
 * it once a month, resuming from state files, gather runs that quit without a review, and program
 * files replaced by things that are not regular files.
 */
#include "catalogue/CatalogueDatabase.h"
#include "platform/AtomicFile.h"
#include "platform/SingleInstance.h"
#include "platform/StateFile.h"

#include "FileSystemFixtures.h"
#include "SearchControlFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Gives the month after the current one, wrapping round, so it always differs from it: May (5)
// gives 6, December (12) gives 12 % 12 + 1 = 1.
int otherMonth()
{
    return QDate::currentDate().month() % 12 + 1;
}

// The host log of a plain new search: the animation stops and the window hides, the pre-scan runs
// and is waited on, then the review pair window opens with its caption.
const QStringList NewSearchCalls { "stopAnimation", "hide", "preScan", "wait done", "stopAnimation", "hide",
    "pair: t'olq! - NAME search" };

} // namespace

class tst_SearchControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row breaks one rule and names the single message expected. Clearing fileTypes[9] leaves
    // this fixture with no file type ticked, as the "no file types" rows show.
    void refusals_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("ifcd");
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<bool>("types");
        QTest::addColumn<bool>("slowMode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("gather"); // "run": the command line's, "box": ticked by hand
        QTest::newRow("no list name") << "  "
                                      << "" << false << true << false << "Please name and save the directory list."
                                      << "";
        // A name that would leave the data folder is treated like no name at all.
        QTest::newRow("list name leaving the data directory")
            << "../x"
            << "" << false << true << false << "Please name and save the directory list." << "";
        // An IFCD made only of padding around a real entry still counts as set.
        QTest::newRow("IFCD with exclusive") << "Pics"
                                             << " [] /in/ " << true << true << false
                                             << "You may not combine the IFCD and Exclusive search options..." << "";
        QTest::newRow("no file types") << "Pics"
                                       << "" << false << false << false << "You have not selected any file types..."
                                       << "";
        // Nobody is at the window of a gather run: a refusal ends it, with its own status. The
        // box ticked by hand leaves the user at the main window.
        QTest::newRow("no file types, gather run")
            << "Pics"
            << "" << false << false << false << "You have not selected any file types..." << "run";
        QTest::newRow("no file types, Gather and Quit ticked by hand")
            << "Pics"
            << "" << false << false << false << "You have not selected any file types..." << "box";
        QTest::newRow("IFCD with exclusive, Gather and Quit ticked by hand")
            << "Pics"
            << " [] /in/ " << true << true << false << "You may not combine the IFCD and Exclusive search options..."
            << "box";
        // Pattern mode is the slow one here: its warning asks Yes/No, and the queued No declines
        // it.
        QTest::newRow("slow mode declined") << "Pics"
                                            << "" << false << true << true << SearchControl::slowModeWarning() << "";
    }
    void refusals()
    {
        QFETCH(QString, listName);
        QFETCH(QString, ifcd);
        QFETCH(bool, exclusive);
        QFETCH(bool, types);
        QFETCH(bool, slowMode);
        QFETCH(QString, message);
        QFETCH(QString, gather);
        Fixture f;
        f.settings().listName = listName;
        f.settings().ifcd = ifcd;
        f.settings().exclusive = exclusive;
        f.settings().fileTypes[9] = types;
        // Both "run" and "box" tick Gather and Quit, but only "run" marks the program as started
        // for a gather run.
        f.settings().gather = !gather.isEmpty();
        f.controller.setGatherRun(gather == "run");
        if (slowMode)
            f.settings().mode = ComparisonMode::Pattern;
        // Only the slow-mode row asks a question; in the other rows this queued answer is never
        // used.
        f.prompter.queueAnswer(MsgAnswer::No);
        // Only a gather run ends the program when the search is refused, asking the host to quit
        // with a Refused status. Otherwise nothing leaves the main window and the status stays
        // Completed.
        const bool ends = gather == "run";
        QCOMPARE(f.search.go(), ends ? GoResult::ProgramEnded : GoResult::NotStarted);
        QCOMPARE(f.prompter.texts(), QStringList { message });
        QCOMPARE(f.host.calls, ends ? QStringList { "quit" } : QStringList {});
        QCOMPARE(f.controller.exitStatus(), ends ? ExitStatus::Refused : ExitStatus::Completed);
        QVERIFY(!f.search.searchRunning());
        QVERIFY(QFile::exists(f.dir.file("TOLQ.INI"))); // written before any test
        // A refused search never creates the list's database.
        QVERIFY(!QFile::exists(f.database()));
        if (slowMode) {
            QCOMPARE(f.prompter.messages().first().title, QStringLiteral("Warning"));
            QCOMPARE(f.prompter.messages().first().buttons, MsgButtons::YesNo);
        }
    }

    void pressWhileRunningIsIgnored()
    {
        Fixture f;
        GoResult inner = GoResult::Reviewing;
        // The hook calls go() again while the first search is still in its pre-scan. That inner
        // press must return NotStarted without a message and without a second pre-scan.
        f.host.duringPreScan = [&] { inner = f.search.go(); };
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(inner, GoResult::NotStarted);
        QVERIFY(f.prompter.messages().isEmpty());
        QCOMPARE(f.host.calls.count("preScan"), 1);
        QVERIFY(!f.search.searchRunning());
    }

    // The General list is written even though the search is then refused for having no file types.
    void generalIsSavedFirst()
    {
        Fixture f;
        f.settings().listName = "general";
        f.settings().fileTypes[9] = false;
        f.search.go();
        QVERIFY(QFile::exists(f.dir.file("data/general.lst")));
        QCOMPARE(f.prompter.texts(), QStringList { "You have not selected any file types..." });
        QCOMPARE(f.settings().filter, QStringLiteral("*")); // step 10 stays done
    }

    // With saving on and no name, the save's own refusal comes first and the search's refusal
    // second, and no host step runs at all.
    void autosaveReportsTheMissingNameFirst()
    {
        Fixture f;
        f.settings().listName = "";
        f.settings().saveList = true;
        QCOMPARE(f.search.go(), GoResult::NotStarted);
        QCOMPARE(f.prompter.texts(),
            QStringList({ "No list name...  Unable to save list...", "Please name and save the directory list." }));
        QVERIFY(f.host.calls.isEmpty());
    }

    // A new search resets the resume point to 0, trims the IFCD and adds ", IFCD" to the caption.
    // It also makes the database from the template, with no month check and so no compaction.
    void newSearchCopiesTheTemplate()
    {
        Fixture f;
        f.session().StoppedAtRecord = 9;
        f.settings().ifcd = "  [] /in/  ";
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QStringList expected = NewSearchCalls;
        expected.last() = "pair: t'olq! - NAME search, IFCD";
        QCOMPARE(f.host.calls, expected);
        QVERIFY(CatalogueDatabase::open(f.database()));
        QCOMPARE(f.session().StoppedAtRecord, 0);
        QCOMPARE(f.settings().ifcd, QStringLiteral("[] /in/"));
        QVERIFY(!QFile::exists(f.tag())); // no tag test for a new database
        QCOMPARE(f.compactions, 0);
        QVERIFY(f.prompter.messages().isEmpty());
    }

    // Removing the template tolq.mdb makes the copy fail: one message, no database, and nothing
    // asked of the host.
    void templateCopyFailureStartsNothing()
    {
        Fixture f;
        QFile::remove(f.dir.file("tolq.mdb"));
        QCOMPARE(f.search.go(), GoResult::NotStarted);
        QCOMPARE(f.prompter.messages().size(), 1);
        QVERIFY(f.prompter.texts().first().startsWith("Unable to create the list database from the template..."));
        QVERIFY(f.host.calls.isEmpty());
        QVERIFY(!QFile::exists(f.database()));
        QVERIFY(!f.search.searchRunning());
    }

    // A tag in the current month means no compaction. Another month, or an empty tag, means one
    // compaction. A missing tag is created without compacting.
    void monthTag_data()
    {
        QTest::addColumn<QByteArray>("tag"); // "-" for no tag file
        QTest::addColumn<int>("compactions");
        QTest::newRow("missing tag is created") << QByteArray("-") << 0;
        QTest::newRow("this month") << ListFiles::monthTagLine(QDate::currentDate().month()).toLatin1() << 0;
        QTest::newRow("another month") << ListFiles::monthTagLine(otherMonth()).toLatin1() << 1;
        QTest::newRow("empty tag counts as another month") << QByteArray("") << 1;
    }
    void monthTag()
    {
        QFETCH(QByteArray, tag);
        QFETCH(int, compactions);
        Fixture f;
        f.makeDatabase();
        if (tag != "-")
            QVERIFY(writeFile(f.tag(), tag + "\r\n"));
        // An existing database brings up the resume dialog, and here the fixture's host chooses
        // NEW there.
        f.host.resumeChoice = "NEW";
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(f.compactions, compactions);
        // Whatever tag was there before, the tag ends up holding the current month.
        QCOMPARE(f.tagText(), QString::number(QDate::currentDate().month()));
        // Each compaction makes two notice calls, so no compaction means none.
        QCOMPARE(f.notice.calls.size(), compactions * 2);
        QVERIFY(f.host.calls.contains("preScan"));
        QVERIFY(f.prompter.messages().isEmpty());
        // A second search in the same month does not compact again.
        f.search.go();
        QCOMPARE(f.compactions, compactions);
    }

    void failedCompactionLeavesDatabaseAndTag_data()
    {
        QTest::addColumn<int>("stage");
        // Each row makes compaction fail at one stage: copy, check, release or rename.
        QTest::newRow("copy") << int(CompactionStage::Copy);
        QTest::newRow("check") << int(CompactionStage::Verify);
        QTest::newRow("release") << int(CompactionStage::Release);
        QTest::newRow("rename") << int(CompactionStage::Rename);
    }
    void failedCompactionLeavesDatabaseAndTag()
    {
        QFETCH(int, stage);
        Fixture f;
        f.makeDatabase();
        {
            auto db = CatalogueDatabase::open(f.database());
            QVERIFY(db);
            db->execute("INSERT INTO FILES (RECNUM, NAME) VALUES (?, ?)", { 3, "A.JPG" });
        }
        const QByteArray tag = ListFiles::monthTagLine(otherMonth()).toLatin1() + "\r\n";
        QVERIFY(writeFile(f.tag(), tag));
        // The compactor is replaced: it counts its calls, then runs the real compaction with a
        // check that returns false at the chosen stage, which stops it there.
        f.upkeep.setCompactor([&](const QString& source, const QString& work, QString* error) {
            ++f.compactions;
            return compactDatabase(
                source, work, error, [stage](CompactionStage at) { return at != CompactionStage(stage); });
        });
        f.host.resumeChoice = "NEW";
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(f.compactions, 1);
        auto db = CatalogueDatabase::open(f.database());
        QVERIFY(db);
        // The row inserted before the search is still there, so the original database was kept.
        QCOMPARE(db->queryValue("SELECT NAME FROM FILES WHERE RECNUM = 3").toString(), QStringLiteral("A.JPG"));
        // The tag stays at the old month, so the next search tries to compact again.
        QCOMPARE(readFile(f.tag()), tag);
        QVERIFY(!QFile::exists(f.upkeep.workFilePath()));
        QCOMPARE(f.prompter.texts(),
            QStringList { ListDatabaseUpkeep::compactionFailureText(f.controller.programDirectory()) });
        // The failure is only reported as information, and the search carries on to its pre-scan.
        QCOMPARE(f.prompter.messages().first().icon, MsgIcon::Information);
        QVERIFY(f.host.calls.contains("preScan")); // the search goes on
    }

    void unreadableTagEndsTheProgram()
    {
        Fixture f;
        f.makeDatabase();
        // A directory at the tag's path cannot be read as a file.
        QVERIFY(QDir().mkpath(f.tag())); // a directory cannot be read as a file
        f.host.resumeChoice = "NEW";
        // An unreadable tag ends the program with a Failed status, right after the resume dialog.
        QCOMPARE(f.search.go(), GoResult::ProgramEnded);
        QCOMPARE(f.prompter.texts(), QStringList { "Unable to read LIST TAG file\r\rThe path is not a file." });
        QCOMPARE(f.host.calls, QStringList({ "resume", "end" }));
        QCOMPARE(f.controller.exitStatus(), ExitStatus::Failed);
    }

    void stateFileShortcuts_data()
    {
        QTest::addColumn<QString>("stateFile");
        QTest::addColumn<bool>("preMatch");
        QTest::addColumn<QStringList>("calls");
        // Scanning.dat leads into a new search; Matching.dat skips the pre-scan and runs the
        // pre-match only if it is ticked.
        QTest::newRow("Scanning.dat") << "Scanning.dat" << false << NewSearchCalls;
        QTest::newRow("Matching.dat with pre-match")
            << "Matching.dat" << true
            << QStringList { "preMatch", "wait done", "stopAnimation", "hide", "pair: t'olq! - NAME search" };
        QTest::newRow("Matching.dat without pre-match")
            << "Matching.dat" << false << QStringList { "stopAnimation", "hide", "pair: t'olq! - NAME search" };
    }
    void stateFileShortcuts()
    {
        QFETCH(QString, stateFile);
        QFETCH(bool, preMatch);
        QFETCH(QStringList, calls);
        Fixture f;
        f.makeDatabase();
        // The state file holds a record number followed by CRLF.
        QVERIFY(writeFile(f.dir.file(stateFile), "12\r\n"));
        // None of the checks of a new search applies: no types, a slow mode, an old tag.
        f.settings().fileTypes[9] = false;
        f.settings().mode = ComparisonMode::Name;
        f.settings().preMatch = preMatch;
        f.session().StoppedAtRecord = 7;
        QVERIFY(writeFile(f.tag(), ListFiles::monthTagLine(otherMonth()).toLatin1()));
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(f.host.calls, calls);
        // Unlike a fresh new search, this path keeps the resume point of 7; it sets the session
        // mode to NEW.
        QCOMPARE(f.session().StoppedAtRecord, 7);
        QCOMPARE(f.session().SessionMode, QStringLiteral("NEW"));
        // Even with an old tag, no compaction runs on this path.
        QCOMPARE(f.compactions, 0);
        QVERIFY(f.prompter.messages().isEmpty());
    }

    // The catalogue that Scanning.dat would resume is gone: the search starts afresh with a new
    // one, and says so once. With the single database, that one is the catalogue.
    void resumePointOfAGoneCatalogue_data()
    {
        // single sets singleTable; made is the database file expected to exist afterwards.
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("made");
        QTest::newRow("the list's catalogue") << false << "data/Pics.mdb";
        QTest::newRow("the single database, the list's own there") << true << "data/tolqtmp.mdb";
    }
    void resumePointOfAGoneCatalogue()
    {
        QFETCH(bool, single);
        QFETCH(QString, made);
        Fixture f;
        if (single)
            f.makeDatabase();
        f.settings().singleTable = single;
        QVERIFY(writeFile(f.dir.file("Scanning.dat"), "3\r\n"));
        bool leftAtPreScan = true;
        // The hook records whether Scanning.dat still exists once the pre-scan starts; it must
        // already have been removed by then.
        f.host.duringPreScan = [&] { leftAtPreScan = QFile::exists(f.dir.file("Scanning.dat")); };
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(f.host.calls, NewSearchCalls);
        QVERIFY(!leftAtPreScan);
        QVERIFY(CatalogueDatabase::open(f.dir.file(made)));
        // The catalogue being gone is reported once, with a single message.
        QCOMPARE(f.prompter.texts(), QStringList { SearchControl::catalogueGoneText() });
    }

    void startOrResume_data()
    {
        // ChangedSearch set true, or a resume point of 0, makes the dialog offer only NEW.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("stoppedAt");
        QTest::addColumn<QString>("searchCompleted");
        QTest::addColumn<QString>("choice"); // what Start leaves; empty: the dialog was closed
        QTest::addColumn<int>("answer"); // to the extra question, 0 when none is asked
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("resume chosen") << false << 5 << "YES"
                                       << "RESUME" << 0 << "RESUME" << true;
        QTest::newRow("closed without Start keeps resume") << false << 5 << "YES"
                                                           << "" << 0 << "RESUME" << true;
        QTest::newRow("new chosen") << false << 5 << "YES"
                                    << "NEW" << 0 << "RESUME" << false;
        // SearchCompleted "NO" with RESUME chosen brings an extra question. Yes resumes and No
        // starts a new search.
        QTest::newRow("scan unfinished, resume anyway") << false << 5 << "NO"
                                                        << "RESUME" << int(MsgAnswer::Yes) << "RESUME" << true;
        QTest::newRow("scan unfinished, declined") << false << 5 << "NO"
                                                   << "RESUME" << int(MsgAnswer::No) << "RESUME" << false;
        QTest::newRow("changed search offers new only") << true << 5 << "YES"
                                                        << "" << 0 << "NEW" << false;
        QTest::newRow("no resume point offers new only") << false << 0 << "YES"
                                                         << "" << 0 << "NEW" << false;
    }
    void startOrResume()
    {
        QFETCH(bool, changed);
        QFETCH(int, stoppedAt);
        QFETCH(QString, searchCompleted);
        QFETCH(QString, choice);
        QFETCH(int, answer);
        QFETCH(QString, offered);
        QFETCH(bool, resumed);
        Fixture f;
        f.makeDatabase();
        // The tag is in the current month, so no compaction runs in any row.
        QVERIFY(writeFile(f.tag(), ListFiles::monthTagLine(QDate::currentDate().month()).toLatin1()));
        f.settings().mode = ComparisonMode::Pattern; // the warning shows only for a new search
        f.session().ChangedSearch = changed;
        f.session().StoppedAtRecord = stoppedAt;
        f.session().SearchCompleted = searchCompleted;
        // Leaving resumeChoice unset stands for a dialog closed without Start; the row for that
        // case expects the resume to go ahead.
        if (!choice.isEmpty())
            f.host.resumeChoice = choice;
        if (answer)
            f.prompter.queueAnswer(MsgAnswer(answer));
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        QCOMPARE(f.host.modeAtResume, offered);
        QCOMPARE(f.host.calls.first(), QStringLiteral("resume"));
        // The pre-scan runs only for a new search, never for a resume.
        QCOMPARE(f.host.calls.contains("preScan"), !resumed);
        QCOMPARE(f.host.calls.last(), QStringLiteral("pair: t'olq! - PATTERN search"));
        // A resume keeps the stored record number, while a new search resets it to 0.
        QCOMPARE(f.session().StoppedAtRecord, resumed ? stoppedAt : 0);
        // The messages come in order: first the resume question if it was asked, then the
        // slow-mode warning, which only a new search shows.
        QStringList texts;
        if (answer)
            texts << SearchControl::resumeAnywayQuestion();
        if (!resumed)
            texts << SearchControl::slowModeWarning();
        QCOMPARE(f.prompter.texts(), texts);
        if (answer)
            QCOMPARE(f.prompter.messages().first().title, QStringLiteral("Resume session?"));
    }

    void gatherQuitsAfterThePreScan_data()
    {
        QTest::addColumn<bool>("databaseExists");
        QTest::addColumn<QString>("preScan"); // how the pre-scan ended
        // The thing named here is made unwritable, and the message it brings is checked.
        QTest::addColumn<QString>("unwritten"); // the list or the tag, which cannot be written
        QTest::addColumn<ExitStatus>("status");
        QTest::newRow("new database") << false << "completed" << "" << ExitStatus::Completed;
        QTest::newRow("database kept, no dialog") << true << "completed" << "" << ExitStatus::Completed;
        QTest::newRow("pre-scan quit") << true << "quit" << "" << ExitStatus::Quit;
        QTest::newRow("pre-scan failed") << true << "failed" << "" << ExitStatus::Failed;
        // Told, and the search goes on; a run that did not complete says so as it would.
        QTest::newRow("list unwritable") << true << "completed" << "list" << ExitStatus::Failed;
        QTest::newRow("list unwritable, pre-scan quit") << true << "quit" << "list" << ExitStatus::Quit;
        QTest::newRow("tag unwritable after the compaction") << true << "completed" << "tag" << ExitStatus::Failed;
    }
    void gatherQuitsAfterThePreScan()
    {
        QFETCH(bool, databaseExists);
        QFETCH(QString, preScan);
        QFETCH(QString, unwritten);
        QFETCH(ExitStatus, status);
        Fixture f;
        if (databaseExists) {
            f.makeDatabase();
            // Only the "tag" row uses an old month, so that a compaction runs and a new tag must
            // be written afterwards.
            const int month = unwritten == "tag" ? otherMonth() : QDate::currentDate().month();
            QVERIFY(writeFile(f.tag(), ListFiles::monthTagLine(month).toLatin1()));
        }
        QString told;
        if (unwritten == "list") {
            f.settings().saveList = true;
            // A directory at the list's path makes the autosave fail with EISDIR.
            QVERIFY(QDir().mkpath(f.dir.file("data/Pics.lst")));
            told = "Unable to create DIR LIST file\r\r" + f.dir.file("data/Pics.lst")
                + " cannot be written: " + QString::fromLocal8Bit(std::strerror(EISDIR));
        }
        // The guard clears the fault hook when the test leaves, even when a failed check returns
        // early.
        const auto noFault = qScopeGuard([] { atomicfile::setFaultForTesting({}); });
        if (unwritten == "tag") {
            // The compacted catalogue is in place; its new tag cannot be made.
            f.upkeep.setCompactor([](const QString& source, const QString& work, QString* error) {
                const bool compacted = compactDatabase(source, work, error);
                atomicfile::setFaultForTesting(
                    [](atomicfile::Step step) { return step == atomicfile::Step::Create ? EACCES : 0; });
                return compacted;
            });
            told = "Unable to create LIST TAG file\r\r" + f.tag() + " cannot be written: the folder "
                + f.dir.file("data") + " refuses new files (" + QString::fromLocal8Bit(std::strerror(EACCES)) + ")";
        }
        f.settings().gather = true;
        f.settings().mode = ComparisonMode::QuadrantRgb;
        f.session().StoppedAtRecord = 4;
        f.session().PreScanFailed = true; // left by an earlier search
        f.host.duringPreScan = [&] {
            f.session().SearchCompleted = preScan == "completed" ? "YES" : "NO";
            f.session().PreScanFailed = preScan == "failed";
        };
        // A gather run quits right after waiting on the pre-scan and opens no review window.
        QCOMPARE(f.search.go(), GoResult::Gathered);
        QCOMPARE(f.host.calls, QStringList({ "stopAnimation", "hide", "preScan", "wait done", "quit" }));
        QCOMPARE(f.controller.exitStatus(), status);
        QCOMPARE(f.prompter.texts(), told.isEmpty() ? QStringList {} : QStringList { told });
        // An existing database keeps the resume point of 4, while a new one resets it to 0.
        QCOMPARE(f.session().StoppedAtRecord, databaseExists ? 4 : 0);
        QVERIFY(!f.search.searchRunning());
    }

    // A pre-scan or a pre-match cycle that failed ends the search with the main window back; a
    // pre-scan that was quit goes on to the review as a completed one does.
    void preScanOutcomeOfAnInteractiveSearch_data()
    {
        QTest::addColumn<QString>("failed"); // the stage that failed
        QTest::addColumn<GoResult>("result");
        QTest::addColumn<QString>("last");
        // A failed pre-scan skips the pre-match and shows the main window again.
        QTest::newRow("failed") << "pre-scan" << GoResult::NotStarted << "show";
        QTest::newRow("quit") << "" << GoResult::Reviewing << "pair: t'olq! - NAME search";
        QTest::newRow("pre-match failed") << "pre-match" << GoResult::NotStarted << "show";
    }
    void preScanOutcomeOfAnInteractiveSearch()
    {
        QFETCH(QString, failed);
        QFETCH(GoResult, result);
        QFETCH(QString, last);
        Fixture f;
        f.settings().preMatch = true;
        // The hook must clear this stale flag in the pre-match rows; in the pre-scan row no
        // pre-match runs at all.
        f.session().PrematchFailed = true; // left by an earlier search
        f.host.duringPreScan = [&] {
            f.session().SearchCompleted = "NO";
            f.session().PreScanFailed = failed == "pre-scan";
        };
        f.host.duringPreMatch = [&] { f.session().PrematchFailed = failed == "pre-match"; };
        QCOMPARE(f.search.go(), result);
        QCOMPARE(f.host.calls.last(), last);
        QCOMPARE(f.host.calls.contains("preMatch"), failed != "pre-scan");
        QVERIFY(!f.search.searchRunning());
        // In an interactive search the exit status stays Completed, whichever stage failed.
        QCOMPARE(f.controller.exitStatus(), ExitStatus::Completed);
    }

    // A left Matching.dat sends a gather run past the pre-scan. Where windows show, it goes on to
    // the review, which clears the box; where nobody can see them, the interrupted cycle is
    // finished (pre-match ticked or not) and the program ends with how it went.
    void gatherRunFindsMatchingDat_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("cycleFinishes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<ExitStatus>("status");
        QTest::newRow("windows show: the review")
            << true << true << QStringList { "stopAnimation", "hide", "pair: t'olq! - NAME search" }
            << ExitStatus::Completed;
        QTest::newRow("no display: the cycle, then the end")
            << false << true << QStringList { "preMatch", "wait done", "quit" } << ExitStatus::Completed;
        QTest::newRow("no display, the cycle could not run")
            << false << false << QStringList { "preMatch", "wait done", "quit" } << ExitStatus::Failed;
    }
    void gatherRunFindsMatchingDat()
    {
        QFETCH(bool, windows);
        QFETCH(bool, cycleFinishes);
        QFETCH(QStringList, calls);
        QFETCH(ExitStatus, status);
        Fixture f;
        const QString matching = f.dir.file("Matching.dat");
        QVERIFY(writeFile(matching, "3\r\n"));
        // With windows false the host acts as if no display were available.
        f.host.windows = windows;
        f.host.duringPreMatch = [&] {
            // Removing Matching.dat is how the hook marks the cycle as finished; if the file is
            // left, the run ends as Failed.
            if (cycleFinishes)
                QFile::remove(matching);
        };
        f.settings().gather = true;
        f.controller.setGatherRun(true);
        f.session().ChangedSearch = false;
        QCOMPARE(f.search.go(), windows ? GoResult::Reviewing : GoResult::Gathered);
        QCOMPARE(f.host.calls, calls);
        QCOMPARE(f.controller.exitStatus(), status);
        // The review unticks Gather; without a display it stays ticked.
        QCOMPARE(f.settings().gather, !windows);
        QCOMPARE(f.session().ChangedSearch, windows); // the box's change handler ran
        QVERIFY(!f.search.searchRunning());
    }

    void preMatchAndSnapshot()
    {
        Fixture f;
        f.settings().preMatch = true;
        f.settings().snapshot = true;
        QCOMPARE(f.search.go(), GoResult::Reviewing);
        // The snapshot window opens in place of the pair window, after a pre-match that is waited
        // on like the pre-scan.
        QCOMPARE(f.host.calls,
            QStringList({ "stopAnimation", "hide", "preScan", "wait done", "preMatch", "wait done", "stopAnimation",
                "hide", "snapshot: t'olq! - NAME search" }));
    }

    void captions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("soft");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QString>("ifcd");
        QTest::addColumn<QString>("caption");
        // The caption names the mode in capitals, then adds SOFT MATCHING, IGNORE TYPE and IFCD in
        // that order. A blank IFCD adds nothing.
        QTest::newRow("name") << int(ComparisonMode::Name) << false << false << ""
                              << "t'olq! - NAME search";
        QTest::newRow("size") << int(ComparisonMode::Size) << false << false << ""
                              << "t'olq! - SIZE search";
        QTest::newRow("name and size") << int(ComparisonMode::NameAndSize) << false << true << ""
                                       << "t'olq! - NAME and SIZE search, IGNORE TYPE";
        QTest::newRow("numbered") << int(ComparisonMode::Numbered) << false << false << ""
                                  << "t'olq! - NUMBERED search";
        QTest::newRow("average") << int(ComparisonMode::AverageRgb) << true << false << ""
                                 << "t'olq! - AVERAGE RGB search, SOFT MATCHING";
        QTest::newRow("quadrant") << int(ComparisonMode::QuadrantRgb) << false << false << ""
                                  << "t'olq! - QUADRANT RGB search";
        QTest::newRow("pattern soft IFCD") << int(ComparisonMode::Pattern) << true << false << "[] /in/"
                                           << "t'olq! - PATTERN search, SOFT MATCHING, IFCD";
        QTest::newRow("checksum all") << int(ComparisonMode::Checksum) << true << true << "[] /in/"
                                      << "t'olq! - CHECKSUM search, SOFT MATCHING, IGNORE TYPE, IFCD";
        QTest::newRow("blank IFCD") << int(ComparisonMode::Checksum) << false << false << "   "
                                    << "t'olq! - CHECKSUM search";
    }
    void captions()
    {
        QFETCH(int, mode);
        QFETCH(bool, soft);
        QFETCH(bool, ignore);
        QFETCH(QString, ifcd);
        QFETCH(QString, caption);
        MainSettings s;
        s.mode = ComparisonMode(mode);
        s.softMatch = soft;
        s.ignoreExtension = ignore;
        s.ifcd = ifcd;
        // reviewCaption is static and reads only the settings, so no Fixture is needed here.
        QCOMPARE(SearchControl::reviewCaption(s), caption);
    }

    // Something other than a file where the program keeps one of its files is refused at once,
    // saying why: never waited on, never read without end. A check that hangs is killed at its
    // deadline and fails.
    void programFileThatIsNotAFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("standIn");
        QTest::addColumn<QString>("told"); // %1: the file's path
        // The lines shared by every refusal of something that is not a file.
        const QString notAFile = QStringLiteral("\r\rThe path is not a file.");
        // Each program file with its expected text; %1 stands for its path and is filled in when
        // the test runs.
        const QList<QPair<QString, QString>> files {
            { "TOLQ.INI", "Unable to read INI file" + notAFile },
            { "data/Pics.lst", "Unable to read DIR LIST file\r\r%1\rThe path is not a file." },
            { "data/Pics.lcd", "Unable to read LIST TAG file" + notAFile },
            { "tolq.mdb",
                "Unable to create the list database from the template...\r\rThe template %1 cannot be read."
                    + notAFile },
            { "tolq.lock", "Unable to lock %1" + notAFile },
            { "Scanning.dat", "Unable to read %1" + notAFile },
            { "Matching.dat", "Unable to read %1" + notAFile },
            { "Decoding.dat", "Unable to read %1" + notAFile },
        };
        for (const auto& [file, told] : files) {
            for (const QString& standIn : standInKinds())
                QTest::newRow(qPrintable(file + " as " + standIn)) << file << standIn << told;
        }
        // Regular files all the same, which no read may take whole: /proc/self/pagemap says it
        // is empty and never ends, the others are larger than any the program writes.
        const QString endless
            = QStringLiteral("\r\rThe file cannot be read (%1).").arg(QString::fromLocal8Bit(std::strerror(EINVAL)));
        QTest::newRow("tolq.lock as /proc/self/pagemap") << "tolq.lock"
                                                         << "/proc/self/pagemap"
                                                         << "Unable to lock %1" + endless;
        // Builds the refusal for a file larger than the given limit in bytes.
        const auto larger = [](qint64 most) { return "\r\rThe file is larger than " + QString::number(most) + " bytes."; };
        for (const char* file : { "Scanning.dat", "Matching.dat" }) {
            QTest::addRow("%s as /proc/self/pagemap", file) << file << "/proc/self/pagemap"
                                                            << "Unable to read %1" + endless;
            // Each size is over MaxStateBytes, from just past the limit up to 10G.
            for (const char* size : { "65537", "10G" })
                QTest::addRow("%s of %s bytes", file, size) << file << size << "Unable to read %1" + larger(MaxStateBytes);
        }
        // The lock file has its own limit, SingleInstance::MostLockBytes.
        QTest::newRow("tolq.lock of 10G bytes")
            << "tolq.lock" << "10G" << "Unable to lock %1" + larger(SingleInstance::MostLockBytes);
        // The pre-scan's record is its own file, never one a link leads to.
        for (const QString standIn : { "dangling link", "link to a file" })
            QTest::newRow(qPrintable("Decoding.dat as " + standIn))
                << "Decoding.dat" << standIn << "Unable to read %1" + notAFile;
    }
    void programFileThatIsNotAFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, standIn);
        QFETCH(QString, told);
        Fixture f;
        f.settings().gather = true; // no resume dialog before the tag is read
        // The tag is only read when a database exists, so a .lcd row needs one.
        if (file.endsWith(".lcd"))
            f.makeDatabase();
        const QString path = f.dir.file(file);
        if (standIn.front().isDigit()) {
            // Sparse: the size costs no disk.
            QVERIFY(writeFile(path, "1\r\n"));
            // "10G" becomes 10 << 30 = 10737418240 bytes; truncate grows the one-line file to that
            // size without writing its content.
            const off_t size = standIn.endsWith('G') ? 10LL << 30 : standIn.toLongLong();
            QVERIFY(::truncate(QFile::encodeName(path).constData(), size) == 0);
        } else {
            QVERIFY(putStandIn(path, standIn));
        }
        // The check runs in a child process with a deadline of 5, and its text comes back to be
        // compared.
        const QString answer = runInChild(
            [&] {
                // The lock file is checked on its own by acquiring a SingleInstance and taking the
                // text for the outcome.
                if (file == "tolq.lock") {
                    SingleInstance instance(f.dir.path());
                    return instance.refusalText(instance.acquire());
                }
                if (file == "TOLQ.INI")
                    f.controller.readINI();
                else if (file.endsWith(".lst"))
                    f.controller.loadList("Pics");
                else
                    f.search.go();
                // Joining with '|' makes any extra message show up as a mismatch rather than pass
                // unnoticed.
                return f.prompter.texts().join('|');
            },
            5);
        QCOMPARE(answer, told.arg(path));
        // Whatever stood at the path, link or file, must still be there, so the program removed or
        // replaced nothing.
        QVERIFY2(QFileInfo(path).isSymLink() || QFileInfo::exists(path), "what stood there is gone");
    }
};

QTEST_GUILESS_MAIN(tst_SearchControl)
#include "tst_SearchControl.moc"
