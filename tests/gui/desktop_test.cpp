// The desktop program as a keyboard user meets it: Qt's own texts in
// Japanese, where the focus goes, a form that keeps still, captions that fit
// at the smallest size, the viewer on a very long file, the grids' focus
// mark, the report window, the places of the secondary windows.
#include <QApplication>
#include <cstring>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include "adif_to_zlog_window.h"
#include "file_viewer.h"
#include "gui_test_support.h"
#include "report_window.h"
#include "status_label.h"
#include "table_grid.h"
#include "translations.h"
#include "window_places.h"

using namespace guitest;
namespace fs = std::filesystem;

namespace {

const std::string kCsv2 =
    "\"JA1ABC\",\"24/01/05\",\"12:34J\",\"59\",\"59\",\"7\",\"SSB\",\"1001\",\"\",\"J  \",\"Taro\",\"Tokyo\",\"\",\"\",\"0\"\r\n"
    "\"W1AW\",\"24/01/05\",\"13:00J\",\"59\",\"59\",\"14\",\"CW\",\"\",\"\",\"   \",\"Hiram\",\"CT\",\"\",\"\",\"8\"\r\n";

// An ADIF log in which every second record has no call: a long report.
std::string AdifWithGaps(int records) {
    std::string out = "export\r\n<EOH>\r\n";
    for (int i = 0; i < records; ++i) {
        if (i % 2 == 0) out += "<CALL:6>JA1ABC ";
        out += "<QSO_DATE:8>20240105 <TIME_ON:4>0334 <BAND:3>40M <MODE:2>CW <EOR>\r\n";
    }
    return out;
}

// The captions that do not get the room their size hint asks for.
QStringList ClippedCaptions(QWidget* top) {
    QStringList out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || qobject_cast<tw::gui::StatusLabel*>(w)) continue;
        QSize need;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            need = b->sizeHint();
            text = b->text();
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            need = l->sizeHint();
            text = l->text();
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            need = g->minimumSizeHint();
            text = g->title();
        } else {
            continue;
        }
        if (w->width() < need.width() || w->height() < need.height())
            out << QStringLiteral("%1 \"%2\": %3x%4 < %5x%6")
                       .arg(w->objectName(), text)
                       .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
    }
    return out;
}

QMap<QWidget*, QRect> Geometries(QWidget* top) {
    QMap<QWidget*, QRect> out;
    out.insert(top, top->geometry());
    // Every named control of the form (Qt's inner parts of a widget are left out).
    for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisibleTo(top) && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out.insert(w, w->geometry());
    return out;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void qtTranslationIsLoadedWhenInstalled();
    void focusAfterStartOpenAndConvert();
    void exitNeedsAClickOrItsKey();
    void longReportLeavesTheFormStill();
    void reportWindowCopiesAndSaves();
    void leagueBuildReportIsShown();
    void leagueDownloadReasonsAreShown();
    void minimumSizeShowsEveryCaption();
    void viewerOpensA600kLineFileAtOnce();
    void onlyTheFocusedGridMarksItsCell();
    void tabMovesThroughTheGrid();
    void l2hProgressFillsOnce();
    void secondaryWindowsOpenBesideAndComeBack();
};

