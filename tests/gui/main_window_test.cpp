// The main window: fresh start, the open commands' resulting states, the
// option rules, a conversion from its button, the help commands and the exit.
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QGroupBox>

#include "app/messages.h"
#include "file_viewer.h"
#include "gui_test_support.h"
#include "report_window.h"
#include "hamlog/hdb_builder.h"
#include "main_window_rules.h"
#include "table_grid.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Three QSOs, each ended by CR LF.
const std::string kCsv3 =
    "\"JA1ABC\",\"24/01/05\",\"12:34J\",\"59\",\"59\",\"7\",\"SSB\",\"1001\",\"\",\"J  \",\"Taro\",\"Tokyo\",\"\",\"\",\"0\"\r\n"
    "\"JA2XYZ\",\"24/01/05\",\"12:40J\",\"59\",\"59\",\"7\",\"SSB\",\"2001\",\"\",\"J  \",\"Jiro\",\"Nagoya\",\"\",\"\",\"0\"\r\n"
    "\"W1AW\",\"24/01/05\",\"13:00J\",\"59\",\"59\",\"14\",\"CW\",\"\",\"\",\"   \",\"Hiram\",\"CT\",\"\",\"\",\"8\"\r\n";

// Three records with tag names in both lower and upper case. Opening this file counts 3, but a
// conversion writes only 2, so the tests can tell the input count from the converted count.
const std::string kAdif =
    "ADIF export\r\n<EOH>\r\n"
    "<call:6>JA1ABC <qso_date:8>20240105 <time_on:4>0334 <band:3>40m <mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <eor>\r\n"
    "<CALL:4>W1AW <QSO_DATE:8>20240105 <TIME_ON:4>0400 <BAND:3>20M <MODE:2>CW <EOR>\r\n"
    "<QSO_DATE:8>20240105 <TIME_ON:4>0500 <BAND:3>20M <MODE:2>CW <EOR>\r\n";  // no call: skipped

}  // namespace

// Each slot builds its own Program, so no window, settings file or queued answer passes from one
// test to the next, and the slots may be reordered. Within a slot the order matters: files are
// written and answers queued first, then the command is triggered, then state, labels and files on
// disk are compared.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void freshStart();
    void openCsvSetsHamlogState();
    void openDatabaseAndConvert();
    void oldCsvIsRefusedAndStaysDisabled();
    void adifAfterCsvSwitchesTheOptions();
    void zlogAllRefusesOtherNames();
    void cancelAndFailureKeepThePreviousInput();
    void optionRules();
    void year_from_the_system_date();
    void conversionFromTheButton();
    void existingDerivedOutputIsReplacedOnlyOnYes();
    void failedConversionIsShownInRed();
    void noSecondCommandWhileOneRuns();
    void displayCommands();
    void helpCommands();
    void closeBoxSavesSettingsAndTables();
    void aSettingThatCannotBeSavedIsSaid();
};

