/*
 * Tests how SettingsFile reads, writes and composes the TOLQ.INI settings file, and how it lists
 * sound files. Reading a file feeds each line to applyLine, which fills MainSettings and Session
 * and calls back when a list should be loaded. Writing turns both structs back into lines through
 * compose. The tests check that a full file survives a read and a write byte for byte, and how
 * single lines are matched. They also check that failed reads or writes end the program with a
 * message and leave no stray files. The Reader, textValue and keptBoxes helpers let data-driven
 * rows reach each field by its key line.
 */
#include "main/ListFiles.h"
#include "main/SettingsFile.h"
#include "platform/Conventions.h"

#include "FileSystemFixtures.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// A file carrying every line kind, as the writer lays it out.
QByteArray fullFile(const QString& wavDir, const QString& listName)
{
    // The round trip compares bytes, so this layout must match the writer exactly: CRLF endings, a
    // line holding a single blank after each section, and key lines spelled "KEY = value". The
    // multi-argument arg fills %1 and %2 in one pass, so a list name containing "%2" is not
    // substituted a second time.
    return QStringLiteral("[CURRENT LIST]\r\n"
                          "LIST NAME = %1\r\n"
                          "AUTOSAVE DIR LIST\r\n"
                          "USE SINGLE DATABASE\r\n"
                          " \r\n"
                          "[MODE]\r\n"
                          "QUADRANT RGB\r\n"
                          "IGNORE EXTENSION\r\n"
                          "RGB TOLERANCE = 7.5\r\n"
                          " \r\n"
                          "[OPTIONS]\r\n"
                          "USE SOFTMATCH\r\n"
                          "EXCLUSIVE DIR MATCHING\r\n"
                          "USE SNAPSHOT\r\n"
                          "USE RECYCLE BIN\r\n"
                          "DO NOT CONFIRM DELETES\r\n"
                          "AUTO LOAD NEXT\r\n"
                          "THUMBNAIL = .THN\r\n"
                          "FILTER = DOG*,CAT*\r\n"
                          "NOT FILTER\r\n"
                          " \r\n"
                          "[FILE TYPES]\r\n"
                          ".ART\r\n"
                          ".JPG\r\n"
                          ".ICO\r\n"
                          " \r\n"
                          "[MISC]\r\n"
                          "12 FILES DELETED\r\n"
                          "1.5E+15 BYTES RECOVERED\r\n"
                          "MONTH COMPACTED = 11\r\n"
                          "ALTERNATE VIEWER = /usr/bin/viewer --opt=x\r\n"
                          "SEARCH COMPLETED = YES\r\n"
                          "REACTIVATE = /media/usb|/mnt/cd\r\n"
                          "STOPPED AT RECORD = 4711\r\n"
                          "LAST DIRECTORY = /home/someone/Pictures\r\n"
                          "WAV DIRECTORY = %2\r\n"
                          "SCANBAR TOP = 1200\r\n"
                          "SCANBAR LEFT = -30\r\n"
                          "DISABLE FILE POLLING\r\n"
                          "DISABLE END STATS MESSAGE\r\n"
                          "DISABLE SOUND\r\n"
                          "FIX JPEG FILES\r\n"
                          "RUN PRE-MATCH CYCLE\r\n"
                          "DO NOT AUTOPURGE\r\n"
                          "IDENTIFY BY LOCATION\r\n"
                          "NO WARNINGS\r\n"
                          " \r\n")
        .arg(listName, wavDir)
        .toUtf8();
}

// Bundles everything one read needs, so a test can preset fields before reading and inspect them
// afterwards.
struct Reader
{
    // Gathers every message the settings file shows; tests check that it stays empty or holds the
    // expected error text.
    ScriptedPrompter prompter;
    MainSettings settings;
    Session session;
    QStringList loaded;
    // Builds a fresh SettingsFile for each call, so nothing carries over from an earlier read
    // except the fields kept in this struct.
    ProgramOutcome read(const QString& dir)
    {
        SettingsFile file(dir, prompter);
        // Records every name the reader asks to load, in order, and stores it as listName so that
        // a later write has the name to put back.
        return file.read(settings, session, [this](const QString& name) {
            loaded << name;
            settings.listName = name;
        });
    }
};

