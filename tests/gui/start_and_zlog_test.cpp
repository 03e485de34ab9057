// The desktop start (missing files, run-log trace of the load) and the zLog
// open commands with a conversion from the toolbar.
#include <QPushButton>

#include "app/messages.h"
#include "app/run_log.h"
#include "app/text_file.h"
#include "desktop_start.h"
#include "gui_test_support.h"

using namespace guitest;
namespace fs = std::filesystem;

// These tests go below the level of the other window tests where needed: the first two call the
// start function directly on a folder of their own, and the other two use a complete Program for
// the zLog inputs.
class StartAndZlogTest : public QObject {
    Q_OBJECT
private slots:
    void missingFilesShowTheMessageAndWriteNothing();
    void runLogTracesTheLoad();
    void zloOpenTakesTheZoneFromTheFile();
    void allOpenAndConversionFromTheToolbar();
};

// Two files are missing at once, and the user must learn of both from a single message. The start
// then gives up before it writes anything into the folder.
void StartAndZlogTest::missingFilesShowTheMessageAndWriteNothing() {
    twtest::TempDir dir;
    twtest::CopyDataFiles(dir.path());
    fs::remove(dir / "dxcc_hl.dat");
    fs::remove(dir / "mode_tbl.ini");
    tw::gui::ScriptedPrompts prompts;
    tw::StartupOptions o;
    o.folder = dir.path();
    QVERIFY(!tw::gui::StartDesktop(o, prompts));
    QCOMPARE(prompts.messages.size(), std::size_t(1));
    const auto& box = prompts.messages[0];
    QCOMPARE(box.icon, tw::gui::Prompts::Icon::Critical);
    QCOMPARE(box.title, U(u8"　　必要なファイルがありません！　 Tarnwick.exe　5.29"));
    const QString folder = tw::gui::Q(tw::PathToCp932(dir.path())) + QDir::separator();
    // Each missing file is listed with its full path and followed by an empty line. The closing
    // sentence brings one more line break of its own, so the order and the number of CR LF pairs
    // both matter.
    QCOMPARE(box.text, folder + QStringLiteral("dxcc_hl.dat\r\n\r\n") + folder + QStringLiteral("mode_tbl.ini\r\n\r\n") +
                           U(u8"\r\n一旦、終了しますので、不足ファイルをコピー後に再度起動して下さい"));
    // The settings file is normally created by a first start. Its absence shows that the check for
    // missing files comes before that step.
    QVERIFY(!fs::exists(dir / "Tarnwick.ini"));
    QVERIFY2(UnscriptedDialogs(prompts).isEmpty(), qPrintable(UnscriptedDialogs(prompts)));
}

void StartAndZlogTest::runLogTracesTheLoad() {
    twtest::TempDir dir;
    twtest::CopyDataFiles(dir.path());
    FixedClock clock;
    tw::gui::ScriptedPrompts prompts;
    fs::path logFile;
    {
        // The inner block ends the life of the window, the workspace and the log before the file
        // is read. Locals are destroyed in reverse order, so the window goes before the workspace
        // and the log it refers to. The path is copied out because the log object is gone
        // afterwards.
        tw::RunLog log;
        tw::StartupOptions o;
        o.folder = dir.path();
        o.log = &log;
        o.clock = &clock;
        const auto start = tw::gui::StartDesktop(o, prompts);
        QVERIFY(start);
        tw::Workspace ws(start->folder);
        ws.settings = start->settings;
        ws.clock = &clock;
        tw::gui::MainWindow w(ws, prompts, &log);
        logFile = log.path();
    }
    // The name comes from the fixed clock. The hour has no leading zero, so 9:08:07 becomes 90807
    // and the time part has five digits.
    QCOMPARE(logFile.filename().string(), std::string("20240105_90807.txt"));
    QVERIFY2(UnscriptedDialogs(prompts).isEmpty(), qPrintable(UnscriptedDialogs(prompts)));
    const auto lines = tw::SplitLines(twtest::ReadBytes(logFile));
    const auto show = std::find(lines.begin(), lines.end(), "Tarnwick.Show");
    QVERIFY(show != lines.end());
    // The search stops at the Show line, so the entry for the new settings file must stand before
    // it. Found later, it would count as missing.
    QVERIFY(std::find(lines.begin(), show, "ini_write_new:") != show);
    // Takes all lines after Show to the end of the log. The comparison is exact, so an extra,
    // missing or reordered line in the load makes the test fail.
    const std::vector<std::string> load(show + 1, lines.end());
    const std::vector<std::string> expected = {
        "     Form_Load()",
        "     ini_read",
        "     Open strPath & Band_tbl.ini For Input As #f_i",
        "     MSFlexGrid1   BAND",
        "     Open strPath & Mode_tbl.ini For Input As #f_i",
        "     MSFlexGrid2   MODE",
        "         Form_Load()  OK",
    };
    QCOMPARE(load, expected);
}