// Checks the window before any input is chosen. The three conversion buttons, their toolbar twins
// and the display commands must be off, since they need an input file, while the exit and open
// commands work at once.
void MainWindowTest::freshStart() {
    Program p;
    auto& w = p.Open();
    QCOMPARE(w.windowTitle(), U(u8" for ＴＨＷ５ :  Tarnwick   ver 5.29     coded by Kelwyn"));
    QCOMPARE(p.Label("lblInFile")->text(), U(u8"ﾒﾆｭｰより入力ﾌｧｲﾙを指定して下さい。"));
    QCOMPARE(tw::gui::Fore(p.Label("lblInFile")), tw::gui::kRed);
    for (const char* b : {"cmdH2L", "cmdeqsl", "cmdL2H"}) QVERIFY2(!p.Button(b)->isEnabled(), b);
    QVERIFY(p.Button("cmdEnd")->isEnabled());
    for (const char8_t* k : {u8"変換 H2L", u8"eQSL", u8"変換 L2H", u8"表示 i", u8"表示 o"}) QVERIFY(!p.Tool(k)->isEnabled());
    QVERIFY(p.Tool(u8"開 hdb")->isEnabled());
    QVERIFY(!p.Menu("mnuDisp")->isEnabled());
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 0 件"));
    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: 0 件"));
    // The first settings file selects "全てUTC" and "不特定".
    QCOMPARE(Selected(p, 1, 4), 2);
    // Selected takes an option group and its number of buttons and gives the zero-based index of
    // the chosen one, so 2 is the third button of Option2.
    QCOMPARE(Selected(p, 2, 3), 2);
    QCOMPARE(p.Label("lblJ2U")->text(), QStringLiteral("JST - 9  --> UTC"));
    QVERIFY(p.Check(1)->isChecked() && p.Check(2)->isChecked() && !p.Check(9)->isChecked());
    // Check16 shows unchecked and the file says "0", not the first file's empty value.
    QVERIFY(!p.Check(16)->isChecked());
    {
        // The file is read back into a separate Settings object, so the check is on what reached
        // the disk and not on the values the window holds in memory.
        tw::Settings saved;
        tw::ini_read(p.ws->SettingsFile(), saved);
        QCOMPARE(saved.Chk_16, std::string("0"));
    }
    QCOMPARE(p.Find<QLineEdit>("txtWas")->text(), QStringLiteral("WAS="));
    QVERIFY(!p.Find<QLineEdit>("txtWas")->isEnabled());  // Check9 clear
    QCOMPARE(p.Find<QLineEdit>("Text1")->isVisible(), false);
    // Size limit: 12960 x 10320 twips at the screen's DPI.
    QCOMPARE(w.maximumWidth(), qRound(12960 * w.logicalDpiX() / 1440.0));
    // 1440 twips make one inch. At 96 DPI the height limit is 10320 * 96 / 1440 = 688 pixels and
    // the width limit 12960 * 96 / 1440 = 864, and both grow with the screen's DPI.
    QCOMPARE(w.maximumHeight(), qRound(10320 * w.logicalDpiY() / 1440.0));
    // Eleven toolbar buttons with their tips.
    QCOMPARE(p.Find<QToolBar>("Toolbar1")->actions().size(), 11);
    QCOMPARE(p.Tool(u8"変換 H2L")->text(), QStringLiteral("H -> L"));
    QCOMPARE(p.Tool(u8"終了")->toolTip(), U(u8"ﾌﾟﾛｸﾞﾗﾑの終了"));
    // The band grid shows the shipped table under its headers.
    QCOMPARE(w.bandGrid()->horizontalHeaderItem(3)->text(), U(u8" メモ書き"));
    QCOMPARE(w.bandGrid()->item(0, 0)->text(), QStringLiteral("1"));
    QVERIFY(!w.bandGrid()->item(0, 1)->text().isEmpty());
    QVERIFY(p.prompts.unexpected.empty());
}

void MainWindowTest::openCsvSetsHamlogState() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    // The name as Qt's file dialog gives it: "/" on every platform.
    p.prompts.QueueFile(tw::gui::PathFromQ(QDir(tw::gui::PathToQ(p.dir.path())).filePath(QStringLiteral("log.csv"))));
    // The command asks for its file and loads it before trigger() returns. The file therefore has
    // to be queued beforehand, and the results can be compared directly afterwards.
    p.Menu("mnuOpen_csv")->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"Hamlog v5.00以降のﾌｧｲﾙ *.csv を開く"));
    QCOMPARE(p.prompts.dialogs.back().filter, U(u8"THW5 の csv　形式ﾌｧｲﾙ(*.csv);loglist.txt|*.csv;loglist.txt"));
    // This is a reference to the live state and not a copy, so a later comparison sees whatever
    // the window has changed by then.
    const auto& st = p.ws->state;
    QCOMPARE(QString::fromStdString(st.InType), QStringLiteral("csv"));
    QCOMPARE(st.InCount, 3);
    QCOMPARE(QString::fromStdString(st.TimeMode), QStringLiteral("ALL_U"));
    QVERIFY(p.Button("cmdH2L")->isEnabled() && p.Button("cmdeqsl")->isEnabled() && !p.Button("cmdL2H")->isEnabled());
    QVERIFY(p.Tool(u8"変換 H2L")->isEnabled() && !p.Tool(u8"変換 L2H")->isEnabled());
    QVERIFY(p.Menu("mnuDisp")->isEnabled() && p.Tool(u8"表示 i")->isEnabled());
    QVERIFY(!p.Tool(u8"表示 o")->isEnabled());  // no output yet
    QCOMPARE(Selected(p, 1, 4), 2);
    // Enabled gives one digit for each button of the group, with index 0 on the left. "0010" means
    // that only index 2, the conversion of all times to UTC, can be chosen for this input.
    QCOMPARE(Enabled(p, 1, 4), QStringLiteral("0010"));
    QCOMPARE(p.Label("lblJ2U")->text(), QStringLiteral("JST - 9  --> UTC"));
    QCOMPARE(p.Label("lblJ2U_")->text(), U(u8"全てを UTC に変換"));
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 3 件"));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kGreen);
    QVERIFY(p.Label("lblConv")->text().startsWith(U(u8"Hamlog v5.00以降で作成した 新ＣＳＶ 形式ﾌｧｲﾙから")));
    QCOMPARE(tw::gui::Fore(p.Label("lblInFile")), tw::gui::kBlue);
    // The output name is the input name with its extension replaced, log.csv giving log.adi. The
    // label must show the platform's own separator even though the dialog returned the path with
    // "/".
    QVERIFY(p.Label("lblOutFile")->text().endsWith(QDir::separator() + QStringLiteral("log.adi")));
    QVERIFY(p.Check(3)->isEnabled() && p.Check(8)->isEnabled());
    QCOMPARE(p.Label("lblMsg")->text(), QString());
    Q_UNUSED(w);
}

