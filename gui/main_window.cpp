/*
 * Builds the main window, restores its options from the settings, applies the rules between the
 * options and saves everything at exit. The constructor first creates the widgets and then runs
 * FormLoad, which sets them from ws_.settings and ws_.state. After that a click goes through Guard
 * to a Select or Apply method, which changes the widgets and writes the choice into ws_.settings;
 * most choices are saved at once. Menu entries and tool bar buttons are found by string keys in
 * menu_ and toolbar_. The viewer, the editor and the ADIF-to-zLog window are created on first use.
 */
#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/version.h"
#include "commands/failure.h"
#include "commands/conversion.h"
#include "adif_to_zlog_window.h"
#include "csv_editor.h"
#include "file_viewer.h"
#include "main_window_rules.h"
#include "prompts.h"
#include "qt_text.h"
#include "report_window.h"
#include "status_label.h"
#include "table_grid.h"
#include "tables/conversion_tables.h"
#include "window_places.h"

namespace tw::gui {

namespace fs = std::filesystem;

namespace {

// Twips are 1440 to the inch, so the width of 12960 is 9 inches. The two values serve both as the
// largest size and as the size the window starts with.
constexpr int kMaxWidthTwips = 12960;
constexpr int kMaxHeightTwips = 10320;

// This and the two helpers below give the widget a parent, which then owns it, and an object name
// by which findChild can look it up.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QString& tip = QString()) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) c->setToolTip(tip);
    return c;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption = QString()) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

}  // namespace

MainWindow::MainWindow(Workspace& ws, Prompts& prompts, RunLog* log, QWidget* parent)
    : QMainWindow(parent), ws_(ws), prompts_(prompts), log_(log) {
    setObjectName(QStringLiteral("Tarnwick"));
    // The window is owned by whoever created it, and main holds it as a local variable, so closing
    // it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The font has to be set before BuildUi, which measures texts with fontMetrics() to fix the
    // minimum width of the count labels and of the year field.
    setFont(JapaneseFont(9));
    // FormLoad reaches the widgets through the member pointers, so they must all exist before it
    // runs.
    BuildUi();
    FormLoad();
}

FileViewer* MainWindow::viewer() const { return viewer_.data(); }
AdifToZlogWindow* MainWindow::adifToZlog() const { return adif2zlog_.data(); }
CsvEditor* MainWindow::editor() const { return editor_.data(); }

// These windows are created without a parent, so Qt does not delete them along with this one. The
// ADIF-to-zLog window was given a reference to this object and so must go first. Deleting a null
// pointer does nothing, which covers windows that were not opened.
MainWindow::~MainWindow() {
    delete viewer_.data();
    delete adif2zlog_.data();
    delete editor_.data();
}

// --- building the window ------------------------------------------------------------