void DesktopTest::qtTranslationIsLoadedWhenInstalled() {
    const QString installed = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    const QString loaded = tw::gui::LoadQtTranslation(*qApp);
    if (!QFile::exists(installed) && loaded.isEmpty()) QSKIP("Qt's Japanese translation is not installed");
    QVERIFY(!loaded.isEmpty());
    // The buttons of Qt's own dialogs now read in Japanese.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QVERIFY2(cancel != QStringLiteral("Cancel"), qPrintable(cancel));
    QVERIFY2(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"), "file dialog");
}

void DesktopTest::focusAfterStartOpenAndConvert() {
    Program p;
    auto& w = p.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Start: the first open command, with the focus frame shown.
    QCOMPARE(w.focusWidget(), w.firstOpenCommand());
    QVERIFY(w.testAttribute(Qt::WA_KeyboardFocusChange));
    // After an open: the conversion that fits; after the run: back there.
    twtest::WriteBytes(p.File("log.csv"), kCsv2);
    p.prompts.QueueFile(p.File("log.csv"));
    w.OpenHamlogCsv();
    QCOMPARE(w.focusWidget(), p.Button("cmdH2L"));
    QTest::keyClick(p.Button("cmdH2L"), Qt::Key_Space);  // Space runs the focused command
    QVERIFY2(fs::exists(p.File("log.adi")), qPrintable(p.Label("lblConv")->text()));
    QCOMPARE(w.focusWidget(), p.Button("cmdH2L"));
    twtest::WriteBytes(p.File("dx.adi"), AdifWithGaps(4));
    p.prompts.QueueFile(p.File("dx.adi"));
    w.OpenAdif();
    QCOMPARE(w.focusWidget(), p.Button("cmdL2H"));
    w.ConvertL2H();
    QCOMPARE(w.focusWidget(), p.Button("cmdL2H"));
    // A refused input leaves the focus where it was.
    twtest::WriteBytes(p.File("empty.csv"), "");
    p.prompts.QueueFile(p.File("empty.csv"));
    w.OpenHamlogCsv();
    QCOMPARE(w.focusWidget(), p.Button("cmdL2H"));
    QVERIFY(!w.exited());
    QVERIFY(p.prompts.unexpected.empty());
}

void DesktopTest::exitNeedsAClickOrItsKey() {
    Program p;
    auto& w = p.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Tab never lands on the exit commands.
    auto* end = p.Button("cmdEnd");
    QCOMPARE(end->focusPolicy(), Qt::NoFocus);
    QToolBar* tb = w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QCOMPARE(tb->widgetForAction(p.Tool(u8"終了"))->focusPolicy(), Qt::NoFocus);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    twtest::WriteBytes(p.File("log.csv"), kCsv2);
    p.prompts.QueueFile(p.File("log.csv"));
    w.OpenHamlogCsv();  // every command enabled that can be
    bool reachedConversion = false;
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != end);
        reachedConversion |= QApplication::focusWidget() == p.Button("cmdH2L");
    }
    QVERIFY(reachedConversion);
    // Space and Enter a few times on whatever has the focus end nothing. A key
    // that runs the focused conversion again is asked about its existing output.
    for (int i = 0; i < 6; ++i) p.prompts.QueueAnswer(false);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Space);
        QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    }
    p.prompts.answers.clear();  // queued for the keys that may ask; not every one does
    QVERIFY(!w.exited());
    // Alt+X is the exit's own key.
    QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier);
    QVERIFY(w.exited());
    QVERIFY(p.prompts.unexpected.empty());
}

void DesktopTest::longReportLeavesTheFormStill() {
    Program p;
    auto& w = p.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    twtest::WriteBytes(p.File("gaps.adi"), AdifWithGaps(400));
    p.prompts.QueueFile(p.File("gaps.adi"));
    w.OpenAdif();
    QApplication::processEvents();
    const auto before = Geometries(&w);
    w.ConvertL2H();
    QApplication::processEvents();
    auto* details = w.reportButton();
    QVERIFY(details->isVisible());
    // 200 records without a call, and the note that the league master is the shipped seed.
    QCOMPARE(details->text(), U(u8"詳細 (201 件)"));
    const auto after = Geometries(&w);
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(it.key()->metaObject()->className()),
                                                          it.key()->objectName(),
                                                          it.key()->parentWidget() ? it.key()->parentWidget()->objectName() : QString())));
    // A long status text is cut, never grown.
    auto* status = static_cast<tw::gui::StatusLabel*>(p.Label("lblConv"));
    const int height = status->height();
    status->setText(QString(400, QChar(u'長')) + QStringLiteral("\n2\n3\n4"));
    QApplication::processEvents();
    QCOMPARE(status->height(), height);
    QCOMPARE(status->ShownLines().size(), 2);
    QVERIFY(status->elided());
    QCOMPARE(Geometries(&w), after);
    QVERIFY(p.prompts.unexpected.empty());
}