// The text value kept on a key line.
QString& textValue(const QString& key, MainSettings& s, Session& v)
{
    // Maps each of the nine text keys to the field it fills. The list matches the keys used by
    // valueWithALineBreakIsNotTaken_data.
    const std::pair<const char*, QString*> values[] { { "LIST NAME", &s.listName }, { "RGB TOLERANCE", &s.tolerance },
        { "THUMBNAIL", &s.thumbnailExt }, { "FILTER", &s.filter }, { "ALTERNATE VIEWER", &v.AltViewer },
        { "SEARCH COMPLETED", &v.SearchCompleted }, { "REACTIVATE", &v.ReactivateDrives },
        { "LAST DIRECTORY", &v.LastDirUsed }, { "WAV DIRECTORY", &v.WavDirectory } };
    for (const auto& [name, value] : values) {
        if (key == QLatin1String(name))
            return *value;
    }
    // Callers pass only the nine keys above; any other key reaches Q_UNREACHABLE, which is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
}

// The boxes kept as flag lines, by their lines.
QList<std::pair<QString, bool*>> keptBoxes(MainSettings& s)
{
    // Pairs each flag line with the bool it sets: 13 named switches, then one entry per file type.
    // The pointers aim into the given settings, so they are valid only while that object lives.
    QList<std::pair<QString, bool*>> boxes { { "AUTOSAVE DIR LIST", &s.saveList },
        { "USE SINGLE DATABASE", &s.singleTable }, { "IGNORE EXTENSION", &s.ignoreExtension },
        { "USE SOFTMATCH", &s.softMatch }, { "EXCLUSIVE DIR MATCHING", &s.exclusive }, { "USE SNAPSHOT", &s.snapshot },
        { "USE RECYCLE BIN", &s.recycle }, { "DO NOT CONFIRM DELETES", &s.noConfirm },
        { "AUTO LOAD NEXT", &s.autoNext }, { "NOT FILTER", &s.notFilter }, { "DISABLE SOUND", &s.noSound },
        { "FIX JPEG FILES", &s.fixJpeg }, { "RUN PRE-MATCH CYCLE", &s.preMatch } };
    // Each file type's extension, such as ".JPG", is its own flag line, and index i in FileTypes
    // matches index i in fileTypes.
    for (int i = 0; i < FileTypeCount; ++i)
        boxes.append({ QString::fromLatin1(FileTypes[std::size_t(i)].extension), &s.fileTypes[std::size_t(i)] });
    return boxes;
}

} // namespace