// Follows a binary database from the open to the finished output, through the toolbar for the open
// and the eQSL button for the conversion. The records are built in memory, so the expected count
// of 2 comes from the vector's size.
void MainWindowTest::openDatabaseAndConvert() {
    Program p;
    p.Open();
    std::vector<twtest::HdbRecord> recs(2);
    twtest::SetCallLeftAligned(recs[0], "JA1ABC");
    recs[0].freq = "7";
    recs[0].mode = "SSB";
    recs[0].his = recs[0].my = "59";
    twtest::SetCallLeftAligned(recs[1], "W1AW");
    recs[1].freq = "14";
    recs[1].mode = "CW";
    recs[1].his = recs[1].my = "599";
    twtest::WriteBytes(p.File("Hamlog.hdb"), twtest::BuildHdb(recs));
    p.prompts.QueueFile(p.File("Hamlog.hdb"));
    p.Tool(u8"開 hdb")->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"THW5 の Hamlog.hdb 形式ファイル *.hdb を開く"));
    QCOMPARE(p.prompts.dialogs.back().filter, U(u8"THW5 Hamlog.hdb ﾌｧｲﾙ(*.hdb)|*.hdb"));
    QCOMPARE(QString::fromStdString(p.ws->state.InType), QStringLiteral("hdb"));
    QCOMPARE(p.ws->state.InCount, 2);
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 2 件"));
    QVERIFY(p.Label("lblConv")->text().startsWith(U(u8"THW5 の Hamlog.hdb 形式ﾌｧｲﾙから\n")));
    QVERIFY(p.Button("cmdH2L")->isEnabled() && !p.Button("cmdL2H")->isEnabled());
    QCOMPARE(Enabled(p, 1, 4), QStringLiteral("0010"));
    p.Button("cmdeqsl")->click();
    // A failed conversion puts its reason in lblConv, so that text is printed when the file is
    // missing. The output takes the base name of the input, Hamlog.hdb giving Hamlog.adi.
    QVERIFY2(fs::exists(p.File("Hamlog.adi")), qPrintable(p.Label("lblConv")->text()));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: 2 件"));
}

// The record differs from those in kCsv3 in two ways: its date is 240105 without slashes, and it
// has 14 fields instead of 15. The open must recognise the old layout, say so in red and leave all
// three conversions off.
void MainWindowTest::oldCsvIsRefusedAndStaysDisabled() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("old.csv"),
                       "\"JA1ABC\",\"240105\",\"12:34J\",\"59\",\"59\",\"7\",\"SSB\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    p.prompts.QueueFile(p.File("old.csv"));
    p.Tool(u8"新 csv")->trigger();
    QCOMPARE(p.ws->state.InCheck, 2);
    QCOMPARE(p.Label("lblConv")->text(), U(u8"ﾌｧｲﾙ形式が [ 旧 ] なので不適切です。"));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    QVERIFY(!p.Button("cmdH2L")->isEnabled() && !p.Button("cmdeqsl")->isEnabled() && !p.Button("cmdL2H")->isEnabled());
    QVERIFY(!p.Tool(u8"変換 H2L")->isEnabled() && !p.Tool(u8"eQSL")->isEnabled());
    // A refused file shows no count at all. That differs from a fresh start, where the label reads
    // 0.
    QCOMPARE(p.Label("lblIn_")->text(), QString());
}