void DesktopTest::reportWindowCopiesAndSaves() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("gaps.adi"), AdifWithGaps(6));
    p.prompts.QueueFile(p.File("gaps.adi"));
    w.OpenAdif();
    w.ConvertL2H();
    tw::gui::ReportWindow* r = w.reportButton()->ShowWindow();
    QCOMPARE(r->model().rowCount(), 4);  // three records and the note on the league master
    QCOMPARE(r->model().data(r->model().index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("gaps.adi"));
    QCOMPARE(r->model().data(r->model().index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("4"));
    QCOMPARE(r->model().data(r->model().index(1, 3), Qt::DisplayRole).toString(), U(u8"CALL がありません"));
    const QString header = U(u8"ファイル\tレコード番号\t種類\t理由\r\n");
    const QString row2 = U(u8"gaps.adi\t4\t読み飛ばし\tCALL がありません\r\n");
    // Copy: every row when none is selected, else the selected ones.
    r->Copy();
    QVERIFY(QApplication::clipboard()->text().startsWith(header));
    r->table()->selectRow(1);
    r->Copy();
    QCOMPARE(QApplication::clipboard()->text(), row2);
    // Save as text, CP932 or UTF-8, CR LF.
    p.prompts.QueueFile(p.File("report.txt"));
    QVERIFY(r->SaveText());
    const std::string cp932 = twtest::ReadBytes(p.File("report.txt"));
    QCOMPARE(tw::gui::Q(cp932), r->model().Text());
    QVERIFY(cp932.find(tw::gui::ToCp932(row2)) != std::string::npos);
    r->encoding()->setCurrentIndex(1);
    p.prompts.QueueFile(p.File("report-utf8.txt"));
    QVERIFY(r->SaveText());
    const std::string utf8 = twtest::ReadBytes(p.File("report-utf8.txt"));
    QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), r->model().Text());
    p.prompts.QueueCancel();
    QVERIFY(!r->SaveText());
    QVERIFY(p.prompts.messages.empty());
    QVERIFY(p.prompts.unexpected.empty());
    // Clearing the counts takes the button away.
    w.ClearCounts();
    QVERIFY(!w.reportButton()->isVisibleTo(&w));
}

void DesktopTest::leagueBuildReportIsShown() {
    Program p;
    const fs::path lists = twtest::FixturePath("jarl/server/Japanese/A_Shiryo/A-2_jcc-jcg");
    fs::copy_file(lists / "jcc-list.txt", p.File("JCC_DL.txt"));
    fs::copy_file(lists / "jcg-list.txt", p.File("JCG_DL.txt"));
    fs::copy_file(lists / "ku-list.txt", p.File("KU_DL.txt"), fs::copy_options::overwrite_existing);
    auto& w = p.Open();
    p.Menu("mnuMake_JCC_JCG")->trigger();
    QVERIFY2(w.reportButton()->isVisibleTo(&w), qPrintable(p.Label("lblConv")->text()));
    tw::gui::ReportWindow* r = w.reportButton()->ShowWindow();
    // The ward list's lines that the build skipped, by line number and reason.
    const QString text = r->model().Text();
    QVERIFY2(text.contains(U(u8"KU_DL.txt\t9\t読み飛ばし\t番号のない見出しです\r\n")), qPrintable(text));
    QVERIFY(p.prompts.unexpected.empty());
}