// Data-driven QtTest class: each slot with a _data partner runs once for each row that partner
// adds.
class tst_SettingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two names with blanks in different places, to check that reading keeps those blanks and
    // writing puts them back.
    void writeReadWriteIsByteIdentical_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::newRow("a name with a blank inside") << "Holiday Pics";
        QTest::newRow("a name with blanks before and after") << " loc ";
    }
    void writeReadWriteIsByteIdentical()
    {
        QFETCH(QString, listName);
        TemporaryProgramDirectory dir;
        // The wav directory ends in "/", matching the form the reader gives it by default.
        const QByteArray original = fullFile(dir.path() + "/", listName);
        QVERIFY(writeFile(dir.file("TOLQ.INI"), original));
        Reader reader;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        // Removing the file first ensures the comparison below sees only what this write produced.
        QVERIFY(QFile::remove(dir.file("TOLQ.INI")));
        SettingsFile file(dir.path(), reader.prompter);
        // Shares the reader's prompter, so the empty-messages check covers both the read and the
        // write.
        QCOMPARE(file.write(reader.settings, reader.session), ProgramOutcome::Continue);
        QCOMPARE(readFile(dir.file("TOLQ.INI")), original);
        QVERIFY(reader.prompter.messages().isEmpty());
        // Only the settings file remains, so the write leaves no temporary or backup file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "TOLQ.INI" });

        // Every value reached its place.
        QCOMPARE(reader.loaded, QStringList { listName });
        // QUADRANT RGB in [MODE] selects this mode.
        QCOMPARE(reader.settings.mode, ComparisonMode::QuadrantRgb);
        QVERIFY(reader.settings.softMatch); // written after the mode, so it survives
        QCOMPARE(reader.settings.tolerance, QStringLiteral("7.5"));
        // The tolerance is kept as text, and its numeric value rounds 7.5 up to 8.
        QCOMPARE(reader.settings.toleranceValue(), 8);
        // The three ticked extensions .ART, .JPG and .ICO sit at indices 0, 9 and 23 of fileTypes.
        QVERIFY(reader.settings.fileTypes[0] && reader.settings.fileTypes[9] && reader.settings.fileTypes[23]);
        QCOMPARE(reader.settings.tickedTypeCount(), 3);
        QCOMPARE(reader.session.TotalDeleted, 12);
        // The counter line "1.5E+15 BYTES RECOVERED" is read with its exponent.
        QCOMPARE(reader.session.TotalSectorBytes, 1.5e15);
        QCOMPARE(reader.session.AltViewer, QStringLiteral("/usr/bin/viewer --opt=x"));
        // The REACTIVATE value is split at "|" into mount points.
        QCOMPARE(reader.session.reactivateMountPoints(), (QStringList { "/media/usb", "/mnt/cd" }));
        QCOMPARE(reader.session.StoppedAtRecord, 4711);
        // A negative number after "=" is kept with its sign.
        QCOMPARE(reader.session.PreScanLeft, -30);
        // Both lines have inverted sense: DISABLE END STATS MESSAGE clears ShowEndStats, and DO
        // NOT AUTOPURGE clears ThreeMonthPurge.
        QVERIFY(!reader.session.ShowEndStats && !reader.session.ThreeMonthPurge);
    }

    // Checks that compose writes the stored total plus this run's bytes: 1000 + 24 gives "1024
    // BYTES RECOVERED".
    void bytesTotalIncludesThisRun()
    {
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        MainSettings settings;
        Session session;
        settingstable::applyDesignValues(settings, session, dir.path()); // a first start
        session.TotalSectorBytes = 1000;
        session.RecoveredSectorBytes = 24;
        const QStringList lines = SettingsFile::compose(settings, session);
        QVERIFY(lines.contains("1024 BYTES RECOVERED"));
        // The 25 lines always written, Ignore .EXT ticked and the thumbnail extension of the start.
        QCOMPARE(lines.size(), 27);
    }

    // Each row gives one line, a check naming which field to read back, and the expected text.
    void lineTests_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        // An empty value still triggers a load, with "General" standing in.
        QTest::newRow("empty list name loads General") << "LIST NAME ="
                                                       << "list"
                                                       << "General";
        QTest::newRow("list name of blanks alone loads General") << "LIST NAME =   "
                                                                 << "list"
                                                                 << "General";
        QTest::newRow("key in lower case, value keeps case") << "list name = MyPics"
                                                             << "list"
                                                             << "MyPics";
        // Without a blank before "=", the line is not taken, so the callback never runs and the
        // check reads an empty string.
        QTest::newRow("key needs blank before =") << "LIST NAME= X"
                                                  << "list"
                                                  << "";
        // USE SNAPSHOT must match the whole line, ignoring case, so a trailing blank leaves the
        // box at its default of 0.
        QTest::newRow("snapshot with trailing blank fails") << "USE SNAPSHOT "
                                                            << "snapshot"
                                                            << "0";
        QTest::newRow("snapshot exact") << "use snapshot"
                                        << "snapshot"
                                        << "1";
        // DISABLE SOUND is found by its words, so a trailing blank still ticks it.
        QTest::newRow("disable sound with trailing blank ticks") << "DISABLE SOUND "
                                                                 << "nosound"
                                                                 << "1";
        // Only the first "=" splits key from value; the rest stays in the value.
        QTest::newRow("viewer value holding =") << "ALTERNATE VIEWER = a=b"
                                                << "viewer"
                                                << "a=b";
        QTest::newRow("files deleted first word") << "12 FILES DELETED"
                                                  << "deleted"
                                                  << "12";
        // The leading number is rounded half to even, so 12.5 gives 12, as 2.5 gives 2 further
        // down.
        QTest::newRow("files deleted rounds half even") << "12.5 FILES DELETED"
                                                        << "deleted"
                                                        << "12";
        QTest::newRow("files deleted without number") << "FILES DELETED"
                                                      << "deleted"
                                                      << "0";
        // lineTests presets TotalDeleted to 5. Counter words inside another key's value are not
        // read as a counter line, so it stays 5.
        QTest::newRow("viewer value naming the counters") << "ALTERNATE VIEWER = /x/99 FILES DELETED"
                                                          << "deleted"
                                                          << "5";
        QTest::newRow("reactivate value naming a switch") << "REACTIVATE = /DISABLE SOUND"
                                                          << "nosound"
                                                          << "0";
        // With TotalSectorBytes preset to 3, the path text after "=" leaves it at 3.
        QTest::newRow("last dir value naming bytes") << "LAST DIRECTORY = /7 BYTES RECOVERED"
                                                     << "bytes"
                                                     << "3";
        QTest::newRow("bytes exponent") << "1.5E+15 BYTES RECOVERED"
                                        << "bytes"
                                        << "1.5E+15";
        QTest::newRow("stopped at record rounds") << "STOPPED AT RECORD = 2.5"
                                                  << "stopped"
                                                  << "2";
        QTest::newRow("stopped at record no number") << "STOPPED AT RECORD = abc"
                                                     << "stopped"
                                                     << "0";
        // 70000 does not fit 16 bits, so the month keeps its preset 3 rather than wrapping.
        QTest::newRow("month too large for 16 bits keeps value") << "MONTH COMPACTED = 70000"
                                                                 << "month"
                                                                 << "3";
        // 1E12 does not fit 32 bits, so the record keeps its preset 9.
        QTest::newRow("record too large for 32 bits keeps value") << "STOPPED AT RECORD = 1E12"
                                                                  << "stopped"
                                                                  << "9";
        // Unknown lines do not mark the search as changed.
        QTest::newRow("foreign line") << "SOMETHING ELSE = 1"
                                      << "changed"
                                      << "0";
        QTest::newRow("binary junk") << QString::fromLatin1("\x01\x02\xff=") << "changed"
                                     << "0";
        // softMatch starts true. A mode line that changes the mode clears it.
        QTest::newRow("mode selects and clears soft") << "PATTERN"
                                                      << "softmode"
                                                      << "0/Pattern";
        // The default mode is already Name, so this line changes nothing and softMatch stays set.
        QTest::newRow("same mode keeps soft") << "NAME"
                                              << "softmode"
                                              << "1/Name";
        // A file type line, unlike a foreign line, sets ChangedSearch.
        QTest::newRow("type line marks changed") << ".PNG"
                                                 << "changed"
                                                 << "1";
    }
    // Calls the static applyLine directly on presets, so each row shows what one line changes and
    // what it leaves alone.
    void lineTests()
    {
        QFETCH(QString, line);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        MainSettings s;
        // Preset so the mode rows can show whether a mode line clears it.
        s.softMatch = true;
        Session v;
        // Nonzero presets let rows whose line is not taken show the old value kept rather than a
        // reset to 0.
        v.TotalDeleted = 5;
        v.TotalSectorBytes = 3;
        v.CompactedMonth = 3;
        v.StoppedAtRecord = 9;
        QString loaded;
        // The callback stores the name in loaded, which stays empty when no list is asked for.
        SettingsFile::applyLine(line, s, v, [&](const QString& name) { loaded = name; });
        QString actual;
        if (check == "list")
            actual = loaded;
        else if (check == "snapshot")
            actual = QString::number(s.snapshot);
        else if (check == "nosound")
            actual = QString::number(s.noSound);
        else if (check == "viewer")
            actual = v.AltViewer;
        else if (check == "deleted")
            actual = QString::number(v.TotalDeleted);
        else if (check == "bytes")
            actual = conv::shortestDouble(v.TotalSectorBytes);
        else if (check == "stopped")
            actual = QString::number(v.StoppedAtRecord);
        else if (check == "month")
            actual = QString::number(v.CompactedMonth);
        else if (check == "changed")
            actual = QString::number(v.ChangedSearch);
        else if (check == "softmode")
            actual = QString::number(s.softMatch) + "/"
                + (s.mode == ComparisonMode::Pattern     ? "Pattern"
                        : s.mode == ComparisonMode::Name ? "Name"
                                                         : "?");
        QCOMPARE(actual, expected);
    }

    // A value holding a line break would end its key line and put a line of its own into the file.
    void valueWithALineBreakIsNotTaken_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("lineBreak");
        // Covers every text key, each with both kinds of line break.
        for (const char* key : { "LIST NAME", "RGB TOLERANCE", "THUMBNAIL", "FILTER", "ALTERNATE VIEWER",
                 "SEARCH COMPLETED", "REACTIVATE", "LAST DIRECTORY", "WAV DIRECTORY" }) {
            QTest::addRow("%s, line feed", key) << key << "\n";
            QTest::addRow("%s, carriage return", key) << key << "\r";
        }
    }
    void valueWithALineBreakIsNotTaken()
    {
        QFETCH(QString, key);
        QFETCH(QString, lineBreak);
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        SettingsFile file(dir.path(), prompter);
        MainSettings settings;
        Session session;
        settingstable::applyDesignValues(settings, session, dir.path()); // a first start
        // A reference into settings or session, so later assignments change the field that write
        // reads.
        QString& value = textValue(key, settings, session);
        value = "Kept";
        // The first write stores a valid value, which the file should still hold after the bad
        // one.
        QCOMPARE(file.write(settings, session), ProgramOutcome::Continue);
        // If the value were written as is, the break would turn DO NOT CONFIRM DELETES into a flag
        // line of its own.
        value = "/x" + lineBreak + "DO NOT CONFIRM DELETES";
        // The write still reports Continue, but it does not take the broken value.
        QCOMPARE(file.write(settings, session), ProgramOutcome::Continue);
        // write resets the field to the last value it took, so the program and the file agree.
        QCOMPARE(value, QStringLiteral("Kept")); // the previous value stays, in the program too
        const QByteArray written = readFile(dir.file("TOLQ.INI"));
        QVERIFY(written.contains("\r\n" + key.toLatin1() + " = Kept\r\n"));
        QVERIFY(!written.contains("DO NOT CONFIRM DELETES"));
        Reader reader;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        // Reading the file back confirms that the injected flag never reached it.
        QVERIFY(!reader.settings.noConfirm);
    }

    // Every box is ticked exactly when its line is in the file, whatever it held before.
    void boxesComeFromTheirLines_data()
    {
        QTest::addColumn<QString>("unticked");
        // These settings serve only to list the line names; the pointers are not used here.
        MainSettings settings;
        for (const auto& [line, box] : keptBoxes(settings))
            QTest::newRow(qPrintable(line)) << line;
    }
    void boxesComeFromTheirLines()
    {
        QFETCH(QString, unticked);
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        MainSettings settings;
        Session session;
        settingstable::applyDesignValues(settings, session, dir.path()); // a first start
        // Ticks every box except the one under test.
        for (const auto& [line, box] : keptBoxes(settings))
            *box = line != unticked;
        QCOMPARE(SettingsFile(dir.path(), prompter).write(settings, session), ProgramOutcome::Continue);
        QVERIFY(!readFile(dir.file("TOLQ.INI")).contains("\r\n" + unticked.toLatin1() + "\r\n"));

        Reader reader;
        for (const auto& [line, box] : keptBoxes(reader.settings))
            *box = true; // as a start value or an earlier setting may leave it
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        for (const auto& [line, box] : keptBoxes(reader.settings))
            QVERIFY2(*box == (line != unticked), qPrintable(line));
    }

    // The reader knows a flag line by the whole line, only three by their words anywhere before
    // an "=": a trailing blank leaves every other flag off.
    void flagLineWithATrailingBlank_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("taken");
        // Mode names, switches and, below, file type extensions; each must match the whole line.
        QStringList exact { "AUTOSAVE DIR LIST", "USE SINGLE DATABASE", "SIZE", "NAME AND SIZE", "NUMBERED", "CHECKSUM",
            "PATTERN", "AVERAGE RGB", "QUADRANT RGB", "IGNORE EXTENSION", "USE SOFTMATCH", "EXCLUSIVE DIR MATCHING",
            "USE SNAPSHOT", "USE RECYCLE BIN", "DO NOT CONFIRM DELETES", "AUTO LOAD NEXT", "NOT FILTER",
            "FIX JPEG FILES", "RUN PRE-MATCH CYCLE", "DO NOT AUTOPURGE", "IDENTIFY BY LOCATION", "NO WARNINGS" };
        for (const FileType& type : FileTypes)
            exact << QString::fromLatin1(type.extension);
        for (const QString& flag : exact)
            QTest::newRow(qPrintable(flag)) << flag << false;
        // The three lines found by their words before an "=", so a trailing blank does not stop
        // them.
        for (const char* flag : { "DISABLE FILE POLLING", "DISABLE END STATS MESSAGE", "DISABLE SOUND" })
            QTest::newRow(flag) << QString::fromLatin1(flag) << true;
    }
    void flagLineWithATrailingBlank()
    {
        QFETCH(QString, flag);
        QFETCH(bool, taken);
        TemporaryProgramDirectory dir;
        // The file holds just this one flag followed by a blank.
        QVERIFY(writeFile(dir.file("TOLQ.INI"), (flag + " \r\n").toLatin1()));
        Reader reader;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        // compose emits a flag line only when its box is ticked, so this shows whether the reader
        // took the line.
        const QStringList written = SettingsFile::compose(reader.settings, reader.session);
        QCOMPARE(written.contains(flag), taken);
    }

    // A mode line clears softMatch, so a USE SOFTMATCH line read before it is lost. The writer
    // puts it after [MODE] for this reason.
    void softMatchBeforeModeLineIsCleared()
    {
        TemporaryProgramDirectory dir;
        QVERIFY(writeFile(dir.file("TOLQ.INI"), "USE SOFTMATCH\r\nPATTERN\r\n"));
        Reader reader;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        QCOMPARE(reader.settings.mode, ComparisonMode::Pattern);
        QVERIFY(!reader.settings.softMatch);
    }

    void presetsAndUnsetControls()
    {
        TemporaryProgramDirectory dir;
        // A section header alone sets nothing, which shows what reading presets on its own.
        QVERIFY(writeFile(dir.file("TOLQ.INI"), "[MODE]\r\n"));
        Reader reader;
        reader.session.StoppedAtRecord = 77;
        reader.session.TotalDeleted = 3;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::Continue);
        // StoppedAtRecord is reset by every read, unlike the counters.
        QCOMPARE(reader.session.StoppedAtRecord, 0); // preset
        QCOMPARE(reader.session.TotalDeleted, 3); // counters are not preset
        QVERIFY(!reader.settings.ignoreExtension); // a box without its line is clear, ticked at start or not
        QCOMPARE(reader.settings.filter, QStringLiteral("*")); // an empty filter becomes "*"
        // With no SCANBAR TOP line, the reader supplies -5000.
        QCOMPARE(reader.session.PreScanTop, -5000);
        // With no WAV DIRECTORY line, the program directory followed by "/" is used.
        QCOMPARE(reader.session.WavDirectory, dir.path() + "/");
        QCOMPARE(reader.session.SearchCompleted, QStringLiteral("NO"));
        // With no LIST NAME line, no list is asked for.
        QVERIFY(reader.loaded.isEmpty());
    }

    void soundListStopsAtAThousand()
    {
        TemporaryProgramDirectory dir;
        const QString sounds = dir.file("sounds");
        QVERIFY(QDir().mkpath(sounds));
        // 1001 wav files with zero-padded names, one more than the cap, plus a file that is not a
        // wav.
        for (int i = 0; i < 1001; ++i)
            QVERIFY(writeFile(sounds + QStringLiteral("/s%1.wav").arg(i, 4, 10, QLatin1Char('0')), "RIFF"));
        QVERIFY(writeFile(sounds + "/notes.txt", "x"));
        const QStringList found = SettingsFile::listSoundFiles(sounds + "/");
        // The list stops at 1000 entries, and the .txt file is not among them.
        QCOMPARE(found.size(), 1000);
        QCOMPARE(found.first(), sounds + "/s0000.wav");
        // Each entry is a full path to an existing file.
        QVERIFY(QFile::exists(found.last()));
    }

    void soundDirectoryWithoutSlashIsAPrefix()
    {
        TemporaryProgramDirectory dir;
        QVERIFY(writeFile(dir.file("boom.wav"), "RIFF"));
        QVERIFY(writeFile(dir.file("bang.wav"), "RIFF"));
        // The argument is a path prefix: "bo" matches boom.wav but not bang.wav.
        QCOMPARE(SettingsFile::listSoundFiles(dir.file("bo")), QStringList { dir.file("boom.wav") });
        // A directory that does not exist gives an empty list rather than an error.
        QVERIFY(SettingsFile::listSoundFiles(dir.file("missing/")).isEmpty());
    }

    void unreadableFileEndsTheProgram()
    {
        TemporaryProgramDirectory dir;
        // A directory in the file's place makes the read fail.
        QVERIFY(QDir().mkpath(dir.file("TOLQ.INI"))); // a directory cannot be read as the file
        Reader reader;
        QCOMPARE(reader.read(dir.path()), ProgramOutcome::EndProgram);
        // The error text joins a heading and its cause with two carriage returns.
        QCOMPARE(reader.prompter.texts(), QStringList { "Unable to read INI file\r\rThe path is not a file." });
        QCOMPARE(reader.prompter.messages().first().title, QStringLiteral("Tolq"));
    }

    // Told with the cause, as a file that cannot be read is.
    void unwritableFileEndsTheProgramAndLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<int>("error");
        // Each row gives the errno whose strerror text the message should carry.
        QTest::newRow("a directory in its place") << false << EISDIR;
        QTest::newRow("a full disk") << true << ENOSPC;
    }
    void unwritableFileEndsTheProgramAndLeavesNothingBehind()
    {
        QFETCH(bool, fullDisk);
        QFETCH(int, error);
        TemporaryProgramDirectory plain;
        SmallTmpfs disk(32);
        // The full-disk case needs a small tmpfs mount and is skipped where one cannot be mounted.
        if (fullDisk && !disk.mounted())
            QSKIP(qPrintable(disk.skipReason()));
        const QString dir = fullDisk ? disk.path() : plain.path();
        const QString path = dir + "/TOLQ.INI";
        // A full disk makes the write fail for lack of space, while a directory at the path makes
        // it fail because the path is a directory.
        if (fullDisk)
            disk.fill();
        else
            QVERIFY(QDir().mkpath(path));
        ScriptedPrompter prompter;
        SettingsFile file(dir, prompter);
        MainSettings settings;
        Session session;
        // Default settings are enough, since the write fails before their content matters.
        QCOMPARE(file.write(settings, session), ProgramOutcome::EndProgram);
        QCOMPARE(prompter.texts(),
            QStringList { "Unable to create INI file\r\r" + path + " cannot be written: "
                + QString::fromLocal8Bit(std::strerror(error)) });
        // Neither a partial TOLQ.INI nor a temporary file remains; on the full disk only the
        // filler file is left.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), fullDisk ? QStringList { ".filler" } : QStringList {});
    }

    void failedWriteKeepsTheOldFile()
    {
        TemporaryProgramDirectory dir;
        QVERIFY(writeFile(dir.file("TOLQ.INI"), "OLD\r\n"));
        // Makes the directory read-only, so no file can be created in it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        ScriptedPrompter prompter;
        SettingsFile file(dir.path(), prompter);
        MainSettings settings;
        Session session;
        const ProgramOutcome outcome = file.write(settings, session);
        // Permissions are restored before any check, so the temporary directory can still be
        // removed if a check fails.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root, for example, can write to the directory anyway, so the test cannot show the
        // failure there.
        if (outcome == ProgramOutcome::Continue)
            QSKIP("running with rights that ignore directory permissions");
        // The failed write leaves the old content untouched.
        QCOMPARE(readFile(dir.file("TOLQ.INI")), QByteArray("OLD\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "TOLQ.INI" });
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