// The CSV is opened first so that the ADIF open has something to undo: H2L and eQSL are on, the
// time option stands at UTC, and Check11 is available through Check9. The second open must reverse
// all of this without a restart.
void MainWindowTest::adifAfterCsvSwitchesTheOptions() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    twtest::WriteBytes(p.File("log2.adi"), kAdif);
    p.Check(9)->click();  // WAS frame on
    QVERIFY(p.Check(11)->isEnabled());
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    p.prompts.QueueFile(p.File("log2.adi"));
    p.Menu("mnuOpen_adi")->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"Logger32 のADIF形式ﾌｧｲﾙ *.adi を開く"));
    const auto& st = p.ws->state;
    QCOMPARE(QString::fromStdString(st.InType), QStringLiteral("adi"));
    // CsvKind still holds the value set by the earlier CSV open. Opening an ADIF file changes
    // InType but does not reset this field.
    QCOMPARE(QString::fromStdString(st.CsvKind), QStringLiteral("csv_new"));
    QCOMPARE(st.InCount, 3);  // records, the one without a call included
    QVERIFY(!p.Button("cmdH2L")->isEnabled() && !p.Button("cmdeqsl")->isEnabled() && p.Button("cmdL2H")->isEnabled());
    QVERIFY(p.Tool(u8"変換 L2H")->isEnabled() && !p.Tool(u8"eQSL")->isEnabled());
    QCOMPARE(Selected(p, 1, 4), 0);
    // The digits are the reverse of the CSV case. Index 2, the conversion to UTC, is off because
    // it has no use for this input, and the other three buttons can be chosen.
    QCOMPARE(Enabled(p, 1, 4), QStringLiteral("1101"));
    QCOMPARE(Selected(p, 2, 3), 0);
    QVERIFY(!p.Option(2, 2)->isEnabled());
    QVERIFY(!p.Check(11)->isEnabled());
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8}) QVERIFY(!p.Check(n)->isEnabled());
    QCOMPARE(QString::fromStdString(st.TimeMode), QStringLiteral("None"));
    QCOMPARE(p.Label("lblJ2U_")->text(), U(u8"時刻の変換はしません"));
    QCOMPARE(p.Label("lblConv")->text(),
             U(u8"Logger32の ADIF形式のファイルから\nHamlog にて読み込み可能なcsv形式に変換します。 "));
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 3 件"));
    // This click changes the mode, both time labels and the colours together. The chosen button
    // turns blue and the one that was chosen before goes back to black.
    p.Option(1, 1)->click();
    QCOMPARE(QString::fromStdString(st.TimeMode), QStringLiteral("ALL_J_adi"));
    QCOMPARE(p.Label("lblJ2U")->text(), QStringLiteral("UTC + 9 --> JST"));
    QCOMPARE(p.Label("lblJ2U_")->text(), U(u8"全てを JST に変換"));
    QCOMPARE(tw::gui::Fore(p.Option(1, 1)), tw::gui::kBlue);
    QCOMPARE(tw::gui::Fore(p.Option(1, 0)), tw::gui::kBlack);
    // Clearing and checking Check9 again keeps Check11 off for an ADIF input.
    p.Check(9)->click();
    p.Check(9)->click();
    QVERIFY(p.Check(10)->isEnabled() && !p.Check(11)->isEnabled());
    tw::Settings saved;
    tw::ini_read(p.ws->SettingsFile(), saved);
    // The click on index 1 has already been written to the settings file. No exit or explicit save
    // is needed for it.
    QCOMPARE(saved.Op_1, std::int16_t(1));
}

// The queued answer hands over log.csv although the dialog's filter lists only *.all. The filter
// therefore cannot be what stops it: the command itself has to check the name, report in red and
// leave the conversions off.
void MainWindowTest::zlogAllRefusesOtherNames() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_zlog_all")->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"zLog の *.all を開く"));
    QCOMPARE(p.prompts.dialogs.back().filter, U(u8"zLog の各種ﾌｧｲﾙ *.all |*.all"));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    QVERIFY(!p.Button("cmdH2L")->isEnabled() && !p.Button("cmdeqsl")->isEnabled() && !p.Button("cmdL2H")->isEnabled());
    QVERIFY(!p.Tool(u8"変換 H2L")->isEnabled());
}

