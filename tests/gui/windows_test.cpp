// The grids' in-place editing, the viewer, the CSV editor and the
// ADIF-to-zLog window.
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "adif_to_zlog_window.h"
#include "app/messages.h"
#include "csv_editor.h"
#include "file_viewer.h"
#include "gui_test_support.h"
#include "report_window.h"
#include "table_grid.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

// Two QSOs in ADIF form. The number after each colon is the length of the value in bytes, so
// <FREQ:5> goes with 7.012, and a changed value needs its length changed too. The records differ
// on purpose: the received number is 123 and 456 in SRX but 1001H and 2001M in APP_N1MM_EXCHANGE1,
// which shows the source a conversion used. Only the first record has the station callsign.
const std::string kN1mm =
    "N1MM Logger+ ADIF export\r\n"
    "Contest Name: ALL JA1 CONTEST \r\n"
    "<EOH>\r\n"
    "<CALL:6>JA1ABC <QSO_DATE:8>20240105 <TIME_ON:6>033400 <BAND:3>40M <FREQ:5>7.012 <MODE:2>CW "
    "<RST_SENT:3>599 <RST_RCVD:3>599 <STX:3>001 <SRX:3>123 <APP_N1MM_EXCHANGE1:5>1001H "
    "<STATION_CALLSIGN:6>JA1ZZZ <CONTEST_ID:7>ALL-JA1 <EOR>\r\n"
    "<CALL:6>JA2XYZ <QSO_DATE:8>20240105 <TIME_ON:6>034000 <BAND:3>40M <FREQ:5>7.020 <MODE:2>CW "
    "<RST_SENT:3>599 <RST_RCVD:3>599 <STX:3>002 <SRX:3>456 <APP_N1MM_EXCHANGE1:5>2001M <EOR>\r\n";

// Puts the focus and the current cell at row 2, column 1, the first column that can be edited. It
// works on the open window, so the tests call Open() before it. The grid belongs to the window and
// the pointer must not outlive the Program.
tw::gui::TableGrid* Grid(Program& p) {
    auto* g = p.window->bandGrid();
    g->setFocus();
    g->setCurrentCell(2, 1);
    return g;
}

}  // namespace

// Qt Test runs each private slot as one test. Each slot that needs a program or a folder makes its
// own, so no slot depends on what another left behind.
class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void gridTypingReplacesAndEnterMovesRight();
    void gridEscapeLeavesTheCell();
    void gridF2TabAndRows();
    void gridShowsTheRowsReadAndSavesThemBack();
    void viewerListsLinesAndFitsTheWidest();
    void editorSavesExactBytes();
    void editorReportsAFailedSave();
    void adifToZlogLoadAndConversion();
    void dialogFiltersMatchAnyCase();
};

void WindowsTest::dialogFiltersMatchAnyCase() {
    using tw::gui::QtPrompts;
    // The "(*.hdb)" inside the caption is plain text and stays; the real pattern group is added
    // after it.
    QCOMPARE(QtPrompts::ToQtFilters(U(u8"THW5 Hamlog.hdb ﾌｧｲﾙ(*.hdb)|*.hdb")),
             QStringList{U(u8"THW5 Hamlog.hdb ﾌｧｲﾙ(*.hdb) (*.hdb *.HDB)")});
    QCOMPARE(QtPrompts::ToQtFilters(U(u8"THW5 の csv　形式ﾌｧｲﾙ(*.csv);loglist.txt|*.csv;loglist.txt")),
             QStringList{U(u8"THW5 の csv　形式ﾌｧｲﾙ(*.csv);loglist.txt (*.csv *.CSV loglist.txt LOGLIST.TXT)")});
}

