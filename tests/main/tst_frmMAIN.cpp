/*
 * Qt Test cases that drive the main window frmMAIN through its named child controls, a scripted
 * prompter and a temporary program directory. Each test builds a Window, which writes TOLQ.INI
 * before constructing frmMAIN. It then sets controls, sends focus-out events or calls
 * Form_Activate, and checks settings(), session(), the files on disk and the prompter's recorded
 * texts. Form_Activate reads the settings file and writes it again, so most file checks follow a
 * call to it. A table of control states is written out, compared byte for byte with stored
 * samples, and read back into a fresh window to confirm that the same controls return.
 */
#include "main/DirectoryAdder.h"
#include "main/ListFiles.h"
#include "main/frmMAIN.h"
#include "main/frmMAINStages.h"

#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// A main window over a program directory that already has a settings file, so no first run.
struct Window
{
    // Declared before main, so it is destroyed after the window that was built on its path.
    TemporaryProgramDirectory dir;
    ScriptedPrompter prompter;
    // Declared last, so it is destroyed first, before the prompter and directory it was given.
    std::unique_ptr<frmMAIN> main;
    // The default content is a lone section header; controlsAndStartValues shows this leaves every
    // setting at its start value.
    explicit Window(const QByteArray& settingsFile = "[MODE]\r\n", const QString& commandLine = {})
    {
        // Written before frmMAIN is built, so the constructor already finds a settings file.
        writeFile(dir.file("TOLQ.INI"), settingsFile);
        main = std::make_unique<frmMAIN>(prompter, dir.path(), commandLine);
    }
    // Looks up a child by object name; Qt's findChild returns null when no child of type T has
    // that name.
    template <typename T> T* control(const QString& name) { return main->findChild<T*>(name); }
};

// The program's stage windows, but a pre-scan that only counts its showings.
struct CountingStages : frmMAINStages
{
    // Number of times Go reached the pre-scan stage.
    int preScans = 0;
    QWidget* createPreScan(frmMAIN&) override
    {
        ++preScans;
        // No window is returned, so the count is the only trace of the pre-scan.
        return nullptr;
    }
    // No review follows: there is no catalogue to review.
    QWidget* createReview(frmMAIN&, bool) override { return nullptr; }
};

// What the user set on the main window, and the session values beside it, for one settings file
// of tests/main/data/settings.
struct ControlState
{
    // Row name of the data-driven test, and the base name of its sample file under data/settings.
    const char* sample;
    // Object name of the radio button to check.
    const char* mode = "optNAME";
    // Object names of the boxes to tick; setControls clears every box not named here.
    QStringList ticked { "chkIGNORE" };
    QString listName = QStringLiteral("General");
    QString tolerance = QStringLiteral("5");
    QString filter = QStringLiteral("*");
    QString thumbnail = QStringLiteral(".THN");
    // Runs last in setControls, after the session has its design values, so it can override any of
    // them.
    std::function<void(Session&)> session = {};
};

// Every check box on the window: the named option boxes followed by one box per entry of
// FileTypes.
QStringList allBoxes()
{
    QStringList boxes { "chkSAVELIST", "chkSINGLETABLE", "chkIGNORE", "chkSOFTMATCH", "chkEXCLUSIVE", "chkSNAPSHOT",
        "chkRECYCLE", "chkCONFIRM", "chkAUTONEXT", "chkNOT", "chkJPEG", "chkPREMATCH", "chkGATHER", "chkNOSOUND",
        "chkTREEMODEIFCD" };
    for (const FileType& type : FileTypes)
        boxes << QString::fromLatin1(type.control);
    return boxes;
}

// Every other type box from the first, or from the second.
QStringList everyOtherType(int first)
{
    QStringList boxes;
    for (int i = first; i < FileTypeCount; i += 2)
        boxes << QString::fromLatin1(FileTypes[std::size_t(i)].control);
    return boxes;
}