// Two ways an open can end without a new input: the user cancels, or the file holds nothing. In
// both cases the CSV opened before must remain usable, with its path and conversion button intact.
void MainWindowTest::cancelAndFailureKeepThePreviousInput() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    twtest::WriteBytes(p.File("empty.csv"), "");
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    // The text is kept from before the cancelled dialog, so the comparison below shows that the
    // cancel left the label untouched.
    const QString label = p.Label("lblInFile")->text();
    p.prompts.QueueCancel();
    p.Menu("mnuOpen_adi")->trigger();
    QCOMPARE(p.ws->state.InPath, p.File("log.csv"));
    QCOMPARE(p.Label("lblInFile")->text(), label);
    QVERIFY(p.Button("cmdH2L")->isEnabled());
    // An empty file: red message in lblConv, the previous input stays.
    p.prompts.QueueFile(p.File("empty.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    QCOMPARE(p.ws->state.InPath, p.File("log.csv"));
    // The count of 3 belongs to log.csv. A value of 0 here would mean that the failed open had
    // overwritten part of the state before it gave up.
    QCOMPARE(p.ws->state.InCount, 3);
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    QVERIFY(!p.Label("lblConv")->text().isEmpty());
    QVERIFY(p.Button("cmdH2L")->isEnabled());
    QVERIFY(p.prompts.unexpected.empty());
}

// Goes through the rules that tie the option controls together, and checks after the clicks both
// the widgets and the settings file. The steps build on each other, since each click toggles a box
// from the state the previous step left.
void MainWindowTest::optionRules() {
    Program p;
    p.Open();
    // Reads the settings file afresh on each call, so two calls around a click show whether that
    // click was saved.
    auto saved = [&p] {
        tw::Settings s;
        tw::ini_read(p.ws->SettingsFile(), s);
        return s;
    };
    p.Check(9)->click();
    QVERIFY(p.Check(10)->isEnabled() && p.Check(11)->isEnabled() && p.Option(2, 0)->isEnabled());
    // Check11 is set first so that the click on Check10 has something to clear. The pair excludes
    // each other, and both keys have to be saved: after the next click the file holds Chk_10 = 1
    // and Chk_11 = 0.
    p.Check(11)->click();
    p.Check(10)->click();  // clears Check11
    QVERIFY(p.Check(10)->isChecked() && !p.Check(11)->isChecked());
    QCOMPARE(saved().Chk_10, std::int16_t(1));
    QCOMPARE(saved().Chk_11, std::int16_t(0));
    p.Check(11)->click();  // clears Check10
    QVERIFY(!p.Check(10)->isChecked() && p.Check(11)->isChecked());
    QCOMPARE(saved().Chk_10, std::int16_t(0));
    QCOMPARE(saved().Chk_11, std::int16_t(1));
    p.Check(9)->click();  // clear: the frame's controls go off
    // Clearing Check9 must switch off everything in its frame, including the text field, the
    // command button and the three options. The control's name is printed if one of them stays on.
    for (const char* n : {"Check10", "Check11", "txtWas", "Command1", "Option2_0", "Option2_1", "Option2_2"})
        QVERIFY2(!p.Find<QWidget>(n)->isEnabled(), n);
    QCOMPARE(saved().Chk_9, std::int16_t(0));
    // Rmks rules: Frame2 follows Check1 / Check2, Check5 / Check6 follow their box.
    p.Check(1)->click();
    // Check1 is now clear but Check2 is still set. Check5 goes off with its own box, while Frame2
    // stays on until both boxes are clear.
    QVERIFY(!p.Check(5)->isEnabled() && p.Find<QGroupBox>("Frame2")->isEnabled());
    p.Check(2)->click();
    QVERIFY(!p.Find<QGroupBox>("Frame2")->isEnabled());
    QCOMPARE(saved().Chk_1, std::int16_t(0));
    QCOMPARE(saved().Chk_2, std::int16_t(0));
    // Check2 alone is enough to bring Frame2 back, and Check6 returns with it.
    p.Check(2)->click();
    QVERIFY(p.Find<QGroupBox>("Frame2")->isEnabled() && p.Check(6)->isEnabled());
    // Check13 changes its key without saving; Check15 saves "0"/"1"; both turn blue.
    p.Check(13)->click();
    QCOMPARE(tw::gui::Fore(p.Check(13)), tw::gui::kBlue);
    // The value in memory is already 1 while the file still holds 0. The two can differ until
    // another control causes a save, because a save writes the settings as a whole.
    QCOMPARE(p.ws->settings.Chk_13, std::int16_t(1));
    QCOMPARE(saved().Chk_13, std::int16_t(0));
    p.Check(16)->click();
    QCOMPARE(saved().Chk_16, std::string("1"));
    QCOMPARE(saved().Chk_13, std::int16_t(1));  // reached the file with the next save
    p.Option(3, 1)->click();
    QCOMPARE(QString::fromStdString(p.ws->state.ZlogZone), QStringLiteral("JST"));
    QCOMPARE(saved().Op_3, std::int16_t(1));
    // setText changes the field from code and not by typing, and the year still has to reach the
    // file. A handler bound only to textEdited would miss this change, since Qt emits textChanged
    // but not textEdited for it.
    p.Find<QLineEdit>("txtYYYY")->setText(QStringLiteral("2023"));
    QCOMPARE(saved().set_YYYY, std::string("2023"));
}

// The first part checks the date parsing by itself, the second part checks that clicking Check12
// fills the year from the workspace clock and saves it.
void MainWindowTest::year_from_the_system_date() {
    QCOMPARE(tw::gui::YearFromShortDate("2024/01/05"), QStringLiteral("2024"));
    // A two-digit year is completed to the 2000s, so 24 gives 2024. The date with dashes on the
    // next line gives an empty string and not a guess.
    QCOMPARE(tw::gui::YearFromShortDate("24/01/05"), QStringLiteral("2024"));
    QCOMPARE(tw::gui::YearFromShortDate("2024-1-15"), QString());
    Program p;
    // The clock is set before the window opens. The year 2031 differs from the dates in the test
    // data, so finding it in the field shows that it came from this clock.
    p.clock.now = {2031, 7, 1, 0, 0, 0};
    p.Open();
    p.Check(12)->click();
    QCOMPARE(p.Find<QLineEdit>("txtYYYY")->text(), QStringLiteral("2031"));
    tw::Settings s;
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.Chk_12, std::int16_t(1));
    QCOMPARE(s.set_YYYY, std::string("2031"));
}