void WindowsTest::gridTypingReplacesAndEnterMovesRight() {
    Program p;
    p.Open();
    auto* g = Grid(p);
    const QString before = g->item(2, 1)->text();
    // With an empty cell, replacing the text and adding to it would give the same "7", so the test
    // needs text here.
    QVERIFY(!before.isEmpty());
    // This key goes to the grid and opens the edit box. Later keys are sent to the box itself,
    // which alone ends the edit.
    QTest::keyClick(g, Qt::Key_7);
    QVERIFY(g->editing());
    QCOMPARE(g->editBox()->text(), QStringLiteral("7"));  // the key replaced the text
    QCOMPARE(g->item(2, 1)->text(), before);              // not stored yet
    QTest::keyClick(g->editBox(), Qt::Key_Return);
    QVERIFY(!g->editing());
    QCOMPARE(g->item(2, 1)->text(), QStringLiteral("7"));
    QCOMPARE(g->currentRow(), 2);
    QCOMPARE(g->currentColumn(), 2);
    QCOMPARE(g->CellBytes(2, 1), std::string("7"));
}

void WindowsTest::gridEscapeLeavesTheCell() {
    Program p;
    p.Open();
    auto* g = Grid(p);
    const QString before = g->item(2, 1)->text();
    // Both keys are sent to the grid, the second one while the box is already open. It has to be
    // added to the first: starting the edit again would leave a single "9".
    QTest::keyClicks(g, QStringLiteral("99"));
    QCOMPARE(g->editBox()->text(), QStringLiteral("99"));
    QTest::keyClick(g->editBox(), Qt::Key_Escape);
    QVERIFY(!g->editing());
    QCOMPARE(g->item(2, 1)->text(), before);
    // Escape drops the typed text and stays in column 1, where Enter would have moved to column 2.
    QCOMPARE(g->currentColumn(), 1);
}

void WindowsTest::gridF2TabAndRows() {
    Program p;
    p.Open();
    auto* g = Grid(p);
    g->setCurrentCell(0, 4);  // last column
    const QString memo = g->item(0, 4)->text();
    QTest::keyClick(g, Qt::Key_F2);
    QCOMPARE(g->editBox()->text(), memo);  // F2 edits the current text
    // The result memo + "x" requires the box to open with the cursor behind the text and nothing
    // selected; otherwise "x" would replace a memo or land inside it.
    QTest::keyClicks(g->editBox(), QStringLiteral("x"));
    QTest::keyClick(g->editBox(), Qt::Key_Tab);
    QCOMPARE(g->item(0, 4)->text(), memo + QStringLiteral("x"));
    QCOMPARE(g->currentRow(), 1);  // wrapped to column 1 of the next row
    QCOMPARE(g->currentColumn(), 1);
    QTest::keyClick(g, Qt::Key_Return);  // Enter in the grid edits too
    QTest::keyClick(g->editBox(), Qt::Key_Up);
    // The edit began in row 1, where Tab had wrapped to, so Up ends it one row higher.
    QCOMPARE(g->currentRow(), 0);
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(g->editBox(), Qt::Key_Up);  // nothing above the first row
    QCOMPARE(g->currentRow(), 0);
    g->setCurrentCell(g->rowCount() - 1, g->columnCount() - 1);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(g->editBox(), Qt::Key_Return);  // the last cell: nothing moves
    QCOMPARE(g->currentRow(), g->rowCount() - 1);
    QCOMPARE(g->currentColumn(), g->columnCount() - 1);
    // Column 0 holds the fixed numbers and is never current.
    g->setCurrentCell(3, 0);
    // Asking for cell (3, 0) lands in column 1 instead.
    QCOMPARE(g->currentColumn(), 1);
    // The fixed numbers are the row index plus one, so index 19 shows 20.
    QCOMPARE(g->item(19, 0)->text(), QStringLiteral("20"));
}

void WindowsTest::gridShowsTheRowsReadAndSavesThemBack() {
    Program p;
    twtest::WriteBytes(p.File("band_tbl.ini"),
                       "\"1\",\"20m\",\"14\",\"\",\"\"\r\n2,40M,7,,\r\n\"\",\"80M\",\"3.5\",\"\",\"\"\r\n\"4\",\"10M\",\"28\",\"\",\"\"\r\n");
    // The table is read while the program opens, so the file has to be in place before this call.
    auto& w = p.Open();
    auto* g = w.bandGrid();
    // The grid keeps its 20 rows however few lines the file has.
    QCOMPARE(g->rowCount(), 20);
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("20m"));
    QCOMPARE(g->item(1, 2)->text(), QStringLiteral("7"));
    QCOMPARE(g->item(2, 1)->text(), QString());  // the load stopped at the empty number
    QCOMPARE(g->editBox()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    // Leaving the program writes the table back. The rows behind the empty number were not loaded,
    // so 80M and 10M are gone from the file, and the unquoted row 2 comes back with all five
    // values quoted.
    w.ExitProgram();
    QCOMPARE(twtest::ReadBytes(p.File("band_tbl.ini")),
             std::string("\"1\",\"20m\",\"14\",\"\",\"\"\r\n\"2\",\"40M\",\"7\",\"\",\"\"\r\n"));
}