void DesktopTest::leagueDownloadReasonsAreShown() {
    // A server address that is not https: each list is refused before any
    // connection, and the report says so list by list.
    Program p;
    auto& w = p.Open();
    p.ws->settings.jarl_url = "http://192.0.2.1";
    p.Menu("mnuJARL_Download")->trigger();
    QCOMPARE(p.Label("lblConv")->text(), U(u8"ダウンロード 失 敗"));
    QVERIFY(w.reportButton()->isVisibleTo(&w));
    QCOMPARE(w.reportButton()->text(), U(u8"詳細 (4 件)"));  // the three lists and that none was saved
    const QString text = w.reportButton()->ShowWindow()->model().Text();
    for (const char8_t* name : {u8"JCC_DL.txt: ", u8"JCG_DL.txt: ", u8"KU_DL.txt: "})
        QVERIFY2(text.contains(U(name)), qPrintable(text));
    QVERIFY(p.prompts.unexpected.empty());
}

void DesktopTest::minimumSizeShowsEveryCaption() {
    // Run at 96 DPI and again at a scale of 1.5 (see CMakeLists.txt).
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("log.csv"), kCsv2);
    p.prompts.QueueFile(p.File("log.csv"));
    w.OpenHamlogCsv();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    // The form at its smallest still keeps to the window's largest size.
    QVERIFY2(w.minimumSizeHint().height() <= w.maximumHeight() && w.minimumSizeHint().width() <= w.maximumWidth(),
             qPrintable(QStringLiteral("%1x%2").arg(w.minimumSizeHint().width()).arg(w.minimumSizeHint().height())));
    QStringList clipped = ClippedCaptions(&w);
    QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("scale %1: ").arg(w.devicePixelRatioF()) + clipped.join('\n')));
    w.ShowAdifToZlog();
    QWidget* z = w.adifToZlog();
    z->resize(z->minimumSizeHint());
    QApplication::processEvents();
    clipped = ClippedCaptions(z);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
}

void DesktopTest::viewerOpensA600kLineFileAtOnce() {
    Program p;
    auto& w = p.Open();
    std::string text;
    text.reserve(600000 * 40);
    for (int i = 0; i < 600000; ++i) text += "JA1ABC,24/01/05,09:08U,599,599,7.100," + std::to_string(i) + "\r\n";
    text += std::string(300, 'W') + "\r\n";
    twtest::WriteBytes(p.File("big.csv"), text);
    // The display command runs from the event loop, as a click would.
    bool shown = false;
    QTimer::singleShot(0, &w, [&] { shown = w.ShowFileInViewer(p.File("big.csv")); });
    QTRY_VERIFY(shown);
    tw::gui::FileViewer* v = w.viewer();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->count(), 600001);
    // The rows come from a model that decodes a line only when it is drawn.
    QVERIFY(v->list()->uniformItemSizes());
    QCOMPARE(v->item(599999), QStringLiteral("JA1ABC,24/01/05,09:08U,599,599,7.100,599999"));
    // Both scroll bars at first show, the horizontal one as wide as the widest line.
    QTRY_VERIFY(v->list()->verticalScrollBar()->isVisible());
    QVERIFY(v->list()->horizontalScrollBar()->isVisible());
    QVERIFY(v->range() > 0);
    QVERIFY(v->list()->horizontalScrollBar()->maximum() + v->list()->viewport()->width() >= v->widest());
}

void DesktopTest::onlyTheFocusedGridMarksItsCell() {
    Program p;
    auto& w = p.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto mark = [](tw::gui::TableGrid* g) { return g->palette().color(QPalette::Active, QPalette::Highlight); };
    auto base = [](tw::gui::TableGrid* g) { return g->palette().color(QPalette::Active, QPalette::Base); };
    w.bandGrid()->setFocus();
    QTRY_VERIFY(w.bandGrid()->hasFocus());
    QVERIFY(mark(w.bandGrid()) != base(w.bandGrid()));
    QCOMPARE(mark(w.modeGrid()), base(w.modeGrid()));
    w.modeGrid()->setFocus();
    QTRY_VERIFY(w.modeGrid()->hasFocus());
    QCOMPARE(mark(w.bandGrid()), base(w.bandGrid()));
    QVERIFY(mark(w.modeGrid()) != base(w.modeGrid()));
}