// Runs both directions in one session: log.csv to log.adi, then dx.adi to dx.csv. The second run
// starts from the window as the first one left it, so it also shows that a finished conversion
// does not block the next open.
void MainWindowTest::conversionFromTheButton() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    QTest::mouseClick(p.Button("cmdH2L"), Qt::LeftButton);
    QVERIFY2(fs::exists(p.File("log.adi")), qPrintable(p.Label("lblConv")->text()));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: 3 件"));
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 3 件"));
    // LastConv tells which direction ran last. It is 1 after this H to L run and 2 after the L to
    // H run below.
    QCOMPARE(p.ws->state.LastConv, std::int16_t(1));
    QVERIFY(p.Button("cmdH2L")->isEnabled() && p.Tool(u8"eQSL")->isEnabled());
    QVERIFY(p.Tool(u8"表示 o")->isEnabled() && p.Menu("mnuDisp_out")->isEnabled());
    // QProgressBar::reset sets the value to one below the minimum, so a bar that starts at 0 reads
    // -1. A value of 0 or 3 would mean that the bar was left standing after the conversion.
    QCOMPARE(p.Find<QProgressBar>("ProgressBar1")->value(), -1);  // reset
    // The output starts with the ADIF header and holds the three calls.
    const std::string out = twtest::ReadBytes(p.File("log.adi"));
    for (const char* call : {"JA1ABC", "JA2XYZ", "W1AW"}) QVERIFY2(out.find(call) != std::string::npos, call);
    // L->H on the ADIF file.
    twtest::WriteBytes(p.File("dx.adi"), kAdif);
    p.prompts.QueueFile(p.File("dx.adi"));
    p.Menu("mnuOpen_adi")->trigger();
    QTest::mouseClick(p.Button("cmdL2H"), Qt::LeftButton);
    QVERIFY2(fs::exists(p.File("dx.csv")), qPrintable(p.Label("lblConv")->text()));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    // kAdif holds three records and the last has no call, so 3 are read and 2 are written. The run
    // still counts as finished.
    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: 2 件"));
    QCOMPARE(p.ws->state.LastConv, std::int16_t(2));
    // The skipped record: the status line offers the details, the description stays as it was.
    QVERIFY(!p.Label("lblConv")->text().contains(U(u8"読み飛ばし")));
    QVERIFY(p.Label("lblConv")->toolTip().isEmpty());
    auto* details = p.window->reportButton();
    // isVisible() would need the main window itself to be on screen. isVisibleTo asks whether the
    // button would appear once the window is shown, which is what matters here.
    QVERIFY(details->isVisibleTo(p.window.get()));
    QCOMPARE(details->text(), U(u8"詳細 (2 件)"));  // and the note on the shipped league master
    tw::gui::ReportWindow* report = details->ShowWindow();
    QCOMPARE(report->model().rowCount(), 2);
    QCOMPARE(report->model().data(report->model().index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("3"));
    QCOMPARE(report->model().data(report->model().index(0, 2), Qt::DisplayRole).toString(), U(u8"読み飛ばし"));
    QVERIFY(p.prompts.questions.empty());  // no output existed
}

// The input is log.adi, so the derived output is log.csv, a name that already holds the user's
// data. The same button is clicked twice, first with the answer no and then with yes, and only the
// second click may change the file.
void MainWindowTest::existingDerivedOutputIsReplacedOnlyOnYes() {
    // L->H of log.adi lands on the user's log.csv: asked, "いいえ" keeps it.
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    twtest::WriteBytes(p.File("log.adi"), kAdif);
    p.prompts.QueueFile(p.File("log.adi"));
    p.Menu("mnuOpen_adi")->trigger();
    p.prompts.QueueAnswer(false);
    QTest::mouseClick(p.Button("cmdL2H"), Qt::LeftButton);
    // The bytes are compared in full, so a file that was truncated or opened for writing before
    // the question would be noticed.
    QCOMPARE(twtest::ReadBytes(p.File("log.csv")), std::string(kCsv3));
    QCOMPARE(p.prompts.questions.size(), std::size_t(1));
    QVERIFY(p.prompts.questions[0].text.contains(tw::gui::PathToQ(p.File("log.csv"))));
    QCOMPARE(p.Label("lblConv")->text(), U(u8"出力ファイルが既にあるので変換しませんでした。ファイルはそのままです。"));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    // After a refusal the input is still loaded and the command still on, so the user can try
    // again without reopening the file.
    QVERIFY(p.Button("cmdL2H")->isEnabled());
    // "はい" replaces it.
    p.prompts.QueueAnswer(true);
    QTest::mouseClick(p.Button("cmdL2H"), Qt::LeftButton);
    QVERIFY(twtest::ReadBytes(p.File("log.csv")) != std::string(kCsv3));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    QVERIFY(p.prompts.unexpected.empty());
}