// Entries are positional: sample, mode, ticked, list name, tolerance, filter, thumbnail, session
// hook. Left-out fields keep their defaults, so "every-box" still uses "General", "5", "*" and
// ".THN".
QList<ControlState> controlStates()
{
    // Non-ASCII letters, separators, brackets, quotes and a backslash in one filter, to check they
    // are written and read back unchanged.
    const QString odd = QStringLiteral("DÖG*,ÇAT*=[x];\"'\\");
    return {
        { "start-values", "optNAME", { "chkIGNORE" }, "General", "5", "", "" },
        { "first-run", "optNAME", { "chkIGNORE" }, "General", "5", "*", ".THN" },
        { "every-box", "optQUADRGB", allBoxes() },
        { "no-box", "optSIZE", {} },
        { "name-and-size", "optNAMESIZE", { "chkRECYCLE", "chkCONFIRM", "chkAUTONEXT", "chkJPG" } },
        { "numbered", "optNUMBERED", everyOtherType(0) },
        { "checksum-soft", "optCHECKSUM",
            QStringList { "chkSOFTMATCH", "chkEXCLUSIVE", "chkSINGLETABLE" } + everyOtherType(1) },
        { "average-rgb", "optAVERAGERGB", { "chkNOT", "chkJPEG", "chkNOSOUND", "chkGIF", "chkPNG" }, "Pics", "0",
            "DOG*,CAT*,BIRD*" },
        { "pattern", "optPATTERN", { "chkPREMATCH", "chkSNAPSHOT", "chkSAVELIST", "chkIGNORE", "chkTIF" }, "Pics",
            "99" },
        { "odd-texts", "optNAME", { "chkIGNORE", "chkBMP" }, QStringLiteral("Ferien Ärger & Co. = #1"), "7.5", odd,
            QStringLiteral(".ä="),
            [](Session& v) {
                // Values that hold an equals sign, quotes and spaces, which sit after the key's
                // own equals sign in the file.
                v.AltViewer = QStringLiteral("/usr/bin/viewer --opt=a=b \"x y\"");
                v.SearchCompleted = QStringLiteral("YES");
                v.ReactivateDrives = QStringLiteral("/media/usb stick|/mnt/cd");
                v.LastDirUsed = QStringLiteral("/home/ünï/Bilder [2024]/");
                v.WavDirectory = QStringLiteral("/home/x/sounds");
            } },
        { "empty-texts", "optSIZE", { "chkICO" }, "", "", "", "",
            [](Session& v) {
                v.SearchCompleted.clear();
                v.LastDirUsed.clear();
                v.WavDirectory.clear();
            } },
        { "counters", "optNAME", { "chkIGNORE" }, "General", "5", "*", ".THN",
            [](Session& v) {
                // The largest 32-bit int, next to a byte total far beyond that range, so both
                // counters must round-trip without overflow.
                v.TotalDeleted = 2147483647;
                v.TotalSectorBytes = 1.5e15;
                v.RecoveredSectorBytes = 4096;
                v.CompactedMonth = 12;
                v.StoppedAtRecord = 4711;
                // A negative window position.
                v.PreScanTop = -30;
                v.PreScanLeft = 1200;
            } },
        { "fractional-bytes", "optNAME", { "chkIGNORE" }, "General", "5", "*", ".THN",
            [](Session& v) {
                v.TotalDeleted = 3;
                v.TotalSectorBytes = 999999999999999;
                v.RecoveredSectorBytes = 1;
                v.StoppedAtRecord = -2;
            } },
        { "session-flags", "optCHECKSUM", { "chkIGNORE" }, "General", "5", "*", ".THN",
            [](Session& v) {
                v.DisableFilePolling = true;
                v.ShowEndStats = false;
                v.ThreeMonthPurge = false;
                v.IdentifyByLocation = true;
                v.NoWarnings = true;
            } },
        { "line-breaks", "optNAME", { "chkIGNORE" }, "General", "5", "*", ".THN",
            [](Session& v) {
                // Each value embeds a line break, and the text after one is shaped like a settings
                // line, so the byte-exact sample pins down what the writer does with it.
                v.AltViewer = QStringLiteral("/x\nDO NOT CONFIRM DELETES");
                v.LastDirUsed = QStringLiteral("/a\r/b");
            } },
        { "lower-case-general", "optCHECKSUM", { "chkSAVELIST", "chkJPG" }, "general" },
        { "full-pattern", "optPATTERN",
            QStringList { "chkSAVELIST", "chkSOFTMATCH", "chkSNAPSHOT", "chkRECYCLE", "chkAUTONEXT", "chkNOT",
                "chkPREMATCH", "chkNOSOUND" }
                + everyOtherType(0),
            QStringLiteral("Urlaub 2024"), "12", "IMG*,DSC*", ".XMP",
            [](Session& v) {
                v.AltViewer = QStringLiteral("/usr/bin/gimp");
                v.SearchCompleted = QStringLiteral("NO");
                v.ReactivateDrives = QStringLiteral("/media/cam");
                v.TotalDeleted = 17;
                v.TotalSectorBytes = 123456789;
                v.StoppedAtRecord = 88;
                v.PreScanTop = 300;
                v.PreScanLeft = 450;
                v.ShowEndStats = false;
                v.NoWarnings = true;
            } },
        { "full-rgb", "optAVERAGERGB",
            QStringList { "chkSINGLETABLE", "chkIGNORE", "chkEXCLUSIVE", "chkCONFIRM", "chkJPEG", "chkGATHER" }
                + everyOtherType(1),
            QStringLiteral("Scans"), "3", "*", "",
            [](Session& v) {
                v.CompactedMonth = 6;
                v.DisableFilePolling = true;
                v.ThreeMonthPurge = false;
                v.IdentifyByLocation = true;
                v.RecoveredSectorBytes = 512;
            } },
    };
}