// The zone is read from the file's header and not from the option that was set before. The test
// follows that value into the state, the option group and the settings file, and then tries to
// change it by hand.
void StartAndZlogTest::zloOpenTakesTheZoneFromTheFile() {
    Program p;
    p.Open();
    fs::copy_file(twtest::FixturePath("zlog/zlog29_jst.zlo"), p.File("contest.zlo"));
    p.prompts.QueueFile(p.File("contest.zlo"));
    p.Tool(u8"z 開 zlo")->trigger();
    QCOMPARE(p.prompts.dialogs.back().title, U(u8"zLog の *.zlo を開く"));
    QCOMPARE(p.prompts.dialogs.back().filter, U(u8"zLog の各種ﾌｧｲﾙ *.zlo |*.zlo"));
    const auto& st = p.ws->state;
    QCOMPARE(QString::fromStdString(st.InType), QStringLiteral("z_zlo"));
    QCOMPARE(st.InCount, 2);
    QCOMPARE(QString::fromStdString(st.ZlogZone), QStringLiteral("JST"));
    // Index 1 of Option3 is JST and index 0 is U T C. The open selects the button itself, with no
    // click from the user.
    QCOMPARE(Selected(p, 3, 2), 1);
    QCOMPARE(tw::gui::Fore(p.Option(3, 1)), tw::gui::kBlue);
    tw::Settings s;
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.Op_3, std::int16_t(1));  // the option's rule saved it
    QCOMPARE(p.Button("cmdH2L")->text(), U(u8"変換　Z -> L"));
    QVERIFY(p.Button("cmdH2L")->isEnabled() && p.Button("cmdeqsl")->isEnabled() && !p.Button("cmdL2H")->isEnabled());
    QVERIFY(p.Label("lblConv")->text().startsWith(U(u8"zLog の zlo 形式ファイルから\n")));
    QCOMPARE(tw::gui::Fore(p.Label("lblConv")), tw::gui::kGreen);
    QCOMPARE(Enabled(p, 1, 4), QStringLiteral("0010"));
    QCOMPARE(Selected(p, 1, 4), 2);
    QVERIFY(!p.Label("lblCont_name")->text().isEmpty());
    QCOMPARE(p.Label("lblIn_")->text(), U(u8"入力数: 2 件"));
    // The header's zone word fixes the zone: a click on "U T C" leaves JST selected.
    p.Option(3, 0)->click();
    QCOMPARE(QString::fromStdString(st.ZlogZone), QStringLiteral("JST"));
    QCOMPARE(Selected(p, 3, 2), 1);
    // The refused click must leave the setting alone too. Otherwise the screen would show JST
    // while the next save wrote the other zone.
    QCOMPARE(p.ws->settings.Op_3, std::int16_t(1));
}

// Takes an *.all file through the toolbar instead of the button, which must lead to the same
// finished state and an output named after the input, contest.all giving contest.adi.
void StartAndZlogTest::allOpenAndConversionFromTheToolbar() {
    Program p;
    p.Open();
    fs::copy_file(twtest::FixturePath("zlog/zlog_export.all"), p.File("contest.all"));
    p.prompts.QueueFile(p.File("contest.all"));
    p.Menu("mnuOpen_zlog_all")->trigger();
    const auto& st = p.ws->state;
    QCOMPARE(QString::fromStdString(st.InType), QStringLiteral("z_all"));
    QVERIFY(st.InCount > 0);
    QVERIFY(p.Tool(u8"変換 H2L")->isEnabled());
    p.Tool(u8"変換 H2L")->trigger();
    QVERIFY2(fs::exists(p.File("contest.adi")), qPrintable(p.Label("lblConv")->text()));
    QCOMPARE(p.Label("lblMsg")->text(), U(u8"処理終了"));
    // The expected number is taken from the state, so the label and ConvCount must agree whatever
    // the fixture holds. The next check rules out that they agree on zero.
    QCOMPARE(p.Label("lblInfo")->text(), U(u8"変換数: ") + QString::number(st.ConvCount) + U(u8" 件"));
    QVERIFY(st.ConvCount > 0);
    // No intermediate work file is left behind.
    for (const auto& e : fs::directory_iterator(p.dir.path()))
        QVERIFY2(e.path().filename().string().find("zlog_1") == std::string::npos, qPrintable(tw::gui::PathToQ(e.path())));
}

QTEST_MAIN(StartAndZlogTest)
#include "start_and_zlog_test.moc"