// The file is deleted after a successful open, so the open's checks have passed and the failure
// can only come from the conversion itself.
void MainWindowTest::failedConversionIsShownInRed() {
    Program p;
    p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    fs::remove(p.File("log.csv"));  // gone before the conversion
    p.Button("cmdeqsl")->click();
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    QVERIFY(!p.Label("lblConv")->text().isEmpty());
    QVERIFY(p.Label("lblMsg")->text() != U(u8"処理終了"));
    // A failed run must not leave an output behind, since an empty log.adi would look like a
    // result. The input stays chosen, the buttons stay on, and the busy flag must be down again or
    // no further command would run.
    QVERIFY(!fs::exists(p.File("log.adi")));
    QVERIFY(p.Button("cmdH2L")->isEnabled() && p.Button("cmdeqsl")->isEnabled());
    QVERIFY(!p.window->busy());
}

// The conversion handles events while it works, so a second command can arrive in the middle of
// it. The test sends three from inside the running conversion and checks that none of them takes
// effect.
void MainWindowTest::noSecondCommandWhileOneRuns() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    // The open of log.csv has already recorded a dialog, so the number is kept here and compared
    // later instead of expecting zero.
    const std::size_t dialogs = p.prompts.dialogs.size();
    bool ran = false, sawBusy = false;
    // Runs while the conversion lets the window repaint.
    QTimer::singleShot(0, &w, [&] {
        // The lambda runs inside click() below, while that call is still on the stack, so the
        // local variables it captures by reference are alive. The busy flag is read before the
        // three commands are sent.
        ran = true;
        sawBusy = w.busy();
        w.OpenAdif();
        w.ConvertEqsl();
        w.ExitProgram();
    });
    p.Button("cmdH2L")->click();
    // If the timer had not fired during the conversion, the checks below would pass without
    // testing anything. ran and sawBusy rule that out.
    QVERIFY(ran && sawBusy);
    QCOMPARE(p.prompts.dialogs.size(), dialogs);  // no open dialog was shown
    QVERIFY(!w.exited());
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    QVERIFY(!w.busy());
}

// Covers the display of input and output, including an output that vanishes between the open and
// the command. Being enabled is only a snapshot from the open, so the command has to look for the
// file again when it is used.
void MainWindowTest::displayCommands() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv3);
    // An earlier output is put in place before the open. This is what turns the output display on
    // without a conversion, unlike a CSV opened with no log.adi beside it.
    twtest::WriteBytes(p.File("log.adi"), "old\r\n");
    p.prompts.QueueFile(p.File("log.csv"));
    p.Menu("mnuOpen_csv")->trigger();
    QVERIFY(p.Tool(u8"表示 o")->isEnabled());
    // The output went away after the open.
    fs::remove(p.File("log.adi"));
    p.Menu("mnuDisp_out")->trigger();
    QCOMPARE(p.Label("lblConv")->text(), U(u8"ﾌｧｲﾙがありません"));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kRed);
    // The viewer may not have been created yet, so a null pointer is accepted as well as a hidden
    // window.
    QVERIFY(!w.viewer() || !w.viewer()->isVisible());
    p.Tool(u8"表示 i")->trigger();
    QVERIFY(w.viewer() && w.viewer()->isVisible());
    QCOMPARE(w.viewer()->count(), 3);
    QCOMPARE(w.viewer()->windowTitle(), tw::gui::PathToQ(p.File("log.csv")));
    // With the viewer open, another display command shows the file asked for.
    twtest::WriteBytes(p.File("log.adi"), "one\r\ntwo\r\n");
    // The viewer is still showing the three lines of log.csv. Both the title and the count have to
    // change, since a new title over the old lines would mislead the user: the new file has 2
    // lines.
    p.Menu("mnuDisp_out")->trigger();
    QCOMPARE(w.viewer()->windowTitle(), tw::gui::PathToQ(p.File("log.adi")));
    QCOMPARE(w.viewer()->count(), 2);
}