// The window as the user left it, and the session values as other windows left them.
void setControls(frmMAIN& main, const ControlState& state)
{
    // Set before showSettings, which pushes the held settings, including this name, to the
    // controls.
    main.settings().listName = state.listName; // the label follows the list loaded or saved
    main.showSettings();
    main.findChild<QRadioButton*>(state.mode)->setChecked(true); // before the boxes: it clears SOFT
    // Every box is set, so a start value such as chkIGNORE is cleared unless the entry lists it.
    for (QCheckBox* box : main.findChildren<QCheckBox*>())
        box->setChecked(state.ticked.contains(box->objectName()));
    main.txtTOLERANCE->setText(state.tolerance);
    main.txtFILTER->setText(state.filter);
    main.txtTHUMBNAILEXT->setText(state.thumbnail);
    Session& session = main.session();
    // A default MainSettings, used only to give applyDesignValues its inputs, so each sample
    // starts from the same session values under a fixed path.
    MainSettings firstStart;
    settingstable::applyDesignValues(firstStart, session, QStringLiteral("/opt/tolq"));
    // Replaced with a fixed path so the written file does not depend on the design value.
    session.LastDirUsed = QStringLiteral("/home/someone/Pictures");
    if (state.session)
        state.session(session);
}

// The file again as the reader leaves the values it does not take as written: an empty filter
// reads as "*", an empty list name loads the list "General".
QByteArray asReadBack(QByteArray file)
{
    // The leading CRLF anchors each match to a whole line. For a sample with an empty filter,
    // "FILTER = " becomes "FILTER = *", which is what the window writes after reading it.
    return file.replace("\r\nFILTER = \r\n", "\r\nFILTER = *\r\n")
        .replace("\r\nLIST NAME = \r\n", "\r\nLIST NAME = General\r\n");
}

