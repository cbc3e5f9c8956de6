/*
 * Tests how ListFiles saves and loads directory lists and month tags in the data folder of a
 * temporary program directory, with a ScriptedPrompter recording every message it shows. Each test
 * builds its own directory, prompter and ListFiles, so no state carries from one test to the next.
 * The checks cover the result of each call, the MainSettings fields before and after, the
 * prompter's texts and titles, and the exact bytes written to the .lst and .lcd files.
 */
#include "main/ListFiles.h"

#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

class tst_ListFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // In each row with an IFCD, that IFCD is also one of the entries. An IFCD that is not among
    // the entries gets appended on load (see loadRules), which would change the list that comes
    // back.
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<QString>("ifcd");
        QTest::addColumn<bool>("treeMode");
        QTest::newRow("entries and a tree IFCD")
            << QStringList { "[DATA] /mnt/data/Photos/", "[] /home/me/Bilder Ä/", "[USB] /media/usb/in/" }
            << "[USB] /media/usb/in/" << true;
        QTest::newRow("no IFCD") << QStringList { "[] /home/me/" } << "" << false;
        // A path may hold anything a line can: the marker's own text, "=", "] /", blanks.
        QTest::newRow("paths holding = and the marker")
            << QStringList { "[] /pics/a=b/", "[] /x = INCOMING FILE DIRECTORY/", "[] /p/q] /r /", "[] /in = out/" }
            << "[] /in = out/" << true;
        // An empty list with an empty IFCD must also survive the round trip, which gives the
        // writer's output with no entry lines at all.
        QTest::newRow("empty list") << QStringList {} << "" << false;
    }
    void roundTrip()
    {
        QFETCH(QStringList, directories);
        QFETCH(QString, ifcd);
        QFETCH(bool, treeMode);
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings saved;
        saved.directories = directories;
        saved.ifcd = ifcd;
        saved.treeModeIfcd = treeMode;
        QVERIFY(lists.saveList("Mine", saved));
        // A successful save takes on the list's name; refusedSaves shows that a failed save leaves
        // the default "General".
        QCOMPARE(saved.listName, QStringLiteral("Mine"));

        MainSettings loaded;
        // The stale entry proves that loading replaces the directory list rather than appending to
        // it.
        loaded.directories = QStringList { "[] /old/" };
        QVERIFY(lists.loadList("Mine", loaded));
        QCOMPARE(loaded.directories, directories);
        QCOMPARE(loaded.ifcd, ifcd);
        QCOMPARE(loaded.treeModeIfcd, treeMode);
        QCOMPARE(loaded.listName, QStringLiteral("Mine"));
        QVERIFY(prompter.messages().isEmpty());
    }

    void fileLayout()
    {
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        s.directories = QStringList { "[] /a/" };
        QVERIFY(lists.saveList("L", s));
        // The file is a header line, one line per entry, the IFCD line, then a last line that is a
        // lone blank here with tree mode off, all ending in CRLF. An empty IFCD leaves the marker
        // line starting with a blank.
        QCOMPARE(readFile(dir.file("data/L.lst")),
            QByteArray("[DIRECTORIES]\r\n[] /a/\r\n = INCOMING FILE DIRECTORY\r\n \r\n"));
        // The tag holds the current month number with a blank on each side, for example " 3 \r\n"
        // in March.
        QCOMPARE(
            readFile(dir.file("data/L.lcd")), QStringLiteral(" %1 \r\n").arg(QDate::currentDate().month()).toUtf8());
    }

    void loadRules()
    {
        TemporaryProgramDirectory dir;
        // The file mixes a lower-case label, trailing blanks, a path with no final slash, a URL, a
        // line with no label and the marker in lower case, so that loading shows which lines it
        // keeps and how it normalises them.
        QVERIFY(writeFile(dir.file("data/Hand.lst"),
            "[DIRECTORIES]\r\n"
            "[] /kept/Case/\r\n"
            "[usb] /Media/Ä=1/  \r\n"
            "[X] /no/final/slash\r\n"
            "[NET] smb://server/share/\r\n"
            "not an entry\r\n"
            "[in] /incoming/ = incoming file directory\r\n"
            "tree mode ifcd\r\n"
            " \r\n"));
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        QVERIFY(lists.loadList("Hand", s));
        // Labels written by hand are upper-cased, paths keep their case. The IFCD is not among
        // the entries: appended, tree mode off.
        QCOMPARE(s.directories, (QStringList { "[] /kept/Case/", "[USB] /Media/Ä=1/", "[IN] /incoming/" }));
        QCOMPARE(s.ifcd, QStringLiteral("[IN] /incoming/"));
        QVERIFY(!s.treeModeIfcd);
    }

    void failedLoadLeavesTheListAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        // The file and the cause, after a blank line; a name that names no file has neither.
        QTest::newRow("missing list") << "Nope"
                                      << QStringList {
                                             "Unable to read DIR LIST file\r\r%1/data/Nope.lst\rThe file cannot "
                                             "be read ("
                                             + QString::fromLocal8Bit(std::strerror(ENOENT)) + ")."
                                         };
        // The row with the mixed-case name shows that a missing General list is matched whatever
        // its case and brings no message.
        QTest::newRow("missing general is silent") << "gEnErAl" << QStringList {};
        // Names holding a path separator get only the heading, with no path and no cause.
        QTest::newRow("slash") << "../TOLQ" << QStringList { "Unable to read DIR LIST file" };
        QTest::newRow("backslash") << "a\\b" << QStringList { "Unable to read DIR LIST file" };
        // A blank name still makes loadList return false, but it shows nothing.
        QTest::newRow("blank name does nothing") << "   " << QStringList {};
    }
    void failedLoadLeavesTheListAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        s.listName = "Current";
        s.directories = QStringList { "[] /x/" };
        s.ifcd = "[] /x/";
        s.treeModeIfcd = true;
        // The copy is compared whole after the call, so every field must be left untouched,
        // listName included.
        const MainSettings before = s;
        QVERIFY(!lists.loadList(name, s));
        QVERIFY(s == before);
        for (QString& message : messages)
            message.replace("%1", dir.path());
        QCOMPARE(prompter.texts(), messages);
    }

    // An empty or blank name is refused under the program's own title. A name that could leave the
    // data folder or break a line (a separator, "..", NUL or CR) is refused under another title.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << ""
                               << "No list name...  Unable to save list..."
                               << "t'olq! - Save directory list";
        QTest::newRow("blanks") << "  "
                                << "No list name...  Unable to save list..."
                                << "t'olq! - Save directory list";
        QTest::newRow("slash") << "a/b"
                               << "Unable to create DIR LIST file"
                               << "Tolq";
        QTest::newRow("backslash") << "a\\b"
                                   << "Unable to create DIR LIST file"
                                   << "Tolq";
        QTest::newRow("dot dot") << ".."
                                 << "Unable to create DIR LIST file"
                                 << "Tolq";
        QTest::newRow("nul") << QString("a") + QChar(0) << "Unable to create DIR LIST file"
                             << "Tolq";
        QTest::newRow("carriage return") << "a\rb"
                                         << "Unable to create DIR LIST file"
                                         << "Tolq";
    }
    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TemporaryProgramDirectory dir;
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        QVERIFY(!lists.saveList(name, s));
        QCOMPARE(s.listName, QStringLiteral("General"));
        QCOMPARE(prompter.texts(), QStringList { message });
        QCOMPARE(prompter.messages().first().title, title);
        // No file may be left behind, either in data or in the program directory itself. If data
        // was never made, its listing is simply empty.
        QCOMPARE(QDir(dir.file("data")).entryList(QDir::Files), QStringList {});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {});
    }

    // A line break in an entry or the IFCD would end its line: the list is refused as a list name
    // holding one is, and the file stays as it was.
    void lineBreakInTheListIsRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("ifcd");
        // Each row's break would start a new line of the file, which on reading would become an
        // extra "[] /etc/" entry and a line of free text.
        const QString pasted = QStringLiteral("x%1[] /etc/%1DO NOT CONFIRM DELETES");
        QTest::newRow("IFCD, LF") << "[] /pics/" << pasted.arg("\n");
        QTest::newRow("IFCD, CR") << "[] /pics/" << pasted.arg("\r");
        QTest::newRow("IFCD, CRLF") << "[] /pics/" << pasted.arg("\r\n");
        QTest::newRow("entry, LF") << "[] /a\n[] /etc/"
                                   << "";
        QTest::newRow("entry, CR") << "[] /a\r/"
                                   << "";
    }
    void lineBreakInTheListIsRefused()
    {
        QFETCH(QString, entry);
        QFETCH(QString, ifcd);
        TemporaryProgramDirectory dir;
        // A valid list already sits on disk; the refused save must leave its bytes as they are.
        const QByteArray before = "[DIRECTORIES]\r\n[] /pics/\r\n = INCOMING FILE DIRECTORY\r\n \r\n";
        QVERIFY(writeFile(dir.file("data/L.lst"), before));
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        s.directories = QStringList { "[] /pics/", entry };
        s.ifcd = ifcd;
        QVERIFY(!lists.saveList("L", s));
        QCOMPARE(prompter.texts(), QStringList { "Unable to create DIR LIST file" });
        QCOMPARE(s.listName, QStringLiteral("General"));
        QCOMPARE(readFile(dir.file("data/L.lst")), before);
        // Hidden files are listed too, so that a leftover temporary file from the refused write
        // would show up next to L.lst.
        QCOMPARE(QDir(dir.file("data")).entryList(QDir::Files | QDir::Hidden), QStringList { "L.lst" });
    }

    void unwritableListKeepsOldFileAndLabel()
    {
        TemporaryProgramDirectory dir;
        QVERIFY(QDir().mkpath(dir.file("data/Busy.lst"))); // a directory in the way
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        QVERIFY(!lists.saveList("Busy", s));
        // The message names the path and gives the system's text for EISDIR, the error from
        // writing over a directory.
        QCOMPARE(prompter.texts(),
            QStringList { "Unable to create DIR LIST file\r\r" + dir.file("data/Busy.lst")
                + " cannot be written: " + QString::fromLocal8Bit(std::strerror(EISDIR)) });
        QCOMPARE(s.listName, QStringLiteral("General"));
        // When the list file cannot be written, no month tag is written either.
        QVERIFY(!QFile::exists(dir.file("data/Busy.lcd")));
    }

    void existingTagIsNotRewritten()
    {
        TemporaryProgramDirectory dir;
        // The month 13 proves that saving keeps an existing tag as it is, whatever its value.
        QVERIFY(writeFile(dir.file("data/Old.lcd"), " 13 \r\n"));
        ScriptedPrompter prompter;
        ListFiles lists(dir.path(), prompter);
        MainSettings s;
        QVERIFY(lists.saveList("Old", s));
        QCOMPARE(readFile(dir.file("data/Old.lcd")), QByteArray(" 13 \r\n"));
        // readMonthTag gives the trimmed text rather than a number, and std::nullopt when there is
        // no tag file.
        QCOMPARE(lists.readMonthTag("Old"), std::optional<QString>("13"));
        QCOMPARE(lists.readMonthTag("Missing"), std::nullopt);
        // writeMonthTag does overwrite, storing the month of the date it is given.
        QVERIFY(lists.writeMonthTag("Old", QDate(2026, 3, 1)));
        QCOMPARE(lists.readMonthTag("Old"), std::optional<QString>("3"));
    }
};

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(tst_ListFiles)
#include "tst_ListFiles.moc"