// The editing help is a message box with fixed text, while the table help is a text file shown in
// the viewer. Only the second can fail for want of a file, and that is tried last.
void MainWindowTest::helpCommands() {
    Program p;
    auto& w = p.Open();
    w.show();
    p.Menu("mnuEditHelp")->trigger();
    QCOMPARE(p.prompts.messages.size(), std::size_t(1));
    QCOMPARE(p.prompts.messages[0].title, U(u8"　　編集方法の説明"));
    QVERIFY(p.prompts.messages[0].text.startsWith(U(u8"　　　　　　　「編集方法の説明」\r\n\r\n編集するセル")));
    QVERIFY(p.prompts.messages[0].text.endsWith(U(u8"「 Ｅｎｔｅｒ 」 キーを押せば確定します。\r\n\r\n")));
    // The table help opens the viewer beside the main window, which stays.
    p.Menu("mnuHelp")->trigger();
    QVERIFY(w.viewer() && w.viewer()->isVisible());
    QVERIFY(w.isVisible());
    QVERIFY(w.viewer()->count() > 0);
    w.viewer()->close();
    // The viewer was closed just before, so it must still be hidden after the failed command. The
    // viewer object outlives its closing and can be asked again below.
    fs::remove(p.File("変換テーブルの説明.txt"));
    p.Menu("mnuHelp")->trigger();
    QCOMPARE(p.Label("lblConv")->text(), U(u8"ﾌｧｲﾙがありません"));
    QVERIFY(!w.viewer()->isVisible());
}

void MainWindowTest::aSettingThatCannotBeSavedIsSaid() {
    // Tarnwick.ini turns into a folder behind the window's back: the click
    // still takes effect for the session, and the status line says the file
    // could not be written.
    Program p;
    p.Open();
    const fs::path ini = p.ws->SettingsFile();
    fs::remove(ini);
    // A folder in the file's place makes the write fail without relying on access rights, which
    // would not stop a privileged user. The file has to be removed first, because a folder cannot
    // be created over it.
    fs::create_directory(ini);
    p.Check(1)->click();
    QVERIFY(!p.Check(1)->isChecked());
    const QString text = p.Label("lblConv")->text();
    QVERIFY2(text.startsWith(U(u8"設定ファイルを作成または書き込みできません: ")) && text.contains(U(u8"Tarnwick.ini")),
             qPrintable(text));
    QVERIFY(fs::is_directory(ini));
}

// The close box must do the same work as the exit command: write both tables from their grids and
// save the settings. Edits made in a grid are compared with the files only after the close.
void MainWindowTest::closeBoxSavesSettingsAndTables() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("INDEX.hdx"), "x");
    // Edit one band cell through the grid.
    auto* grid = w.bandGrid();
    grid->setFocus();
    grid->setCurrentCell(0, 2);
    QTest::keyClicks(grid, QStringLiteral("7"));
    // The typed digit opens the edit box, and the value goes into the cell only when Return is
    // sent to that box. Without this key the edit would still be pending.
    QTest::keyClick(grid->editBox(), Qt::Key_Return);
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("7"));
    // The mode table file is rewritten too, from its grid.
    twtest::WriteBytes(p.File("mode_tbl.ini"), "\"1\",\"USB\",\"SSB\"\r\n");
    // The grid was filled from the shipped table when the window opened, so writing the file alone
    // does not change it. Replacing its rows makes this single row the one that the close must
    // write.
    w.modeGrid()->SetRows({{"1", "USB", "SSB"}});
    w.show();
    w.close();  // the close box
    QVERIFY(w.exited());
    // Every row comes back, the edited one with its new value.
    std::string expected = twtest::ReadBytes(twtest::DataPath("band_tbl.ini"));
    const std::string firstLine = expected.substr(0, expected.find("\r\n"));
    // The expected text is the shipped table with only its first line changed. firstLine ends
    // before CR LF, so the line ending stays, and the edited column 2 is the third field, now "7".
    expected.replace(0, firstLine.size(), "\"1\",\"2190M\",\"7\",\"2190m\",\"4\"");
    QCOMPARE(twtest::ReadBytes(p.File("band_tbl.ini")), expected);
    QCOMPARE(twtest::ReadBytes(p.File("mode_tbl.ini")), std::string("\"1\",\"USB\",\"SSB\"\r\n"));
    tw::Settings s;
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.JCC_date, tw::sjis(u8"受信履歴無し"));
    QVERIFY(fs::exists(p.File("INDEX.hdx")));  // HAMLOG's index files are left alone
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