// A synthetic focus-out with the tab reason, as when the user tabs away.
// pastedLinesNeverReachTheList shows that another reason is not treated as leaving the box.
void loseFocus(QWidget* widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class tst_frmMAIN : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsAndStartValues()
    {
        Window w;
        // Must follow the order of fileTypeBoxes. For "ART", the box at index 0 is named chkART
        // and reads ".art".
        const QStringList types { "ART", "BMP", "CUT", "DIB", "GEM", "GIF", "HRZ", "IFF", "IMG", "JPG", "LBM", "MAC",
            "MSP", "PCX", "PIC", "PNG", "RAS", "RLE", "TGA", "TIF", "WMF", "WPG", "CUR", "ICO" };
        for (int i = 0; i < types.size(); ++i) {
            QCheckBox* box = w.main->fileTypeBoxes[std::size_t(i)];
            QCOMPARE(box->objectName(), "chk" + types[i]);
            QCOMPARE(box->text(), "." + types[i].toLower());
            QVERIFY(!box->isChecked());
            QVERIFY(!box->toolTip().isEmpty());
        }
        QCOMPARE(w.control<QCheckBox>("chkJPG")->toolTip(), QStringLiteral("Joint Photographics Experts Group"));
        QCOMPARE(w.control<QLabel>("lblLISTNAME")->text(), QStringLiteral("General"));
        QVERIFY(w.control<QRadioButton>("optNAME")->isChecked());
        // In Qt button text "&&" shows a single ampersand, while a single "&" marks the shortcut
        // letter, as in "&Go".
        QCOMPARE(w.control<QRadioButton>("optNAMESIZE")->text(), QStringLiteral("Name && Size"));
        QVERIFY(w.control<QCheckBox>("chkIGNORE")->isChecked());
        QCOMPARE(w.control<QLineEdit>("txtTOLERANCE")->text(), QStringLiteral("5"));
        QVERIFY(!w.control<QCheckBox>("chkTREEMODEIFCD")->isEnabled());
        QVERIFY(w.control<QCheckBox>("chkGATHER")->isEnabled());
        QCOMPARE(w.control<QPushButton>("cmdGO")->text(), QStringLiteral("&Go"));
        QCOMPARE(w.control<QPushButton>("cmdGO")->toolTip(), QStringLiteral("Let's go!"));
        QCOMPARE(w.control<QPushButton>("cmdQUIT")->text(), QStringLiteral("&Quit"));
        QCOMPARE(w.control<QPushButton>("cmdSAVE")->toolTip(), QStringLiteral("Save a directory list"));
        QCOMPARE(w.control<QLabel>("imgLEFTEYES")->toolTip(), QStringLiteral("Oowww That hurts!"));
        QCOMPARE(w.control<QListWidget>("lstDIRECTORIES")->selectionMode(), QAbstractItemView::ExtendedSelection);
        // The settings value matches the controls.
        QVERIFY(w.main->settings() == MainSettings {});
        QVERIFY(w.main->findChild<QWidget*>("frmALTVIEW"));
        // The alternate-viewer frame exists from the start but stays hidden.
        QVERIFY(!w.main->findChild<QWidget*>("frmALTVIEW")->isVisible());
    }

    // The settings file written for the controls, byte for byte, and read back to the same
    // controls. The samples were written by the program before its settings became one table;
    // TOLQ_WRITE_SETTINGS_SAMPLES=<directory> writes them anew, for a deliberate change of the file.
    void settingsFileOfTheControls_data()
    {
        // Each row carries an index; the test rebuilds the table and picks that entry.
        QTest::addColumn<int>("state");
        const QList<ControlState> states = controlStates();
        for (int i = 0; i < states.size(); ++i)
            QTest::newRow(states[i].sample) << i;
    }
    void settingsFileOfTheControls()
    {
        QFETCH(int, state);
        const ControlState wanted = controlStates().at(state);
        const QString name = QStringLiteral("%1.ini").arg(QLatin1String(wanted.sample));
        Window w;
        setControls(*w.main, wanted);
        // Writes TOLQ.INI from the controls and the session.
        QCOMPARE(w.main->WriteINI(), ProgramOutcome::Continue);
        const QByteArray written = readFile(w.dir.file("TOLQ.INI"));
        // With the variable set, the file is only written to that directory and nothing is
        // compared.
        if (const QString target = qEnvironmentVariable("TOLQ_WRITE_SETTINGS_SAMPLES"); !target.isEmpty()) {
            QVERIFY(writeFile(target + "/" + name, written));
            return;
        }
        // QFINDTESTDATA gives an empty path when no such file is found, which the next check
        // reports by name.
        const QString samplePath = QFINDTESTDATA("data/settings/" + name);
        QVERIFY2(!samplePath.isEmpty(), qPrintable(name));
        const QByteArray sample = readFile(samplePath);
        QCOMPARE(written, sample);

        // The sample itself becomes the settings file of a second window.
        Window read(sample);
        MainSettings list;
        // Activation loads the list the file names, so an empty list of that name is saved first.
        // With a blank name nothing is saved, and the window falls back to General.
        if (!wanted.listName.trimmed().isEmpty())
            QVERIFY(ListFiles(read.dir.path(), read.prompter).saveList(wanted.listName, list));
        read.main->Form_Activate();
        for (QCheckBox* box : read.main->findChildren<QCheckBox*>()) {
            // These two boxes are left out of the comparison; every other box must match the
            // ticked list exactly.
            if (box->objectName() != "chkGATHER" && box->objectName() != "chkTREEMODEIFCD")
                QVERIFY2(box->isChecked() == wanted.ticked.contains(box->objectName()), qPrintable(box->objectName()));
        }
        QVERIFY(read.control<QRadioButton>(wanted.mode)->isChecked());
        QCOMPARE(read.main->txtTOLERANCE->text(), wanted.tolerance);
        // An empty filter comes back as "*", the same rule asReadBack applies to the file.
        QCOMPARE(read.main->txtFILTER->text(), wanted.filter.isEmpty() ? QStringLiteral("*") : wanted.filter);
        QCOMPARE(read.main->txtTHUMBNAILEXT->text(), wanted.thumbnail);
        QCOMPARE(
            read.main->lblLISTNAME->text(), wanted.listName.isEmpty() ? QStringLiteral("General") : wanted.listName);
        // The activation wrote the file again from what it read.
        QCOMPARE(readFile(read.dir.file("TOLQ.INI")), asReadBack(sample));
    }

    void normalisation_data()
    {
        // A row types text into one box, optionally with pre-match ticked, and expects the text
        // shown after leaving the box and whether the search is marked changed.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("preMatch");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("changed");
        // The filter is trimmed and upper-cased, and leaving it always marks the search changed,
        // even when the value is the same.
        QTest::newRow("filter empty") << "txtFILTER"
                                      << "  " << false << "*" << true;
        QTest::newRow("filter unchanged still marks") << "txtFILTER"
                                                      << "*" << false << "*" << true;
        QTest::newRow("filter upper and trimmed") << "txtFILTER"
                                                  << " dog*,cat* " << false << "DOG*,CAT*" << true;
        // The thumbnail extension gains a leading dot and is upper-cased, so "thn" and ".thn" both
        // become ".THN". An empty value stays empty.
        QTest::newRow("thumbnail thn") << "txtTHUMBNAILEXT"
                                       << "thn" << false << ".THN" << false;
        QTest::newRow("thumbnail .thn") << "txtTHUMBNAILEXT"
                                        << ".thn" << false << ".THN" << false;
        QTest::newRow("thumbnail empty stays") << "txtTHUMBNAILEXT"
                                               << "" << false << "" << false;
        QTest::newRow("thumbnail four letters grows") << "txtTHUMBNAILEXT"
                                                      << "abcd" << false << ".ABCD" << false;
        // Tolerances 0 and 99 are kept; 100 and -1 fall back to 5. Text that is not a number is
        // left as typed. Only with pre-match ticked does the tolerance mark the search changed.
        QTest::newRow("tolerance 100") << "txtTOLERANCE"
                                       << "100" << false << "5" << false;
        QTest::newRow("tolerance -1") << "txtTOLERANCE"
                                      << "-1" << false << "5" << false;
        QTest::newRow("tolerance 99") << "txtTOLERANCE"
                                      << "99" << false << "99" << false;
        QTest::newRow("tolerance 0") << "txtTOLERANCE"
                                     << "0" << false << "0" << false;
        QTest::newRow("tolerance 7.5") << "txtTOLERANCE"
                                       << " 7.5" << false << "7.5" << false;
        QTest::newRow("tolerance abc reads 0") << "txtTOLERANCE"
                                               << "abc" << false << "abc" << false;
        QTest::newRow("tolerance with pre-match marks") << "txtTOLERANCE"
                                                        << "12" << true << "12" << true;
    }
    void normalisation()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, preMatch);
        QFETCH(QString, shown);
        QFETCH(bool, changed);
        Window w;
        w.control<QCheckBox>("chkPREMATCH")->setChecked(preMatch);
        // Cleared after the pre-match box is set, so only the focus-out can set it.
        w.main->session().ChangedSearch = false;
        auto* edit = w.control<QLineEdit>(field);
        edit->setText(typed);
        loseFocus(edit);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(w.main->session().ChangedSearch, changed);
        const MainSettings& s = w.main->settings();
        // The settings field bound to the box must hold exactly the text shown.
        QCOMPARE(field == "txtFILTER" ? s.filter : field == "txtTOLERANCE" ? s.tolerance : s.thumbnailExt, shown);
    }

    void typingIsLimited()
    {
        Window w;
        auto* edit = w.control<QLineEdit>("txtTOLERANCE");
        edit->clear();
        QTest::keyClicks(edit, "123456");
        // Typing stops at four characters.
        QCOMPARE(edit->text(), QStringLiteral("1234"));
    }

    void changeFlags_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("marks");
        // Boxes in this list mark the search changed when toggled; boxes in the next list leave it
        // unmarked.
        for (const char* name :
            { "chkART", "chkPNG", "chkICO", "chkEXCLUSIVE", "chkGATHER", "chkNOT", "chkSINGLETABLE", "chkSOFTMATCH" })
            QTest::newRow(name) << name << true;
        for (const char* name : { "chkIGNORE", "chkTREEMODEIFCD", "chkSAVELIST", "chkSNAPSHOT", "chkRECYCLE",
                 "chkCONFIRM", "chkAUTONEXT", "chkJPEG", "chkPREMATCH", "chkNOSOUND" })
            QTest::newRow(name) << name << false;
    }
    void changeFlags()
    {
        QFETCH(QString, box);
        QFETCH(bool, marks);
        Window w;
        // Cleared so the flag shows the toggle alone.
        w.main->session().ChangedSearch = false;
        auto* check = w.control<QCheckBox>(box);
        QVERIFY(check);
        // Code setting the value fires the handler as a click would.
        check->setChecked(!check->isChecked());
        QCOMPARE(w.main->session().ChangedSearch, marks);
    }

    void typeBoxBindsToTheValue()
    {
        Window w;
        w.control<QCheckBox>("chkPNG")->setChecked(true);
        // Index 15 is PNG in the order checked by controlsAndStartValues; the box writes through
        // to the value at once.
        QVERIFY(w.main->settings().fileTypes[15]);
        // Going the other way, a change to the value reaches the box only when showSettings runs.
        w.main->settings().fileTypes[0] = true;
        w.main->settings().listName = "Other";
        w.main->showSettings();
        QVERIFY(w.control<QCheckBox>("chkART")->isChecked());
        QCOMPARE(w.control<QLabel>("lblLISTNAME")->text(), QStringLiteral("Other"));
    }

    void modeChoiceClearsSoftMatching()
    {
        Window w;
        w.control<QCheckBox>("chkSOFTMATCH")->setChecked(true);
        // Cleared after soft matching is ticked, so the mode choice alone must set it.
        w.main->session().ChangedSearch = false;
        w.control<QRadioButton>("optPATTERN")->setChecked(true);
        QVERIFY(!w.control<QCheckBox>("chkSOFTMATCH")->isChecked());
        QVERIFY(!w.main->settings().softMatch);
        QCOMPARE(w.main->settings().mode, ComparisonMode::Pattern);
        QVERIFY(w.main->session().ChangedSearch);
    }

    void settingsFileReachesTheControls()
    {
        // No section headers, and USE SOFTMATCH appears both before and after CHECKSUM. Although
        // picking a mode clears soft matching on the controls, the box must end ticked.
        Window w("USE SOFTMATCH\r\nCHECKSUM\r\nUSE SOFTMATCH\r\n.GIF\r\nTHUMBNAIL = .jpx\r\nRGB TOLERANCE = 12\r\n");
        w.main->Form_Activate();
        QVERIFY(w.control<QRadioButton>("optCHECKSUM")->isChecked());
        QVERIFY(w.control<QCheckBox>("chkSOFTMATCH")->isChecked());
        QVERIFY(w.control<QCheckBox>("chkGIF")->isChecked());
        // Read as written, without the upper-casing that leaving the box applies.
        QCOMPARE(w.control<QLineEdit>("txtTHUMBNAILEXT")->text(), QStringLiteral(".jpx"));
        QCOMPARE(w.control<QLineEdit>("txtTOLERANCE")->text(), QStringLiteral("12"));
        // The file has no filter line, so the box shows "*".
        QCOMPARE(w.control<QLineEdit>("txtFILTER")->text(), QStringLiteral("*"));
        // Loading values from the file does not count as the user changing the search.
        QVERIFY(!w.main->session().ChangedSearch);
        // Activation starts Timer3; unreadableSettingsEndTheProgram shows it stays stopped when
        // reading fails.
        QVERIFY(w.main->Timer3->isActive());
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<bool>("gather");
        // The first word names the list to load; /GATHER, in any letter case, ticks the gather
        // box. Without a name the list stays General.
        QTest::newRow("name and gather") << "Holiday /GATHER"
                                         << "Holiday" << true;
        QTest::newRow("gather in lower case") << "Holiday /gather"
                                              << "Holiday" << true;
        QTest::newRow("name alone") << "Holiday"
                                    << "Holiday" << false;
        QTest::newRow("gather alone") << "/Gather"
                                      << "General" << true;
    }
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, listName);
        QFETCH(bool, gather);
        Window w("[MODE]\r\n", commandLine);
        // Only Holiday has a list file, holding one directory, so the General rows expect an empty
        // list box.
        QVERIFY(writeFile(w.dir.file("data/Holiday.lst"), "[DIRECTORIES]\r\n[] /pics/\r\n"));
        w.main->Form_Activate();
        QCOMPARE(w.control<QLabel>("lblLISTNAME")->text(), listName);
        QCOMPARE(w.control<QCheckBox>("chkGATHER")->isChecked(), gather);
        QCOMPARE(w.main->settings().gather, gather);
        // A command line always marks the search changed in these rows.
        QVERIFY(w.main->session().ChangedSearch);
        QCOMPARE(w.control<QListWidget>("lstDIRECTORIES")->count(), listName == "Holiday" ? 1 : 0);
    }

    void crashRecoveryQuestions_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("left");
        // The first answer goes to the Pre-Scan question; the Pre-Match question always gets No.
        QTest::newRow("No deletes the state file") << int(MsgAnswer::No) << false;
        QTest::newRow("Yes resumes and keeps it") << int(MsgAnswer::Yes) << true;
    }
    void crashRecoveryQuestions()
    {
        QFETCH(int, answer);
        QFETCH(bool, left);
        Window w;
        CountingStages stages;
        // Replaced so that a Yes which presses Go does not open a real pre-scan window.
        w.main->setStageWindows(stages);
        // State files left behind by an interrupted pre-scan and pre-match.
        QVERIFY(writeFile(w.dir.file("Scanning.dat"), "3\r\n"));
        QVERIFY(writeFile(w.dir.file("Matching.dat"), "3\r\n"));
        QVERIFY(writeFile(w.dir.file("data/General.mdb"), "")); // the catalogue they resume, never opened here
        w.prompter.queueAnswer(MsgAnswer(answer));
        w.prompter.queueAnswer(MsgAnswer::No);
        w.main->Form_Activate();
        QCOMPARE(stages.preScans, left ? 1 : 0); // Yes presses Go, which goes straight to the pre-scan
        QCOMPARE(w.prompter.messages().size(), 2);
        QVERIFY(w.prompter.texts().at(0).contains("Pre-Scan"));
        QVERIFY(w.prompter.texts().at(1).contains("Pre-Match"));
        QCOMPARE(QFile::exists(w.dir.file("Scanning.dat")), left);
        // Its question is always answered No, so this file is deleted in both rows.
        QVERIFY(!QFile::exists(w.dir.file("Matching.dat")));
    }

    // Text of several lines pasted into the IFCD box is never taken: Quit writes the list as it
    // was, and the next start shows it so. Leaving the box puts the IFCD back, and says why.
    void pastedLinesNeverReachTheList_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<bool>("boxLeft");
        QTest::newRow("LF, box left") << "\n" << true;
        QTest::newRow("CR, box left") << "\r" << true;
        QTest::newRow("CRLF, box left") << "\r\n" << true;
        QTest::newRow("LF, Quit at once") << "\n" << false;
    }
    void pastedLinesNeverReachTheList()
    {
        QFETCH(QString, lineBreak);
        QFETCH(bool, boxLeft);
        // A settings file naming General as the list, with a blank line and a misc section.
        Window w("[CURRENT LIST]\r\nLIST NAME = General\r\n \r\n[MISC]\r\nDISABLE END STATS MESSAGE\r\n");
        // The last directory line marks /in/ as the IFCD; the list file is expected back byte for
        // byte after Quit.
        const QByteArray list = "[DIRECTORIES]\r\n[] /pics/\r\n[] /in/\r\n[] /in/ = INCOMING FILE DIRECTORY\r\n \r\n";
        QVERIFY(writeFile(w.dir.file("data/General.lst"), list));
        w.main->Form_Activate();
        QCOMPARE(w.main->txtIFCD->text(), QStringLiteral("[] /in/"));
        // Three lines: the middle one looks like a list entry and the last like a settings line.
        const QString pasted = QStringLiteral("x%1[] /etc/%1DO NOT CONFIRM DELETES").arg(lineBreak);
        QGuiApplication::clipboard()->setText(pasted);
        w.main->txtIFCD->selectAll();
        w.main->txtIFCD->paste();
        // The box shows the pasted text, but the held IFCD does not change while the box keeps the
        // focus.
        QCOMPARE(w.main->txtIFCD->text(), pasted);
        QCOMPARE(w.main->settings().ifcd, QStringLiteral("[] /in/"));
        if (boxLeft) {
            loseFocus(w.main->txtIFCD);
            QCOMPARE(w.main->txtIFCD->text(), QStringLiteral("[] /in/"));
            // The only message is the refusal text DirectoryAdder builds for the pasted value.
            QCOMPARE(w.prompter.texts(), QStringList { DirectoryAdder::lineBreakRefusal({ pasted }) });
        } else {
            // Quit's statistics box taking the focus is not the user leaving the box.
            QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(w.main->txtIFCD, &away);
            QVERIFY(w.prompter.messages().isEmpty());
        }
        w.control<QPushButton>("cmdQUIT")->click();
        QVERIFY(w.main->hasEnded());
        // Quit wrote the list, and it is unchanged.
        QCOMPARE(readFile(w.dir.file("data/General.lst")), list);
        QVERIFY(!readFile(w.dir.file("TOLQ.INI")).contains("/etc/"));

        // A second window on the same directory reads what Quit wrote.
        frmMAIN again(w.prompter, w.dir.path());
        again.Form_Activate();
        QCOMPARE(again.settings().directories, (QStringList { "[] /pics/", "[] /in/" }));
        QCOMPARE(again.txtIFCD->text(), QStringLiteral("[] /in/"));
        // The pasted "DO NOT CONFIRM DELETES" line never became a setting.
        QVERIFY(!again.settings().noConfirm);
    }

    // Text of several lines pasted into a box of the settings is never taken: leaving the box
    // shows the value held again, and says why.
    void pastedLinesInASettingBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("what");
        QTest::newRow("filter") << QString("txtFILTER") << QString("A*\nB*") << QString("file filter");
        QTest::newRow("tolerance") << QString("txtTOLERANCE") << QString("7\r3") << QString("tolerance");
        QTest::newRow("thumbnail extension")
            << QString("txtTHUMBNAILEXT") << QString("J\nK") << QString("thumbnail file extension");
    }
    void pastedLinesInASettingBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, what);
        // Values differ from the start values, so a reset to defaults would be caught.
        Window w("[OPTIONS]\r\nFILTER = X*\r\nRGB TOLERANCE = 12\r\nTHUMBNAIL = .THN\r\n");
        w.main->Form_Activate();
        auto* edit = w.control<QLineEdit>(box);
        // The value to expect back after the paste is refused.
        const QString held = edit->text();
        QGuiApplication::clipboard()->setText(pasted);
        edit->selectAll();
        edit->paste();
        loseFocus(edit);
        QCOMPARE(edit->text(), held);
        const MainSettings& s = w.main->settings();
        // None of the three settings took the pasted text.
        QCOMPARE(QStringList({ s.filter, s.tolerance, s.thumbnailExt }), QStringList({ "X*", "12", ".THN" }));
        const QStringList told = w.prompter.texts();
        QCOMPARE(told.size(), 1);
        // The single message must name the field and mention the line break.
        QVERIFY2(told[0].contains(what) && told[0].contains("line break"), qPrintable(told[0]));
    }

    void everyActivationRewritesTheSettings()
    {
        Window w;
        w.main->Form_Activate();
        // The file is replaced with text holding no setting; the next activation still writes a
        // whole file from the held values.
        QVERIFY(writeFile(w.dir.file("TOLQ.INI"), "junk"));
        w.main->Form_Activate();
        QVERIFY(readFile(w.dir.file("TOLQ.INI")).startsWith("[CURRENT LIST]\r\nLIST NAME = General\r\n"));
    }

    void unreadableSettingsEndTheProgram()
    {
        TemporaryProgramDirectory dir;
        // A directory named TOLQ.INI: the path exists but is not a file.
        QVERIFY(QDir().mkpath(dir.file("TOLQ.INI")));
        ScriptedPrompter prompter;
        frmMAIN main(prompter, dir.path());
        QSignalSpy ends(&main, &frmMAIN::programEnds);
        QVERIFY(!main.hasEnded());
        main.Form_Activate();
        // The exact text, with two bare CRs between the heading and the reason.
        QCOMPARE(prompter.texts(), QStringList { "Unable to read INI file\r\rThe path is not a file." });
        QCOMPARE(ends.count(), 1);
        QVERIFY(main.hasEnded());
        // Activation ended before Timer3 was started.
        QVERIFY(!main.Timer3->isActive());
    }

    void unwritableSettingsEndTheProgram()
    {
        TemporaryProgramDirectory dir;
        // A plain file used as a directory, so creating the settings file below it fails with
        // ENOTDIR.
        QVERIFY(writeFile(dir.file("plain-file"), "x"));
        ScriptedPrompter prompter;
        // The failure surfaces in the constructor; no activation is needed.
        frmMAIN main(prompter, dir.file("plain-file/tolq"));
        QCOMPARE(prompter.texts(),
            QStringList { "Unable to create INI file\r\r" + dir.file("plain-file/tolq/TOLQ.INI")
                + " cannot be written: " + QString::fromLocal8Bit(std::strerror(ENOTDIR)) });
        QVERIFY(main.hasEnded());
    }

    void eyesBlink()
    {
        BlinkStepper stepper;
        QList<int> first;
        // tick yields frames until it returns an empty optional, which ends one blink.
        while (const std::optional<int> frame = stepper.tick())
            first << *frame;
        QList<int> second;
        while (const std::optional<int> frame = stepper.tick())
            second << *frame;
        QCOMPARE(first, (QList<int> { 0, 1, 2, 1, 0 }));
        // A second blink from the same stepper omits the leading 0, so it has four frames.
        QCOMPARE(second, (QList<int> { 1, 2, 1, 0 }));

        Window w;
        w.main->Timer1->start();
        for (int i = 0; i < 6; ++i)
            QMetaObject::invokeMethod(w.main->Timer1, "timeout", Qt::DirectConnection);
        QVERIFY(!w.main->Timer1->isActive());
        // The eyes end on frame 0.
        QCOMPARE(w.main->imgLEFTEYES->pixmap().toImage(), w.main->imgLEFT[0].toImage());
        // Frames 0 and 2 differ, so the comparison above can tell them apart.
        QVERIFY(w.main->imgLEFT[0].toImage() != w.main->imgLEFT[2].toImage());
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include supplies the
// meta-object code for the class declared in this file.
QTEST_MAIN(tst_frmMAIN)
#include "tst_frmMAIN.moc"