void WindowsTest::viewerListsLinesAndFitsTheWidest() {
    twtest::TempDir dir;
    tw::gui::FileViewer v;
    v.resize(400, 300);
    // The viewer must be shown, because the checks below compare text widths with the real width
    // of the viewport.
    v.show();
    twtest::WriteBytes(dir / "short.txt", twtest::S(u8"東京都 JA1ABC\r\nsecond\r\n"));
    v.Load(dir / "short.txt");
    QCOMPARE(v.count(), 2);  // no empty item after the last line end
    QCOMPARE(v.item(0), U(u8"東京都 JA1ABC"));
    // A range of 0 means that every line fits; otherwise the range is the width of the widest
    // line.
    QCOMPARE(v.range(), 0);
    // The scroll bar takes its new maximum when pending layout events are handled, so these run
    // before it is read.
    QApplication::processEvents();
    QCOMPARE(v.list()->horizontalScrollBar()->maximum(), 0);
    const std::string wide(400, 'W');
    twtest::WriteBytes(dir / "wide.txt", "a\r\n" + wide + "\r\nb");
    v.Load(dir / "wide.txt");
    // The last line "b" has no line end and still counts.
    QCOMPARE(v.count(), 3);
    QCOMPARE(v.range(), v.widest());
    QVERIFY(v.widest() > v.list()->viewport()->width());
    QApplication::processEvents();
    QVERIFY(v.list()->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(v.windowTitle(), tw::gui::PathToQ(dir / "wide.txt"));
    twtest::WriteBytes(dir / "empty.txt", "");
    v.Load(dir / "empty.txt");
    // An empty file gives no item at all, and the three lines of the file before it are gone.
    QCOMPARE(v.count(), 0);
}

void WindowsTest::editorSavesExactBytes() {
    twtest::TempDir dir;
    // Declared before the editor, so it is destroyed after it. It records the messages that the
    // editor would show.
    tw::gui::ScriptedPrompts prompts;
    tw::gui::CsvEditor e(prompts);
    const std::string text = twtest::S(u8"\"JA1ABC\",\"24/01/05\",\"東京都千代田区\"\r\n\"W1AW\",\"表示\"\r\n");
    twtest::WriteBytes(dir / "out.csv", text);
    e.Load(dir / "out.csv");
    // The title is the path followed by one blank.
    QCOMPARE(e.windowTitle(), tw::gui::PathToQ(dir / "out.csv") + QLatin1Char(' '));
    QVERIFY(e.Save());
    QCOMPARE(twtest::ReadBytes(dir / "out.csv"), text);  // Japanese text survives unchanged
    QCOMPARE(prompts.messages.back().text, U(u8"上書き保存完了！"));
    // Far shorter than the first text, so a save that only wrote over the start of the file would
    // leave a tail. The lone LF also has to reach the file as CR LF.
    e.text()->setPlainText(U(u8"短い\n"));
    QVERIFY(e.Save());
    QCOMPARE(twtest::ReadBytes(dir / "out.csv"), twtest::S(u8"短い\r\n"));  // no old bytes left
    QVERIFY2(UnscriptedDialogs(prompts).isEmpty(), qPrintable(UnscriptedDialogs(prompts)));
}

void WindowsTest::editorReportsAFailedSave() {
    twtest::TempDir dir;
    tw::gui::ScriptedPrompts prompts;
    tw::gui::CsvEditor e(prompts);
    twtest::WriteBytes(dir / "sub" / "out.csv", "abc\r\n");
    e.Load(dir / "sub" / "out.csv");
    e.text()->setPlainText(QStringLiteral("changed"));
    // The file's place turned into a folder: the save cannot replace it.
    fs::remove(dir / "sub" / "out.csv");
    // A folder of the same name makes the final step of the save fail whatever rights the user
    // has.
    fs::create_directory(dir / "sub" / "out.csv");
    QVERIFY(!e.Save());
    QCOMPARE(prompts.messages.back().icon, tw::gui::Prompts::Icon::Critical);
    QVERIFY(prompts.messages.back().text != U(u8"上書き保存完了！"));
    QVERIFY(fs::is_directory(dir / "sub" / "out.csv"));
    // The one entry is the folder itself; a forgotten work file would make it two.
    QCOMPARE(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);  // no work file left
    QVERIFY2(UnscriptedDialogs(prompts).isEmpty(), qPrintable(UnscriptedDialogs(prompts)));
}

void WindowsTest::adifToZlogLoadAndConversion() {
    Program p;
    {
        tw::Settings s;
        tw::ini_read(p.ws->SettingsFile(), s);
        // These four start as "Yes" so that the reset to "No" can be seen. csv_qth is also "Yes"
        // but has to survive, which shows that the reset touches only some settings.
        s.OP_name_tenki = s.TX_NR_tenki = s.COMMENT_tenki = s.freq_only_MHz_2 = "Yes";
        s.csv_qth = "Yes";
        s.COMMENT_rmks = "Rmks2";
        // Written before Open(), so that the program starts with these values.
        tw::ini_write(p.ws->SettingsFile(), s);
    }
    auto& w = p.Open();
    p.Menu("adif2zlog_all")->trigger();
    tw::gui::AdifToZlogWindow* z = w.adifToZlog();
    QVERIFY(z);
    auto check = [z](int n) { return z->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(n)); };
    // The four boxes start unchecked whatever the file held, and say so in the file.
    for (int n : {4, 11, 10, 8}) QVERIFY(!check(n)->isChecked());
    QVERIFY(check(5)->isChecked());
    QCOMPARE(tw::gui::Fore(check(5)), tw::gui::kRed);
    QCOMPARE(z->findChild<QComboBox*>(QStringLiteral("Combo10"))->currentText(), QStringLiteral("Rmks2"));
    tw::Settings s;
    // Read again from disk before any box is clicked: opening the window alone has to store the
    // reset.
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.OP_name_tenki, std::string("No"));
    QCOMPARE(s.freq_only_MHz_2, std::string("No"));
    QCOMPARE(s.csv_qth, std::string("Yes"));
    QVERIFY(!z->menuItem(QStringLiteral("mnuHenkan"))->isEnabled());
    QVERIFY(!z->menuItem(QStringLiteral("mnuEdit"))->isEnabled());

    twtest::WriteBytes(p.File("contest.adi"), kN1mm);
    // The answer is queued first, because the menu action asks for the file before trigger()
    // returns.
    p.prompts.QueueFile(p.File("contest.adi"));
    z->menuItem(QStringLiteral("open_ADIF"))->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"N1NN のADIF形式ﾌｧｲﾙ *.adi を開く"));
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label4"))->text(), U(u8"入力ファイル指定　完了"));
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label11"))->text(), QStringLiteral("JA1ZZZ"));
    // Taken from the "Contest Name:" line of the header with its trailing blank removed, not from
    // CONTEST_ID, which is "ALL-JA1".
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label12"))->text(), QStringLiteral("ALL JA1 CONTEST"));
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("lblIn_"))->text(), U(u8"入力数: 2 件"));
    QCOMPARE(QString::fromStdString(p.ws->state.InType), QStringLiteral("adi"));
    QVERIFY(z->menuItem(QStringLiteral("mnuHenkan"))->isEnabled());

    // Without a time option for the CSV the window asks for one first.
    const std::size_t boxes = p.prompts.messages.size();
    z->menuItem(QStringLiteral("mnuHenkan"))->trigger();
    QCOMPARE(p.prompts.messages.size(), boxes + 1);
    // It names the choices by their captions, not by settings keys.
    const QString ask = p.prompts.messages.back().text;
    QVERIFY2(!ask.contains(QStringLiteral("utc_jst_str")) && !ask.contains(QStringLiteral("ALL_UTC")), qPrintable(ask));
    for (int i = 0; i < 3; ++i)
        QVERIFY(ask.contains(z->findChild<QRadioButton*>(QStringLiteral("Option2_%1").arg(i))->text()));
    // The request for a time option ends the run before this output is written.
    QVERIFY(!fs::exists(p.File("contest.all")));

    z->findChild<QRadioButton*>(QStringLiteral("Option2_2"))->click();  // 全て ＵＴＣ のままにする
    z->findChild<QRadioButton*>(QStringLiteral("Option1_1"))->click();  // received number: SRX
    QCOMPARE(z->rcvdSource(), 1);
    z->menuItem(QStringLiteral("mnuHenkan"))->trigger();
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label4"))->text(), U(u8"変 換 処 理 終 了"));
    for (const char* out : {"contest.csv", "contest.all", "contest.zlo"}) QVERIFY2(fs::exists(p.File(out)), out);
    const std::string all = twtest::ReadBytes(p.File("contest.all"));
    // 123 and 456 are the SRX values, so the choice of Option1_1 reached the output.
    QVERIFY(all.find("123") != std::string::npos && all.find("456") != std::string::npos);
    QVERIFY(z->menuItem(QStringLiteral("mnuEdit"))->isEnabled());
    QVERIFY(z->menuItem(QStringLiteral("mnuDisp_out2"))->isEnabled());
    // QProgressBar::reset() sets the value one below the minimum, which is -1 for a bar that
    // starts at 0.
    QCOMPARE(z->progressBar()->value(), -1);  // reset after the run
    // The run's report (here the note that the league master is the shipped
    // seed) is offered in the report window.
    QVERIFY(z->reportButton()->isVisibleTo(z));
    tw::gui::ReportWindow* report = z->reportButton()->ShowWindow();
    const int last = report->model().rowCount() - 1;
    // An empty model would give -1 here and no row to read below.
    QVERIFY(last >= 0);
    QCOMPARE(report->model().data(report->model().index(last, 3), Qt::DisplayRole).toString(),
             tw::gui::Q(tw::msg::JarlSeedInUse()));
    // The edit menu opens the CSV output in the editor.
    z->menuItem(QStringLiteral("mnuCSV"))->trigger();
    QVERIFY(w.editor() && w.editor()->text()->toPlainText().contains(QStringLiteral("JA1ABC")));
    QVERIFY(p.prompts.unexpected.empty());

    // Again: the three outputs exist, one question names them, "いいえ" keeps them.
    twtest::WriteBytes(p.File("contest.csv"), "user's csv\r\n");
    // The run needs this answer at once, so it is queued before the trigger. The first run asked
    // nothing because no output existed then.
    p.prompts.QueueAnswer(false);
    z->menuItem(QStringLiteral("mnuHenkan"))->trigger();
    QCOMPARE(p.prompts.questions.size(), std::size_t(1));
    for (const char* out : {"contest.csv", "contest.all", "contest.zlo"})
        QVERIFY2(p.prompts.questions[0].text.contains(tw::gui::PathToQ(p.File(out))), out);
    QCOMPARE(twtest::ReadBytes(p.File("contest.csv")), std::string("user's csv\r\n"));
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
             U(u8"出力ファイルが既にあるので変換しませんでした。ファイルはそのままです。"));
    p.prompts.QueueAnswer(true);
    z->menuItem(QStringLiteral("mnuHenkan"))->trigger();
    QCOMPARE(z->findChild<QLabel*>(QStringLiteral("Label4"))->text(), U(u8"変 換 処 理 終 了"));
    // Overwriting is proved by the marker text being gone, not only by the label.
    QVERIFY(twtest::ReadBytes(p.File("contest.csv")) != std::string("user's csv\r\n"));
    QVERIFY(p.prompts.unexpected.empty());

    // APP_N1MM_EXCHANGE1 as the received number turns on the power-letter
    // removal (saved) and the exchange to the Code column.
    check(2)->setChecked(false);
    z->findChild<QRadioButton*>(QStringLiteral("Option1_2"))->click();
    QVERIFY(check(2)->isChecked() && check(3)->isChecked());
    // The change is in the file as soon as the option is clicked, without a conversion.
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.del_power_flag, std::string("delete"));
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