void MainWindow::BuildUi() {
    BuildMenus();
    BuildToolbar();
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);

    auto* files = new QGridLayout();
    lblIn_label_ = MakeLabel(central, "lblIn", U(u8"入力 ﾌ ｧ ｲ ﾙ"));
    lblOut_ = MakeLabel(central, "lblOut", U(u8"出力 ﾌ ｧ ｲ ﾙ 　"));
    lblInFile_ = MakeLabel(central, "lblInFile");
    lblOutFile_ = MakeLabel(central, "lblOutFile");
    lblInFile_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblOutFile_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    files->addWidget(lblIn_label_, 0, 0);
    files->addWidget(lblInFile_, 0, 1);
    files->addWidget(lblOut_, 1, 0);
    files->addWidget(lblOutFile_, 1, 1);
    files->setColumnStretch(1, 1);
    v->addLayout(files);

    auto* body = new QHBoxLayout();
    // BuildLeft must run before BuildRight. The left side creates Check_[1] to Check_[8] and
    // Frame1_; the right side places Frame1_ in its own column and connects the click rules of all
    // sixteen check boxes, so it would otherwise work with pointers not yet set.
    body->addWidget(BuildLeft(), 1);
    body->addWidget(BuildRight(), 1);
    v->addLayout(body);
    v->addWidget(BuildTables(), 1);
    setCentralWidget(central);

    setWindowTitle(U(u8" for ＴＨＷ５ :  Tarnwick   ver ") + QStringLiteral(TW_VERSION) +
                   QStringLiteral("     coded by Kelwyn"));
    setMaximumSize(TwipsToPxX(this, kMaxWidthTwips), TwipsToPxY(this, kMaxHeightTwips));
    resize(TwipsToPxX(this, kMaxWidthTwips), TwipsToPxY(this, kMaxHeightTwips));
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The owner's type is left open because both the menu bar and a menu can own a submenu. The
    // submenu's action is stored under its name, so that other methods can enable or disable the
    // whole menu by that key.
    auto addMenu = [this](auto* owner, const char* name, const QString& caption) {
        QMenu* m = owner->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        menu_.insert(QString::fromLatin1(name), m->menuAction());
        return m;
    };
    // Stores each entry under its name as well, for enabling by key and for the tool bar buttons
    // that trigger a menu entry. Passing this as the context ends the connection when the window
    // is destroyed.
    auto addItem = [this](auto* owner, const char* name, const QString& caption, auto slot) {
        QAction* a = owner->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        menu_.insert(QString::fromLatin1(name), a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* fileH2L = addMenu(bar, "mnuFile_H2L", U(u8"[ ﾌｧｲﾙ H2L ]"));
    QMenu* hamlog = addMenu(fileH2L, "mnuHamlog", QStringLiteral("Hamlog"));
    // The contest name is cleared before the open command, so what the command writes there stays.
    // The message and the bar are cleared after it, so what the command leaves there goes. The
    // other open entries keep the same order; the adi entry also clears the converted count.
    addItem(hamlog, "mnuOpen_hdb", U(u8"開く *.hdb"), [this] {
        lblCont_name_->clear();
        OpenHamlogDb();
        lblMsg_->clear();
        ProgressBar1_->reset();
    });
    addItem(hamlog, "mnuOpen_csv", U(u8"開く *.csv"), [this] {
        lblCont_name_->clear();
        OpenHamlogCsv();
        lblMsg_->clear();
        ProgressBar1_->reset();
    });
    QMenu* zlog = addMenu(fileH2L, "mnuzLog", QStringLiteral("zLog"));
    addItem(zlog, "mnuOpen_zlog_all", U(u8"開く all"), [this] {
        lblCont_name_->clear();
        OpenZLogAll();
        lblMsg_->clear();
        ProgressBar1_->reset();
    });
    addItem(zlog, "mnuOpen_zlog_zlo", U(u8"開く zLo"), [this] {
        lblCont_name_->clear();
        OpenZLogZlo();
        lblMsg_->clear();
        ProgressBar1_->reset();
    });
    QMenu* fileL2H = addMenu(bar, "mnuFile_L2H", U(u8"[ ﾌｧｲﾙ L2H ]"));
    addItem(fileL2H, "mnuOpen_adi", U(u8"開く *.adi"), [this] {
        lblCont_name_->clear();
        OpenAdif();
        lblMsg_->clear();
        lblInfo_->clear();
        ProgressBar1_->reset();
    });
    QMenu* disp = addMenu(bar, "mnuDisp", U(u8"[ 表示 ]"));
    addItem(disp, "mnuDisp_in", U(u8"入力ﾌｧｲﾙ"), [this] { ShowInputFile(); });
    addItem(disp, "mnuDisp_out", U(u8"出力ﾌｧｲﾙ"), [this] { ShowOutputFile(); });
    addItem(bar, "mnuClear", U(u8"[ 件数消去 ]"), [this] { ClearCounts(); });
    addItem(bar, "mnuHelp", U(u8"[ 変換テーブルの説明 ]"), [this] { ShowTableHelp(); });
    addItem(bar, "mnuEditHelp", U(u8"[ 編集方法説明 ]"), [this] { ShowEditHelp(); });
    QMenu* tool = addMenu(bar, "mnuTool", U(u8"[ Tool ]"));
    QMenu* lists = addMenu(tool, "mnuGet_JCC_JCG", U(u8"JCC , JCG  , 区リスト"));
    addItem(lists, "mnuJARL_Download", U(u8"JARL よりJCC , JCG  , 区リストの取得"), [this] { DownloadLeagueLists(); });
    addItem(lists, "mnuMake_JCC_JCG", U(u8"JCC , JCG , 区リストの作成"), [this] { BuildLeagueMaster(); });
    addItem(tool, "adif2zlog_all", QStringLiteral("ADIF to zLog ALL"), [this] { ShowAdifToZlog(); });
    addItem(tool, "mnuMake_dxcc_hl_dat", U(u8"dxcc_hl.dat の作成"), [this] { BuildDxccHlDat(); });
}

void MainWindow::BuildToolbar() {
    QToolBar* tb = addToolBar(QStringLiteral("Toolbar1"));
    tb->setObjectName(QStringLiteral("Toolbar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The key and not the caption names the action and is its index in toolbar_. The button
    // captioned "H -> L", for example, is found as "変換 H2L". SetConvEnables, SetDisplayEnables and
    // firstOpenCommand look buttons up by these keys, so a key changed here must be changed there
    // too.
    struct Button {
        const char8_t *caption, *key, *description, *tip;
        std::function<void()> run;
    };
    // The two zLog buttons trigger their menu entries and so also clear the contest name, message
    // and bar as the menu does. The other open buttons call the open method directly and leave out
    // that clearing. The lookup in menu_ happens at the click, not while this table is built.
    const Button buttons[] = {
        {u8"開 hdb", u8"開 hdb", u8"開く hdb", u8"THW5 Hamlogの Hamlog.hdb 形式ﾌｧｲﾙ を開く。", [this] { OpenHamlogDb(); }},
        {u8"新 csv", u8"新 csv", u8"新 csv", u8"THW5 Hamlog 5.00以降のcsv形式のﾌｧｲﾙを開く。", [this] { OpenHamlogCsv(); }},
        {u8"z 開 all", u8"z 開 all", u8"", u8"zLog の *.all 形式のﾌｧｲﾙを開きます。",
         [this] { menu_.value(QStringLiteral("mnuOpen_zlog_all"))->trigger(); }},
        {u8"z 開 zlo", u8"z 開 zlo", u8"", u8"zLog の *.zlo 形式のﾌｧｲﾙを開きます。",
         [this] { menu_.value(QStringLiteral("mnuOpen_zlog_zlo"))->trigger(); }},
        {u8"開 adi", u8"開 adi", u8"開く adi", u8"Loggerのadi形式のﾌｧｲﾙを開く。", [this] { OpenAdif(); }},
        {u8"表示 i", u8"表示 i", u8"表示 i", u8"入力ﾌｧｲﾙを表示する。", [this] { ShowInputFile(); }},
        {u8"表示 o", u8"表示 o", u8"表示 o", u8"出力ﾌｧｲﾙを表示する。", [this] { ShowOutputFile(); }},
        {u8"H -> L", u8"変換 H2L", u8"変換　H2L", u8"Hamlog からLoggerに変換", [this] { ConvertH2L(); }},
        {u8"eQSL", u8"eQSL", u8"eQSL", u8"eQSL.cc 用の ADIF を作成する。", [this] { ConvertEqsl(); }},
        {u8"L -> H", u8"変換 L2H", u8"変換　L2H", u8"LoggerからHamlogに変換", [this] { ConvertL2H(); }},
        {u8"終了", u8"終了", u8"終了", u8"ﾌﾟﾛｸﾞﾗﾑの終了", [this] { ExitProgram(); }},
    };
    for (const auto& b : buttons) {
        QAction* a = tb->addAction(U(b.caption));
        a->setObjectName(U(b.key));
        a->setData(U(b.description));  // the button's description
        a->setToolTip(U(b.tip));
        connect(a, &QAction::triggered, this, b.run);
        toolbar_.insert(U(b.key), a);
        // The buttons take the keyboard focus too (Tab reaches them), all but the exit.
        if (QWidget* button = tb->widgetForAction(a); button && U(b.key) != U(u8"終了"))
            button->setFocusPolicy(Qt::TabFocus);
    }
}

QWidget* MainWindow::BuildLeft() {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    // Two lines of status; what does not fit is elided, so the form never moves.
    lblConv_ = new StatusLabel(2, w);
    lblConv_->setObjectName(QStringLiteral("lblConv"));
    lblConv_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    v->addWidget(lblConv_);

    // The counts keep their width whatever they show; the details button keeps its place.
    auto* counts = new QHBoxLayout();
    lblIn__ = MakeLabel(w, "lblIn_");
    lblInfo_ = MakeLabel(w, "lblInfo");
    lblMsg_ = MakeLabel(w, "lblMsg");
    // Room for an eight-digit count is reserved, so the labels do not change the row's layout as
    // the numbers grow up to that size.
    const int countWidth = fontMetrics().horizontalAdvance(ConvCountText(99999999));
    for (QLabel* l : {lblIn__, lblInfo_}) {
        l->setMinimumWidth(countWidth);
        counts->addWidget(l);
    }
    lblMsg_->setMinimumWidth(fontMetrics().horizontalAdvance(Q(msg::Finished())) * 2);
    counts->addWidget(lblMsg_);
    counts->addStretch(1);
    cmdReport_ = new ReportButton(prompts_, ws_.SettingsFile(), w);
    counts->addWidget(cmdReport_);
    v->addLayout(counts);
    ProgressBar1_ = new QProgressBar(w);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->setMaximumHeight(12);
    v->addWidget(ProgressBar1_);

    auto* buttons = new QGridLayout();
    cmdH2L_ = new QPushButton(U(u8"変換　H -> L"), w);
    cmdH2L_->setObjectName(QStringLiteral("cmdH2L"));
    cmdH2L_->setToolTip(U(u8"HamlogﾌｧｲﾙからADIFﾌｧｲﾙへ変換します"));
    cmdeqsl_ = new QPushButton(U(u8" for ｅＱＳＬ"), w);
    cmdeqsl_->setObjectName(QStringLiteral("cmdeqsl"));
    cmdeqsl_->setToolTip(U(u8"eQSL.cc へ　upload　出来る ADIF ﾌｧｲﾙに変換します"));
    cmdL2H_ = new QPushButton(U(u8"変換　L -> H"), w);
    cmdL2H_->setObjectName(QStringLiteral("cmdL2H"));
    cmdL2H_->setToolTip(U(u8"ADIFﾌｧｲﾙからHamlogﾌｧｲﾙへ変換します"));
    cmdEnd_ = new QPushButton(U(u8"終　了"), w);
    cmdEnd_->setObjectName(QStringLiteral("cmdEnd"));
    // Never the focus: a stray Space or Enter cannot end the program. A click
    // or Alt+X does.
    cmdEnd_->setFocusPolicy(Qt::NoFocus);
    cmdEnd_->setAutoDefault(false);
    cmdEnd_->setToolTip(QKeySequence(Qt::ALT | Qt::Key_X).toString(QKeySequence::NativeText));
    auto* exitKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
    connect(exitKey, &QShortcut::activated, this, [this] { ExitProgram(); });
    buttons->addWidget(cmdH2L_, 0, 0);
    buttons->addWidget(cmdeqsl_, 0, 1);
    buttons->addWidget(cmdL2H_, 1, 0);
    buttons->addWidget(cmdEnd_, 1, 1);
    v->addLayout(buttons);
    connect(cmdH2L_, &QPushButton::clicked, this, [this] { ConvertH2L(); });
    connect(cmdeqsl_, &QPushButton::clicked, this, [this] { ConvertEqsl(); });
    connect(cmdL2H_, &QPushButton::clicked, this, [this] { ConvertL2H(); });
    connect(cmdEnd_, &QPushButton::clicked, this, [this] { ExitProgram(); });

    Frame4_ = MakeFrame(w, "Frame4", U(u8" ＪＳＴ　， ＵＴＣ　変換 "));
    Frame4_->setToolTip(U(u8"ファイル形式変換時に指定方法で　JST <--> UTC の変換をします。"));
    {
        auto* g = new QGridLayout(Frame4_);
        const char8_t* caps[4] = {u8"変換なし", u8"全てJST", u8"全てUTC", u8"JＡ局はＪST"};
        const char8_t* tips[4] = {u8"", u8"UTC --> JST に変換します。", u8"JST --> UTC に変換します。",
                                  u8"JA 局は  UTC --> JST に変換します。"};
        // Fills a two by two block: button 3, for example, goes to row 1, column 1. The index is
        // also the value kept in Op_1, so the order of the captions must not change. An empty tip
        // string is recognised by its first character and sets no tool tip.
        for (int i = 0; i < 4; ++i) {
            auto* r = new QRadioButton(U(caps[i]), Frame4_);
            r->setObjectName(QStringLiteral("Option1_%1").arg(i));
            if (*tips[i]) r->setToolTip(U(tips[i]));
            g->addWidget(r, i / 2, i % 2);
            Option1_[static_cast<std::size_t>(i)] = r;
            // The clicked signal comes from the user and not from setChecked, so SelectOption1 can
            // check a button from code without being called again. The index is captured by value
            // because the loop variable is gone by the time of the click.
            connect(r, &QRadioButton::clicked, this, [this, i] {
                if (Guard()) SelectOption1(i);
            });
        }
        // Both labels start empty; ApplyTimeMode writes the texts that belong to the chosen
        // button.
        lblJ2U_ = MakeLabel(Frame4_, "lblJ2U");
        lblJ2U__ = MakeLabel(Frame4_, "lblJ2U_");
        g->addWidget(lblJ2U_, 2, 0);
        g->addWidget(lblJ2U__, 2, 1);
    }
    v->addWidget(Frame4_);

    // The frame is created here but not added to this column's layout. BuildRight adds it to its
    // own, which also gives it a new parent.
    Frame1_ = MakeFrame(w, "Frame1", U(u8" Ｈ -> Ｌ 変換時に下記のデータは出力しない "));
    {
        auto* h = new QHBoxLayout(Frame1_);
        // A box's index in Check_ is the number in its object name and in its Chk_ setting.
        // ApplyCheckKey, the restore step of FormLoad and the loops over the boxes depend on this
        // match.
        Check_[3] = MakeCheck(Frame1_, "Check3", U(u8"時刻表示が ＪＳＴ"));
        Check_[4] = MakeCheck(Frame1_, "Check4", U(u8"Ｃｏｄｅ が ５００Ａ 以下"));
        h->addWidget(Check_[3]);
        h->addWidget(Check_[4]);
    }
    Frame3_ = MakeFrame(w, "Frame3", U(u8" 指定した Rmks のみ転記する "));
    {
        auto* h = new QHBoxLayout(Frame3_);
        Check_[1] = MakeCheck(Frame3_, "Check1", U(u8"Ｒｍｋｓ １"));
        Check_[2] = MakeCheck(Frame3_, "Check2", U(u8"Ｒｍｋｓ ２"));
        h->addWidget(Check_[1]);
        h->addWidget(Check_[2]);
    }
    v->addWidget(Frame3_);
    Frame2_ = MakeFrame(w, "Frame2", U(u8" Rmks に全角が含まれていても Comment に転記する "));
    {
        auto* h = new QHBoxLayout(Frame2_);
        Check_[5] = MakeCheck(Frame2_, "Check5", U(u8"Ｒｍｋｓ １"));
        Check_[6] = MakeCheck(Frame2_, "Check6", U(u8"Ｒｍｋｓ ２"));
        h->addWidget(Check_[5]);
        h->addWidget(Check_[6]);
    }
    v->addWidget(Frame2_);
    v->addLayout(BuildNameRow(w));
    v->addStretch(1);
    return w;
}

// The row is returned without a parent; the caller's addLayout takes it over, and the boxes in it
// belong to w.
QLayout* MainWindow::BuildNameRow(QWidget* w) {
    auto* row = new QHBoxLayout();
    // Check7 has no caption of its own: a short one from its tool tip tells it from Check8.
    Check_[7] = MakeCheck(w, "Check7", Q(msg::Check7Label()), U(u8"/ を含むｺｰﾙは転記を変更する。"));
    Check_[8] = MakeCheck(w, "Check8", U(u8" Ｈ -> Ｌ 変換時に半角の Ｎａｍｅ を転記する "));
    row->addWidget(Check_[7]);
    row->addSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
    row->addWidget(Check_[8], 1);
    return row;
}

QWidget* MainWindow::BuildRight() {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    Frame5_ = MakeFrame(w, "Frame5", U(u8" ＷＡＳ 州名 , IOTA , CQ zone , ITU zone 関係 "));
    {
        auto* g = new QGridLayout(Frame5_);
        Check_[9] = MakeCheck(Frame5_, "Check9", U(u8"転記する"));
        g->addWidget(Check_[9], 0, 0);
        const char8_t* caps[3] = {u8"Ｒｍｋｓ １", u8"Ｒｍｋｓ ２", u8"不特定"};
        // The buttons stand in columns 1 to 3, beside Check9 in column 0. As with the time
        // options, the index is the stored value, here that of Op_2.
        for (int i = 0; i < 3; ++i) {
            auto* r = new QRadioButton(U(caps[i]), Frame5_);
            r->setObjectName(QStringLiteral("Option2_%1").arg(i));
            g->addWidget(r, 0, i + 1);
            Option2_[static_cast<std::size_t>(i)] = r;
            connect(r, &QRadioButton::clicked, this, [this, i] {
                if (!Guard()) return;
                // A changed choice makes the shown result out of date, so the converted count,
                // message and bar are cleared first.
                ClearStatus();
                SelectOption2(i);
            });
        }
        Check_[10] = MakeCheck(Frame5_, "Check10", U(u8"接頭語あり"), U(u8"接頭語あり の時のみ取得します。"));
        Check_[11] = MakeCheck(Frame5_, "Check11", U(u8"接頭語あり、無し"), U(u8"接頭語あり、無し の両方取得します。"));
        g->addWidget(Check_[10], 1, 0, 1, 2);
        g->addWidget(Check_[11], 1, 2, 1, 2);
        txtWas_ = new QLineEdit(Frame5_);
        txtWas_->setObjectName(QStringLiteral("txtWas"));
        Command1_ = new QPushButton(U(u8"記入欄の文字を消す"), Frame5_);
        Command1_->setObjectName(QStringLiteral("Command1"));
        g->addWidget(txtWas_, 2, 0, 1, 2);
        g->addWidget(Command1_, 2, 2, 1, 2);
        connect(Command1_, &QPushButton::clicked, this, [this] { txtWas_->clear(); });
    }
    v->addWidget(Frame5_);

    Frame6_ = MakeFrame(w, "Frame6", U(u8" ｚＬｏｇ　のデータの時刻は？ "));
    {
        auto* g = new QGridLayout(Frame6_);
        const char8_t* caps[2] = {u8"U T C", u8"J S T"};
        // Unlike the Option2 buttons, a click here leaves the status of the last conversion
        // standing. SelectOption3 decides which of the two buttons ends up checked.
        for (int i = 0; i < 2; ++i) {
            auto* r = new QRadioButton(U(caps[i]), Frame6_);
            r->setObjectName(QStringLiteral("Option3_%1").arg(i));
            g->addWidget(r, 0, i);
            Option3_[static_cast<std::size_t>(i)] = r;
            connect(r, &QRadioButton::clicked, this, [this, i] {
                if (Guard()) SelectOption3(i);
            });
        }
        // The year is given to the constructor, before textChanged is connected, so this starting
        // text does not overwrite set_YYYY in the settings.
        txtYYYY_ = new QLineEdit(QStringLiteral("2004"), Frame6_);
        txtYYYY_->setObjectName(QStringLiteral("txtYYYY"));
        txtYYYY_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
        Check_[12] = MakeCheck(Frame6_, "Check12", U(u8"システム日付より取得"));
        g->addWidget(txtYYYY_, 1, 0);
        g->addWidget(Check_[12], 1, 1);
        Label1_ = MakeLabel(Frame6_, "Label1", U(u8"コンテスト名　："));
        lblCont_name_ = MakeLabel(Frame6_, "lblCont_name");
        g->addWidget(Label1_, 2, 0);
        g->addWidget(lblCont_name_, 2, 1);
        // Runs for typed text and for setText from code alike, so each change of the field is
        // stored and saved at once. Setting the text it already has gives no signal and no save.
        connect(txtYYYY_, &QLineEdit::textChanged, this, [this](const QString& t) {
            ws_.settings.set_YYYY = ToCp932(t);
            Save();
        });
    }
    v->addWidget(Frame6_);
    // The H->L exclusions stand in this column, which has the room for them,
    // so the form keeps its height with the style's own margins.
    v->addWidget(Frame1_);

    Check_[13] = MakeCheck(w, "Check13", U(u8"起動時に JCC JCG の更新日付けを調査する。"),
                           U(u8"Web に接続可能ならば、起動時に JARL のＨＰの JCC,JCG ファイルの更新日を調べます。"));
    Check_[14] = MakeCheck(w, "Check14", U(u8"P5/4L4FN 形式時の $DX を Comment に転記する"));
    Check_[15] = MakeCheck(w, "Check15", U(u8"エラーログは出力しない"));
    Check_[16] = MakeCheck(w, "Check16", U(u8"QTH を転記する"));
    for (int n = 13; n <= 16; ++n) v->addWidget(Check_[static_cast<std::size_t>(n)]);
    v->addStretch(1);

    // Click rules of the check boxes.
    for (int n = 1; n <= 16; ++n) {
        QCheckBox* c = Check_[static_cast<std::size_t>(n)];
        // Reacts to user clicks; setChecked does not come through here, which is why FormLoad
        // calls the rules itself.
        connect(c, &QCheckBox::clicked, this, [this, n] {
            if (!Guard()) return;
            // Boxes 7 and 12 to 16 leave the status standing. A click on box 7, for instance,
            // clears nothing and falls to the default case, where ApplyCheckKey stores Chk_7; a
            // click on box 3 clears the status and then takes the same path.
            if ((n >= 1 && n <= 6) || (n >= 8 && n <= 11)) ClearStatus();
            switch (n) {
            case 1: ApplyRmks1Choice(); break;
            case 2: ApplyRmks2Choice(); break;
            case 9: ApplyCheck9(); break;
            case 10: ApplyCheck10(); break;
            case 11: ApplyCheck11(); break;
            case 12: ApplyCheck12(); break;
            case 13: case 14: case 15: case 16: ApplyColoredCheck(n); break;
            default: ApplyCheckKey(n); break;
            }
        });
    }
    return w;
}

// Creates both table grids and the help column beside them. The rows are empty at this point;
// FormLoad fills them once the tables are loaded, and ExitProgram reads them back.
QWidget* MainWindow::BuildTables() {
    Frame7_ = MakeFrame(this, "Frame7", QString());
    auto* g = new QGridLayout(Frame7_);
    grid1_ = new TableGrid({U(u8" No"), U(u8" ADIF"), U(u8"  CSV"), U(u8" メモ書き"), U(u8"配置先")},
                           {500, 1000, 1000, 1490, 830}, static_cast<int>(kBandLookupRows), Frame7_);
    grid1_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid1_->editBox()->setObjectName(QStringLiteral("Text1"));
    grid2_ = new TableGrid({U(u8" No"), U(u8" ADIF"), U(u8"  CSV")}, {500, 1000, 1000},
                           static_cast<int>(kModeLookupRows), Frame7_);
    grid2_->setObjectName(QStringLiteral("MSFlexGrid2"));
    grid2_->editBox()->setObjectName(QStringLiteral("Text4"));
    const char8_t* help[8] = {
        u8"バンド変換テーブル ( Band_tbl.ini )",
        u8"モード変換テーブル ( Mode_tbl.ini )",
        u8"セルを選んで Enter か F2 で編集",
        u8"Enter / Tab で次の欄へ、Esc で取り消し",
        u8"メモ書き : L -> H で Rmks に書く文字",
        u8"配置先 : 1 Rmks1の前 2 Rmks1の後",
        u8"　　　　 3 Rmks2の前 4 Rmks2の後",
        u8"変更は終了時に保存、次回起動時から有効",
    };
    auto* helpBox = new QVBoxLayout();
    helpBox->setSpacing(0);
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(U(help[i]), Frame7_);
        // Numbers the labels Label2 to Label9, since Label1 is already the contest caption.
        l->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        helpBox->addWidget(l);
    }
    helpBox->addStretch(1);
    int gridWidth = 0;
    // The widths are read back from the grid and not from the numbers passed to its constructor,
    // so the minimum fits the columns as the grid really made them.
    for (int c = 0; c < grid1_->columnCount(); ++c) gridWidth += grid1_->columnWidth(c);
    grid1_->setMinimumWidth(gridWidth + 22);
    int modeWidth = 0;
    for (int c = 0; c < grid2_->columnCount(); ++c) modeWidth += grid2_->columnWidth(c);
    grid2_->setMinimumWidth(modeWidth + 22);
    g->addWidget(grid1_, 0, 0);
    g->addWidget(grid2_, 0, 1);
    g->addLayout(helpBox, 0, 2);
    // Extra width goes to the help column, not to the grids.
    g->setColumnStretch(2, 1);
    return Frame7_;
}

// --- load -------------------------------------------------------------------------

void MainWindow::Log(const char8_t* line) {
    // The log is absent in a screenshot run. The cast leaves the bytes as they are, so a line is
    // written in UTF-8.
    if (log_) log_->Line(reinterpret_cast<const char*>(line));
}

// Brings the new widgets into line with the settings and the conversion state. The order matters:
// settings are read, starting enables set, boxes and options restored, and only then do
// RefreshInputState and the rules run that depend on both the boxes and the input type. Many of
// the rules called on the way save the settings, so a step must not read a widget before that
// widget was restored.
void MainWindow::FormLoad() {
    // The states the window has before the settings are restored.
    for (int n : {1, 2, 9, 16}) Check_[static_cast<std::size_t>(n)]->setChecked(true);
    Option1_[0]->setChecked(true);
    Option2_[2]->setChecked(true);

    Log(u8"     Form_Load()");
    ini_read(ws_.SettingsFile(), ws_.settings);
    Log(u8"     ini_read");
    resize(width(), TwipsToPxY(this, kMaxHeightTwips));
    ProgressBar1_->reset();

    // This is a reference, so the checks further down see the state as the steps in between leave
    // it.
    const ConvState& st = ws_.state;
    if (!st.HasInput()) {
        lblInFile_->setText(Q(msg::NoInputPrompt()));
        SetFore(lblInFile_, kRed);
        // Without an input file neither direction can be converted.
        SetConvEnables(false, false);
        menu_.value(QStringLiteral("mnuDisp"))->setEnabled(false);
        toolbar_.value(U(u8"表示 i"))->setEnabled(false);
        toolbar_.value(U(u8"表示 o"))->setEnabled(false);
    } else {
        ShowFileLabels();
        SetDisplayEnables();
        if ((st.InType == "hdb" || st.InType == "csv") && st.InCheck == 0) {
            SetConvEnables(true, false);
            Check_[8]->setEnabled(true);
        } else if (st.InType == "adi") {
            SetConvEnables(false, true);
            SetHamlogOptionsEnabled(false);
        }
    }
    if (st.LastConv > 0) ShowCounts();

    // Restore the controls; a control restored to a state other than its
    // initial one runs its rule as a click does.
    const Settings& s = ws_.settings;
    // The rule is skipped when the box is restored to its initial state; the steps after the loop
    // catch up for boxes 1, 2 and 9. Box 9 waits in any case, because its rule sets the enables of
    // other boxes and options.
    auto restore = [this](int n, bool on, bool initial) {
        QCheckBox* c = Check_[static_cast<std::size_t>(n)];
        c->setChecked(on);
        if (on == initial) return;
        switch (n) {
        case 1: ApplyRmks1Choice(); break;
        case 2: ApplyRmks2Choice(); break;
        case 9: break;  // applied below
        case 10: ApplyCheck10(); break;
        case 11: ApplyCheck11(); break;
        default: ApplyCheckKey(n); break;
        }
    };
    // A copy, not references: rules that run during the loop write to the settings, and each box
    // must still be restored from the value that was loaded. The leading 0 lets the box number
    // serve as the index.
    const std::int16_t chk[12] = {0, s.Chk_1, s.Chk_2, s.Chk_3, s.Chk_4, s.Chk_5, s.Chk_6,
                                  s.Chk_7, s.Chk_8, s.Chk_9, s.Chk_10, s.Chk_11};
    // Boxes 10 and 11 exclude each other. If the file has both at 1, box 10 is checked first and
    // finds 11 still off; then box 11 is checked, and its rule switches 10 off and sets Chk_10 to
    // 0. So 11 wins.
    for (int n = 1; n <= 11; ++n) restore(n, chk[n] == 1, n == 1 || n == 2 || n == 9);
    Check_[13]->setChecked(s.Chk_13 == 1);
    Check_[14]->setChecked(s.Chk_14 == 1);
    Check_[15]->setChecked(s.Chk_15 == "1");
    Check_[16]->setChecked(s.Chk_16 == "1");
    // A first start's file leaves Chk_16 empty; save it in the "0"/"1" form of every later save.
    if (s.Chk_16 != "1" && s.Chk_16 != "0") {
        ws_.settings.Chk_16 = "0";
        Save();
    }
    for (int n = 13; n <= 16; ++n)
        SetFore(Check_[static_cast<std::size_t>(n)], Check_[static_cast<std::size_t>(n)]->isChecked() ? kBlue : kBlack);
    // A stored value outside 0 to 3 is ignored, so button 0, checked above, stays. For a stored 0
    // the rule is not run at this point either.
    if (s.Op_1 >= 0 && s.Op_1 < 4) {
        Option1_[static_cast<std::size_t>(s.Op_1)]->setChecked(true);
        if (s.Op_1 != 0) SelectOption1(s.Op_1);
    }
    // Checking a button from code does not colour it, so the group is coloured once the final
    // choice stands.
    ColorGroup(Option1_.data(), 4);
    if (s.Op_2 >= 0 && s.Op_2 < 3) Option2_[static_cast<std::size_t>(s.Op_2)]->setChecked(true);
    ColorGroup(Option2_.data(), 3);
    if (s.Op_3 >= 0 && s.Op_3 < 2) SelectOption3(s.Op_3);
    // SelectOption3 has done this already for a valid Op_3; the call here covers a stored value
    // out of range too.
    ApplyZoneOption(ws_);
    txtWas_->setText(Q(s.was_moji));

    // Must come after the boxes are restored, because it copies boxes 1 to 8 back into the
    // settings. Earlier it would overwrite the loaded values with the initial states. For csv and
    // adi input it also replaces the restored time option by the one that fits the type.
    RefreshInputState();
    // Boxes 1 and 2 start checked, so restoring a checked state ran no rule. These two calls make
    // sure that boxes 5 and 6 and their frame follow them.
    ApplyRmks1Choice();
    ApplyRmks2Choice();
    // Comes after the two calls above, since they may have enabled Check5, Check6 and Frame2
    // again, which are not for ADIF input.
    if (st.InType == "adi") {
        for (QWidget* c : {static_cast<QWidget*>(Frame1_), static_cast<QWidget*>(Check_[3]), static_cast<QWidget*>(Check_[4]),
                           static_cast<QWidget*>(Frame2_), static_cast<QWidget*>(Check_[1]), static_cast<QWidget*>(Check_[2]),
                           static_cast<QWidget*>(Frame3_), static_cast<QWidget*>(Check_[5]), static_cast<QWidget*>(Check_[6])})
            c->setEnabled(false);
    }
    // Run here rather than during the restore, when the input type is settled, because the rule
    // treats ADIF input differently.
    ApplyCheck9();
    if (st.InType == "adi")
        SetConvMessage(U(u8"Logger32の ADIF形式のファイルから\nHamlog にて読み込み可能なcsv形式に変換します。 "), kGreen);
    if (s.Chk_12 == 1) {
        Check_[12]->setChecked(true);
        ApplyCheck12();
        txtYYYY_->setText(Q(ws_.settings.set_YYYY));
    } else {
        Check_[12]->setChecked(false);
    }
    lblIn__->setText(InputCountText(st.InCount));
    lblInfo_->setText(ConvCountText(st.ConvCount));

    // The band and mode tables, in memory and in their grids.
    try {
        // A failure is shown in red and the window still opens. The tables may then be absent,
        // which is why they are tested before each use; the grid is filled from an empty list in
        // that case.
        LoadConversionTables(ws_);
    } catch (const std::exception& e) {
        SetConvMessage(Q(FailureText(e)), kRed);
    }
    std::vector<std::vector<std::string>> rows;
    if (ws_.tables)
        for (const auto& r : ws_.tables->band) rows.emplace_back(r.begin(), r.end());
    Log(u8"     Open strPath & Band_tbl.ini For Input As #f_i");
    grid1_->SetRows(rows);
    Log(u8"     MSFlexGrid1   BAND");
    // The list is shared by both grids and must be emptied, or the mode grid would start with the
    // band rows.
    rows.clear();
    if (ws_.tables)
        for (const auto& r : ws_.tables->mode) rows.emplace_back(r.begin(), r.end());
    Log(u8"     Open strPath & Mode_tbl.ini For Input As #f_i");
    grid2_->SetRows(rows);
    Log(u8"     MSFlexGrid2   MODE");

    const std::string none = sjis(u8"受信履歴無し");
    // An empty date gets the text for "no reception history", so that the steps below and the
    // settings file have a value to show. ExitProgram does the same before saving.
    if (ws_.settings.JCC_date.empty()) ws_.settings.JCC_date = none;
    if (ws_.settings.JCG_date.empty()) ws_.settings.JCG_date = none;
    // The lists are looked up at start only when box 13 was stored as checked. The download comes
    // before the check that follows it.
    if (ws_.settings.Chk_13 == 1) {
        DownloadLeagueLists();
        Log(u8"     mnuJARL_Download_Click");
        CheckLeagueListsAtStart();
        Log(u8"     Make_JCC_JCG_chk_1st");
    }
    Log(u8"         Form_Load()  OK");
    Check_[16]->setToolTip(U(u8"ＱＴＨ欄が空白で無ければ転記します"));
    // The keyboard starts on the first open command, with its focus frame shown.
    if (QWidget* first = firstOpenCommand()) first->setFocus(Qt::TabFocusReason);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The focus frame shows from the start, not only after the first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// The button is the widget the tool bar made for the action, so the tool bar must be built first.
// A missing tool bar gives null, which FormLoad tests before setting the focus.
QWidget* MainWindow::firstOpenCommand() const {
    auto* tb = findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    return tb ? tb->widgetForAction(toolbar_.value(U(u8"開 hdb"))) : nullptr;
}

void MainWindow::TrackPlaceOf(QWidget* window) { TrackPlace(window, this, ws_.SettingsFile()); }

// --- rules of the options -----------------------------------------------------------

bool MainWindow::Guard() { return !busy_; }

// Leaves the input count in lblIn__ standing, since a changed option does not change what was
// read.
void MainWindow::ClearStatus() {
    lblMsg_->clear();
    lblInfo_->clear();
    ProgressBar1_->reset();
}

// The frame serves both remarks, so it stays usable while at least one of them is chosen; boxes 5
// and 6 inside it follow boxes 1 and 2 one by one.
void MainWindow::ApplyRmksFrame() { Frame2_->setEnabled(Check_[1]->isChecked() || Check_[2]->isChecked()); }

// Box 5 makes sense only while Rmks 1 is transferred. It is disabled but keeps its check mark, so
// the choice returns when box 1 is checked again.
void MainWindow::ApplyRmks1Choice() {
    Check_[5]->setEnabled(Check_[1]->isChecked());
    ws_.settings.Chk_1 = Check_[1]->isChecked() ? 1 : 0;
    Save();
    ApplyRmksFrame();
}

void MainWindow::ApplyRmks2Choice() {
    Check_[6]->setEnabled(Check_[2]->isChecked());
    ws_.settings.Chk_2 = Check_[2]->isChecked() ? 1 : 0;
    ApplyRmksFrame();
    Save();
}

void MainWindow::ApplyCheckKey(int n) {
    Settings& s = ws_.settings;
    // The null at the front lets the box number be the index. A number outside 1 to 8 is ignored
    // and does not even cause a save.
    std::int16_t* keys[] = {nullptr, &s.Chk_1, &s.Chk_2, &s.Chk_3, &s.Chk_4, &s.Chk_5, &s.Chk_6, &s.Chk_7, &s.Chk_8};
    if (n >= 1 && n <= 8) {
        *keys[n] = Check_[static_cast<std::size_t>(n)]->isChecked() ? 1 : 0;
        Save();
    }
}

// Box 9 is the master switch of its frame: the options, the text field and its button and boxes 10
// and 11 are usable only while it is on. Their values are kept while they are disabled. The rule
// depends on the input type as well, so it has to run again when that changes.
void MainWindow::ApplyCheck9() {
    const bool on = Check_[9]->isChecked();
    ws_.settings.Chk_9 = on ? 1 : 0;
    for (auto* r : Option2_) r->setEnabled(on);
    Check_[10]->setEnabled(on);
    txtWas_->setEnabled(on);
    Command1_->setEnabled(on);
    Check_[11]->setEnabled(on && ws_.state.InType != "adi");
    // The loop above has just enabled all three options, so the third one can be taken away for
    // ADIF input only after it.
    if (on && ws_.state.InType == "adi") Option2_[2]->setEnabled(false);
    Save();
}

// Boxes 10 and 11 may both be off but not both on; the one chosen last wins. Box 11 is unchecked
// before its rule is called, so that rule stores Chk_11 as 0 and does not turn back on box 10.
void MainWindow::ApplyCheck10() {
    if (Check_[10]->isChecked() && Check_[11]->isChecked()) {
        Check_[11]->setChecked(false);
        ApplyCheck11();
    }
    ws_.settings.Chk_10 = Check_[10]->isChecked() ? 1 : 0;
    Save();
}

void MainWindow::ApplyCheck11() {
    if (Check_[11]->isChecked() && Check_[10]->isChecked()) {
        // setChecked runs no click rule, so the setting of box 10 is put to 0 here by hand; the
        // save at the end writes both.
        Check_[10]->setChecked(false);
        ws_.settings.Chk_10 = 0;
    }
    ws_.settings.Chk_11 = Check_[11]->isChecked() ? 1 : 0;
    Save();
}

void MainWindow::ApplyCheck12() {
    if (Check_[12]->isChecked()) {
        ws_.settings.Chk_12 = 1;
        const LocalDateTime now = ws_.clock->Now();
        char buf[16];
        // A four-digit year gives ten characters and the closing zero, which fits the 16 bytes.
        // The date goes through text because YearFromShortDate takes the year from that form.
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", now.year, now.month, now.day);
        const QString year = YearFromShortDate(buf);
        // When no year can be found the stored one stays, and the field is then set to that.
        if (!year.isEmpty()) ws_.settings.set_YYYY = year.toStdString();
        txtYYYY_->setText(Q(ws_.settings.set_YYYY));
    } else {
        // Switching the box off leaves the year in the field as it is, for the user to change.
        ws_.settings.Chk_12 = 0;
    }
    Save();
}

// For boxes 13 and 14 the new value stays in memory and reaches the file with the next save by
// another rule, at the latest in ExitProgram. Boxes 15 and 16 are saved at once and are kept as
// text, not as numbers.
void MainWindow::ApplyColoredCheck(int n) {
    QCheckBox* c = Check_[static_cast<std::size_t>(n)];
    const bool on = c->isChecked();
    SetFore(c, on ? kBlue : kBlack);
    Settings& s = ws_.settings;
    switch (n) {
    case 13: s.Chk_13 = on ? 1 : 0; return;  // no save
    case 14: s.Chk_14 = on ? 1 : 0; return;
    case 15: s.Chk_15 = on ? "1" : "0"; break;
    case 16: s.Chk_16 = on ? "1" : "0"; break;
    }
    Save();
}

// Takes the first element of a pointer array, so count must not exceed the number of buttons in
// the group.
void MainWindow::ColorGroup(QRadioButton* const* buttons, int count) {
    for (int i = 0; i < count; ++i) SetFore(buttons[i], buttons[i]->isChecked() ? kBlue : kBlack);
}

// The button must be checked before ApplyTimeMode is called, because that method finds the choice
// by looking at the buttons. It also saves, so there is no save here. RefreshInputState calls this
// as well, to force the option that suits the input.
void MainWindow::SelectOption1(int i) {
    Option1_[static_cast<std::size_t>(i)]->setChecked(true);
    ws_.settings.Op_1 = static_cast<std::int16_t>(i);
    ApplyTimeMode();
    ColorGroup(Option1_.data(), 4);
}

void MainWindow::SelectOption2(int i) {
    Option2_[static_cast<std::size_t>(i)]->setChecked(true);
    ws_.settings.Op_2 = static_cast<std::int16_t>(i);
    ColorGroup(Option2_.data(), 3);
    Save();
}

void MainWindow::SelectOption3(int i) {
    // ApplyZoneOption may change Op_3 again, so the button is chosen from the setting and not from
    // i. A click on one button can therefore end with the other one checked.
    ws_.settings.Op_3 = static_cast<std::int16_t>(i);
    ApplyZoneOption(ws_);  // a zlo zone word keeps its zone: the option shows it
    Option3_[static_cast<std::size_t>(ws_.settings.Op_3)]->setChecked(true);
    ColorGroup(Option3_.data(), 2);
    Save();
}

// Turns the checked button and the input type into the time mode the conversion uses and the two
// texts that describe it. If no button is checked, mode and texts stay as they were. The result
// depends on whether the input is ADIF, so it must be worked out anew after a new input file.
void MainWindow::ApplyTimeMode() {
    int selected = -1;
    for (int i = 0; i < 4; ++i)
        if (Option1_[static_cast<std::size_t>(i)]->isChecked()) selected = i;
    const TimeModeView v = TimeModeFor(selected, ws_.state.InType == "adi");
    if (selected >= 0) {
        ws_.state.TimeMode = v.mode;
        lblJ2U_->setText(v.j2u);
        lblJ2U__->setText(v.j2uText);
    }
    Save();
}

void MainWindow::SetOption1Enables(bool e0, bool e1, bool e2, bool e3) {
    Option1_[0]->setEnabled(e0);
    Option1_[1]->setEnabled(e1);
    Option1_[2]->setEnabled(e2);
    Option1_[3]->setEnabled(e3);
}

// Brings options and conversion buttons into line with the input type. For csv input option 2 is
// forced and is the only one left usable; for adi input option 0 is chosen and option 2 is barred.
// Other types pass through with only boxes 1 to 8 stored and the bar reset, so their enables have
// to be set elsewhere.
void MainWindow::RefreshInputState() {
    ProgressBar1_->reset();
    for (int n = 1; n <= 8; ++n) {
        Settings& s = ws_.settings;
        std::int16_t* keys[] = {nullptr, &s.Chk_1, &s.Chk_2, &s.Chk_3, &s.Chk_4, &s.Chk_5, &s.Chk_6, &s.Chk_7, &s.Chk_8};
        *keys[n] = Check_[static_cast<std::size_t>(n)]->isChecked() ? 1 : 0;
    }
    const ConvState& st = ws_.state;
    if (st.InType == "csv") {
        // The option is selected through its method and not just checked, so that Op_1, the time
        // mode, the labels and the colours change along with it.
        SelectOption1(2);
        SetOption1Enables(false, false, true, false);
        // A refused old-format CSV keeps its conversions disabled.
        const bool accepted = st.InCheck == 0 && st.CsvKind != "csv_old";
        SetConvEnables(accepted, false);
        Check_[8]->setEnabled(true);
    } else if (st.InType == "adi") {
        SelectOption1(0);
        SetOption1Enables(true, true, false, true);
        SetConvEnables(false, true);
        Check_[8]->setEnabled(false);
    }
}

void MainWindow::ShowCounts() {
    lblIn__->setText(InputCountText(ws_.state.InCount));
    lblInfo_->setText(ConvCountText(ws_.state.ConvCount));
    lblMsg_->setText(Q(msg::Finished()));
}

// --- window state -------------------------------------------------------------------

void MainWindow::SetConvEnables(bool h2l, bool l2h) {
    cmdH2L_->setEnabled(h2l);
    cmdeqsl_->setEnabled(h2l);
    toolbar_.value(U(u8"変換 H2L"))->setEnabled(h2l);
    toolbar_.value(U(u8"eQSL"))->setEnabled(h2l);
    cmdL2H_->setEnabled(l2h);
    toolbar_.value(U(u8"変換 L2H"))->setEnabled(l2h);
}

void MainWindow::SetDisplayEnables() {
    const bool in = ws_.state.HasInput();
    menu_.value(QStringLiteral("mnuDisp"))->setEnabled(in);
    menu_.value(QStringLiteral("mnuDisp_in"))->setEnabled(in);
    toolbar_.value(U(u8"表示 i"))->setEnabled(in);
    // With an error code the test gives false when the path cannot be examined, instead of
    // throwing. The output commands are thus enabled only for a file that is there now.
    std::error_code ec;
    const bool out = !ws_.state.OutPath.empty() && fs::is_regular_file(ws_.state.OutPath, ec);
    menu_.value(QStringLiteral("mnuDisp_out"))->setEnabled(out);
    toolbar_.value(U(u8"表示 o"))->setEnabled(out);
}

// Switching on does not touch Frame2 and boxes 5 and 6, since their state depends on boxes 1 and 2
// and belongs to the Rmks rules. Switching off has to include them.
void MainWindow::SetHamlogOptionsEnabled(bool on) {
    for (QWidget* c : {static_cast<QWidget*>(Frame1_), static_cast<QWidget*>(Check_[3]), static_cast<QWidget*>(Check_[4]),
                       static_cast<QWidget*>(Frame3_), static_cast<QWidget*>(Check_[1]), static_cast<QWidget*>(Check_[2]),
                       static_cast<QWidget*>(Check_[7]), static_cast<QWidget*>(Check_[8])})
        c->setEnabled(on);
    if (!on) {
        Frame2_->setEnabled(false);
        Check_[5]->setEnabled(false);
        Check_[6]->setEnabled(false);
    }
}

void MainWindow::SetConvMessage(const QString& text, const QColor& c) {
    lblConv_->setText(text);
    SetFore(lblConv_, c);
}

void MainWindow::ShowFileLabels() {
    lblInFile_->setText(Q(ShortenPathLabel(PathToCp932(ws_.state.InPath), 46)));
    lblOutFile_->setText(Q(ShortenPathLabel(PathToCp932(ws_.state.OutPath), 46)));
    SetFore(lblInFile_, kBlue);
    SetFore(lblOutFile_, kBlue);
}

// --- viewer, help, counts -------------------------------------------------------------

bool MainWindow::ShowFileInViewer(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return false;
    if (!viewer_) {
        viewer_ = new FileViewer(nullptr);
        TrackPlaceOf(viewer_);
    }
    try {
        viewer_->Load(file);  // a display command always shows the file asked for
    } catch (const std::exception& e) {
        SetConvMessage(Q(FailureText(e)), kRed);
        return false;
    }
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return true;
}

void MainWindow::ShowInputFile() {
    if (!Guard()) return;
    if (!ShowFileInViewer(ws_.state.InPath)) SetConvMessage(Q(msg::FileMissing()), kRed);
}

void MainWindow::ShowOutputFile() {
    if (!Guard()) return;
    if (!ShowFileInViewer(ws_.state.OutPath)) SetConvMessage(Q(msg::FileMissing()), kRed);
}

void MainWindow::ShowTableHelp() {
    if (!Guard()) return;
    // The viewer opens beside the main window, which stays.
    if (!ShowFileInViewer(ws_.File("変換テーブルの説明.txt"))) SetConvMessage(Q(msg::FileMissing()), kRed);
}

void MainWindow::ShowEditHelp() {
    if (!Guard()) return;
    prompts_.Message(this, Prompts::Icon::Information, Q(msg::EditHelpTitle()), Q(msg::EditHelpText()));
}

// Clears the report and the result of the last conversion but leaves the input count, as the input
// file is still open.
void MainWindow::ClearCounts() {
    if (!Guard()) return;
    cmdReport_->Clear();
    lblMsg_->clear();
    lblInfo_->clear();
    ProgressBar1_->reset();
}

CsvEditor* MainWindow::OpenEditor(const fs::path& file) {
    if (!editor_) {
        editor_ = new CsvEditor(prompts_, nullptr);
        TrackPlaceOf(editor_);
    }
    try {
        editor_->Load(file);
    } catch (const std::exception& e) {
        prompts_.Message(this, Prompts::Icon::Critical, PathToQ(file), Q(FailureText(e, file)));
        // The editor is closed so that it does not go on showing an earlier file after the
        // failure. The null result tells the caller that there is no window to use.
        editor_->close();
        return nullptr;
    }
    editor_->show();
    editor_->raise();
    return editor_;
}

void MainWindow::ShowAdifToZlog() {
    if (!Guard()) return;
    // A window that is still visible is only raised, so what it shows is left alone; a newly
    // created one needs no reload.
    if (!adif2zlog_) {
        adif2zlog_ = new AdifToZlogWindow(*this, nullptr);
        TrackPlaceOf(adif2zlog_);
    }
    else if (!adif2zlog_->isVisible()) adif2zlog_->Reload();  // shown anew after it was closed
    adif2zlog_->show();
    adif2zlog_->raise();
}

// --- exit ---------------------------------------------------------------------------

void MainWindow::ExitProgram() {
    if (busy_ || exited_) return;
    const std::string none = sjis(u8"受信履歴無し");
    if (ws_.settings.JCC_date.empty()) ws_.settings.JCC_date = none;
    if (ws_.settings.JCG_date.empty()) ws_.settings.JCG_date = none;
    ws_.SaveSettings();
    // HAMLOG's index files (*.hdx) are left alone: nothing of ours creates them.
    grid1_->StoreEdit();
    grid2_->StoreEdit();
    try {
        std::vector<BandRow> band;
        for (const auto& r : grid1_->Rows()) {
            // The grid is made with its own row count, so rows beyond what the table holds are cut
            // off here; the mode table below follows the same pattern.
            if (band.size() >= kBandTableRows) break;
            BandRow b;
            // Stops at the shorter of the two, so a row with too few cells is not read past its
            // end and surplus cells are dropped.
            for (std::size_t c = 0; c < b.size() && c < r.size(); ++c) b[c] = r[c];
            band.push_back(b);
        }
        std::vector<ModeRow> mode;
        for (const auto& r : grid2_->Rows()) {
            if (mode.size() >= kModeTableRows) break;
            ModeRow m;
            for (std::size_t c = 0; c < m.size() && c < r.size(); ++c) m[c] = r[c];
            mode.push_back(m);
        }
        // Both tables are collected before the first file is written. If writing the band table
        // throws, the mode table is not written; the error is shown and the exit still goes on.
        SaveBandTable(ws_.File("Band_tbl.ini"), band);
        SaveModeTable(ws_.File("Mode_tbl.ini"), mode);
    } catch (const std::exception& e) {
        prompts_.Message(this, Prompts::Icon::Critical, windowTitle(), Q(FailureText(e)));
    }
    // Must be set before close(), which calls closeEvent; that method would otherwise call this
    // one again.
    exited_ = true;
    if (viewer_) viewer_->close();
    if (editor_) editor_->close();
    if (adif2zlog_) adif2zlog_->close();
    if (ReportWindow* r = cmdReport_->window()) r->close();
    close();
    // Ends the event loop outright instead of relying on the last window being closed.
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The close box is refused while work is running, in the same way as the exit commands.
    if (busy_) {
        e->ignore();
        return;
    }
    if (!exited_) ExitProgram();  // the close box saves like the exit command
    e->accept();
}

}  // namespace tw::gui