void DesktopTest::tabMovesThroughTheGrid() {
    Program p;
    auto& w = p.Open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    tw::gui::TableGrid* g = w.modeGrid();
    g->setFocus();
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_Tab);  // as the help beside the grids says
    QCOMPARE(g->currentColumn(), 2);
    QTest::keyClick(g, Qt::Key_Tab);
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), 1);
    QVERIFY(g->hasFocus());
    // From the last cell Tab goes on to the next control.
    g->setCurrentCell(g->rowCount() - 1, g->columnCount() - 1);
    QTest::keyClick(g, Qt::Key_Tab);
    QVERIFY(!g->hasFocus());
}

void DesktopTest::l2hProgressFillsOnce() {
    Program p;
    auto& w = p.Open();
    twtest::WriteBytes(p.File("gaps.adi"), AdifWithGaps(3000));
    p.prompts.QueueFile(p.File("gaps.adi"));
    w.OpenAdif();
    auto* bar = p.Find<QProgressBar>("ProgressBar1");
    std::vector<int> values, maxima;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) { values.push_back(v); });
    bool running = true;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        if (running && v >= 0) maxima.push_back(bar->maximum());
    });
    w.ConvertL2H();
    running = false;
    QVERIFY(!maxima.empty());
    // One range for the whole run, values that only grow, up to the end.
    QVERIFY(std::all_of(maxima.begin(), maxima.end(), [&](int m) { return m == maxima.front(); }));
    std::vector<int> run;
    for (int v : values)
        if (v >= 0) run.push_back(v);
    while (run.size() > 1 && run.back() == 0) run.pop_back();  // the reset when the run has ended
    QStringList seen;
    for (int v : run) seen << QString::number(v);
    QVERIFY2(std::is_sorted(run.begin(), run.end()), qPrintable(seen.join(' ')));
    QVERIFY2(run.back() * 10 >= maxima.front() * 9, qPrintable(QStringLiteral("%1 of %2").arg(run.back()).arg(maxima.front())));
}

void DesktopTest::secondaryWindowsOpenBesideAndComeBack() {
    Program p;
    auto& w = p.Open();
    w.resize(500, 400);
    w.move(20, 20);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    twtest::WriteBytes(p.File("log.csv"), kCsv2);
    p.prompts.QueueFile(p.File("log.csv"));
    w.OpenHamlogCsv();
    w.ShowInputFile();
    tw::gui::FileViewer* v = w.viewer();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    // First time: on the main window's screen, not over its top-left corner.
    QCOMPARE(v->screen(), w.screen());
    QVERIFY(w.screen()->availableGeometry().contains(v->pos()));
    QVERIFY(v->pos() != w.pos());
    // Moved and closed: the next time it opens there again, and the place is in our own section.
    v->move(w.screen()->availableGeometry().topLeft() + QPoint(123, 77));
    v->resize(420, 300);
    const QPoint moved = v->pos();
    v->close();
    const auto stored = tw::gui::StoredPlace(p.ws->SettingsFile(), QStringLiteral("frmDisp2"));
    QVERIFY(stored);
    QCOMPARE(stored->topLeft(), moved);
    QCOMPARE(stored->size(), QSize(420, 300));
    w.ShowOutputFile();  // no output yet: nothing opens
    w.ShowInputFile();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->pos(), moved);
    QCOMPARE(v->size(), QSize(420, 300));
    // The program's own settings are still read as before.
    tw::Settings s;
    tw::ini_read(p.ws->SettingsFile(), s);
    QCOMPARE(s.Chk_15, std::string("0"));
    QVERIFY(p.prompts.unexpected.empty());
}

// "-scale F" runs the suite at the scale factor F (as on a 144 DPI screen with
// 1.5). It is an argument because Wine hands no QT_* variable to the program.
int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-scale") != 0) continue;
        qputenv("QT_SCALE_FACTOR", argv[i + 1]);
        for (int k = i; k + 2 <= argc; ++k) argv[k] = argv[k + 2];
        argc -= 2;
        break;
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    DesktopTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "desktop_test.moc"
