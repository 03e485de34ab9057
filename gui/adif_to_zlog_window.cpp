/*
 * Lets the user pick an N1MM ADIF log, choose how its fields are carried over, and convert it to a
 * CSV, an ALL and a zlo file in one run. The constructor builds the menus and widgets, then Reload
 * brings the stored settings into them. Handlers write most choices into the settings of the
 * shared workspace and store them through Save; the received-number source and the Code choice
 * stay in the window and reach the commands through Choices. A file must be chosen in OpenN1mmAdif
 * before ConvertN1mmAdif does anything.
 */
#include "adif_to_zlog_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/workspace.h"
#include "gui_progress.h"
#include "main_window.h"
#include "main_window_rules.h"
#include "prompts.h"
#include "qt_text.h"
#include "report_window.h"
#include "commands/failure.h"
#include "commands/n1mm.h"
#include "commands/settings.h"
#include "refdata/ref_tables.h"

namespace tw::gui {

namespace fs = std::filesystem;

namespace {

struct CheckDef {
    int n;
    const char8_t* caption;
    std::string Settings::*key;  // null: not saved
    QColor on;
};

// Text colour of check box n while it is on. Its users take kBlack for off, except that number 10
// is blue in both states.
QColor OnColor(int n) {
    switch (n) {
    case 1: case 5: case 7: return kRed;
    case 2: case 3: return kGreen;
    default: return kBlue;
    }
}

// Maps a check box number to the setting behind it, as a pointer to member, so that the same code
// can read and write them all. Number 2 is listed, but ApplyCheck and Reload handle it first
// because it does not store Yes or No. Null means that the box has no setting, as for 3.
std::string Settings::*CheckKey(int n) {
    switch (n) {
    case 1: return &Settings::zlog_all_jst;
    case 2: return &Settings::del_power_flag;
    case 4: return &Settings::OP_name_tenki;
    case 5: return &Settings::csv_qth;
    case 7: return &Settings::TX_NR_001;
    case 8: return &Settings::freq_only_MHz_2;
    case 10: return &Settings::COMMENT_tenki;
    case 11: return &Settings::TX_NR_tenki;
    case 12: return &Settings::AGE_tenki;
    case 13: return &Settings::IOTA_tenki;
    default: return nullptr;
    }
}

// The default branch serves 13, the one remaining number that BuildUi makes a combo box for, so
// callers need no null check.
std::string Settings::*ComboKey(int n) {
    switch (n) {
    case 10: return &Settings::COMMENT_rmks;
    case 11: return &Settings::TX_NR_rmks;
    case 12: return &Settings::AGE_rmks;
    default: return &Settings::IOTA_rmks;
    }
}

// Stored values of the time choice, indexed by the Option2 button number. The order must match the
// captions in BuildUi: button 1 stores ALL_JST.
const char* kUtcJst[3] = {"only_JA_JST", "ALL_JST", "ALL_UTC"};

}  // namespace

AdifToZlogWindow::AdifToZlogWindow(MainWindow& main, QWidget* parent) : QMainWindow(parent), main_(main) {
    setObjectName(QStringLiteral("ADIF_2_zLog_all"));
    setWindowTitle(QStringLiteral(" ADIF to zLog_ALL"));
    // Set before BuildUi, which measures a column width in this font.
    setFont(JapaneseFont(9));
    BuildMenus();
    BuildUi();
    // Must come last: it looks up menu entries by name and fills widgets that the two builders
    // create.
    Reload();
}

void AdifToZlogWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The owner may be the menu bar or a menu, as both offer addAction. The name becomes the
    // object name and also the key in menu_, by which other methods enable or disable the entry.
    auto item = [this](auto* owner, const char* name, const QString& caption) {
        QAction* a = owner->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        menu_.insert(QString::fromLatin1(name), a);
        return a;
    };
    // For a submenu the map holds its menuAction, so disabling mnuEdit makes the whole menu
    // unavailable.
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        menu_.insert(QString::fromLatin1(name), m->menuAction());
        return m;
    };
    connect(item(bar, "open_ADIF", U(u8"開く ADIF")), &QAction::triggered, this, [this] { OpenN1mmAdif(); });
    connect(item(bar, "mnuHenkan", U(u8"変換")), &QAction::triggered, this, [this] { ConvertN1mmAdif(); });
    QMenu* disp = menu("mnuDisp", U(u8"表示"));
    connect(item(disp, "mnuDisp_in", U(u8"入力ファイル ( *.adi )")), &QAction::triggered, this,
            [this] { main_.ShowFileInViewer(main_.workspace().state.InPath); });
    // The lambda reads csvOut_ when it is triggered, so it follows later changes of the path
    // instead of keeping the empty one from build time.
    connect(item(disp, "mnuDisp_out1", U(u8"出力ファイル １ ( *.csv )")), &QAction::triggered, this,
            [this] { main_.ShowFileInViewer(csvOut_); });
    connect(item(disp, "mnuDisp_out2", U(u8"出力ファイル ２ ( *.all )")), &QAction::triggered, this,
            [this] { main_.ShowFileInViewer(allOut_); });
    QMenu* edit = menu("mnuEdit", U(u8"編集"));
    connect(item(edit, "mnuCSV", QStringLiteral("CSV")), &QAction::triggered, this, [this] { main_.OpenEditor(csvOut_); });
    connect(item(edit, "mnuALL", QStringLiteral("ALL")), &QAction::triggered, this, [this] { main_.OpenEditor(allOut_); });
    connect(item(bar, "Back", U(u8"戻る")), &QAction::triggered, this, &QWidget::close);
}

// Check boxes and radio buttons are connected through clicked and combo boxes through activated,
// which fire on user action and not when code sets a state. Reload can therefore fill them without
// running their handlers.
void AdifToZlogWindow::BuildUi() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    auto label = [central](const char* name, const QString& text = QString()) {
        auto* l = new QLabel(text, central);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    auto* files = new QGridLayout();
    lblInFile_ = label("lblInFile");
    lblIn__ = label("lblIn_");
    lblOutFile1_ = label("lblOutFile1");
    lblOutFile2_ = label("lblOutFile2");
    lblOutFile3_ = label("lblOutFile3");
    files->addWidget(label("lblIn", U(u8"入力 ﾌ ｧ ｲ ﾙ")), 0, 0);
    files->addWidget(lblInFile_, 0, 1);
    files->addWidget(lblIn__, 0, 2);
    files->addWidget(label("lblOut", U(u8"出力 ﾌ ｧ ｲ ﾙ 1　")), 1, 0);
    files->addWidget(lblOutFile1_, 1, 1, 1, 2);
    files->addWidget(label("Label7", U(u8"出力 ﾌ ｧ ｲ ﾙ 2　")), 2, 0);
    files->addWidget(lblOutFile2_, 2, 1, 1, 2);
    files->addWidget(label("Label8", U(u8"出力 ﾌ ｧ ｲ ﾙ 3　")), 3, 0);
    files->addWidget(lblOutFile3_, 3, 1, 1, 2);
    files->setColumnStretch(1, 1);
    v->addLayout(files);

    auto* head = new QGridLayout();
    Label11_ = label("Label11");
    Label12_ = label("Label12");
    head->addWidget(label("Label9", QStringLiteral("STATION_CALLSIGN :")), 0, 0);
    head->addWidget(Label11_, 0, 1);
    head->addWidget(label("Label1_0", QStringLiteral("CONTEST_ID")), 1, 0);
    head->addWidget(Label12_, 1, 1);
    head->setColumnStretch(1, 1);
    v->addLayout(head);

    // The sample of the exchange fields with the choice of the received number:
    // the heading stands right above its option buttons, beside the values.
    auto* sample = new QGridLayout();
    const char* names[8] = {"CONTEST_ID", "STX", "SRX", "APP_N1MM_EXCHANGE1", "CQZ", "ITUZ", "STATE", "COMMENT"};
    sample->addWidget(label("Label3", U(u8"受信コンテストナンバー")), 0, 2, Qt::AlignHCenter);
    for (int i = 0; i < 8; ++i) {
        // Label1_0 is already used by the heading above, so these captions are named Label1_1 to
        // Label1_8, while the value labels start at Label2_0.
        sample->addWidget(label(QStringLiteral("Label1_%1").arg(i + 1).toLatin1().constData(), QString::fromLatin1(names[i])),
                          i + 1, 0);
        label2_[static_cast<std::size_t>(i)] = label(QStringLiteral("Label2_%1").arg(i).toLatin1().constData());
        label2_[static_cast<std::size_t>(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sample->addWidget(label2_[static_cast<std::size_t>(i)], i + 1, 1);
        // CONTEST_ID gets no button, so button numbers are one less than the index in names: STX
        // is 0, SRX is 1, COMMENT is 6. SelectOption1 casts that number to RcvdSource, so
        // reordering names would put captions beside the wrong source.
        if (i >= 1) {
            const int idx = i - 1;
            auto* r = new QRadioButton(central);
            r->setObjectName(QStringLiteral("Option1_%1").arg(idx));
            sample->addWidget(r, i + 1, 2, Qt::AlignHCenter);
            option1_[static_cast<std::size_t>(idx)] = r;
            connect(r, &QRadioButton::clicked, this, [this, idx] { SelectOption1(idx); });
        }
    }
    // Reserves the width of 24 letters M, so the column does not collapse while the values are
    // empty.
    sample->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("M")) * 24);
    sample->setColumnStretch(3, 1);
    v->addLayout(sample);

    auto* sent = new QHBoxLayout();
    sent->addWidget(label("Label10", U(u8"送信コンテストナンバー")));
    Text7_ = new QLineEdit(central);
    Text7_->setObjectName(QStringLiteral("Text7"));
    sent->addWidget(Text7_);
    // Unlike clicked, textChanged also fires when Reload calls setText; loading_ then keeps Save
    // from storing anything. While the user types, each change is saved at once.
    connect(Text7_, &QLineEdit::textChanged, this, [this](const QString& t) {
        main_.workspace().settings.set_STX = ToCp932(t);
        Save();
    });
    // Creates check box n and registers it in checks_; the caller places it in a layout. The
    // number ties the box to OnColor, CheckKey and the special cases in ApplyCheck.
    auto makeCheck = [this, central](int n, const char8_t* caption) {
        auto* c = new QCheckBox(U(caption), central);
        c->setObjectName(QStringLiteral("Check%1").arg(n));
        checks_.insert(n, c);
        connect(c, &QCheckBox::clicked, this, [this, n] { ApplyCheck(n); });
        return c;
    };
    sent->addWidget(makeCheck(7, u8"シリアルナンバー"));
    sent->addStretch(1);
    v->addLayout(sent);
    v->addWidget(makeCheck(2, u8"受信したナンバーから空中線電力を表すアルファベット ( H/M/L/P ) を削除"));
    v->addWidget(makeCheck(3, u8"APP_N1MM_EXCHANGE1 を Ｈａｍｌｏｇ 用 ＣＳＶ の Ｃｏｄｅ 欄に転記する"));
    v->addWidget(makeCheck(1, u8"zLog．all  全て ＪＳＴ に変換"));

    auto* timeRow = new QHBoxLayout();
    auto* explain = new QVBoxLayout();
    explain->addWidget(label("Label6", U(u8"Hamlog．csv への変換時に")));
    explain->addWidget(label("Label5", U(u8"ＡＤＩＦの時刻 は全て ＵＴＣ")));
    timeRow->addLayout(explain);
    // The group box is the parent of the three time buttons, which makes them exclusive among
    // themselves but independent of the Option1 buttons, whose parent is central.
    auto* frame1 = new QGroupBox(U(u8" 時刻変換 "), central);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fv = new QVBoxLayout(frame1);
    const char8_t* caps[3] = {u8"ＪＡ局のみ ＪＳＴ　に変換する", u8"全てを ＪＳＴ　に変換する", u8"全て ＵＴＣ のままにする"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(U(caps[i]), frame1);
        r->setObjectName(QStringLiteral("Option2_%1").arg(i));
        fv->addWidget(r);
        option2_[static_cast<std::size_t>(i)] = r;
        connect(r, &QRadioButton::clicked, this, [this, i] { SelectOption2(i); });
    }
    timeRow->addWidget(frame1, 1);
    v->addLayout(timeRow);

    auto* opts = new QGridLayout();
    opts->addWidget(makeCheck(4, u8"OP name を転記する。 "), 0, 0);
    const std::pair<int, const char8_t*> withCombo[4] = {
        {10, u8"COMMENT を転記する。"}, {11, u8"TX# を転記する。"}, {12, u8"<AGE: を転記する"}, {13, u8"IOTA を転記する。"}};
    int row = 1;
    for (const auto& [n, caption] : withCombo) {
        opts->addWidget(makeCheck(n, caption), row, 0);
        auto* combo = new QComboBox(central);
        combo->setObjectName(QStringLiteral("Combo%1").arg(n));
        combos_.insert(n, combo);
        opts->addWidget(combo, row, 1);
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const int cn = n;
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, cn](int) { ApplyCombo(cn); });
        ++row;
    }
    opts->addWidget(makeCheck(5, u8"QTH を CSV に転記する"), row++, 0);
    opts->addWidget(makeCheck(8, u8"周波数は　MHz 単位のみにする"), row++, 0);
    opts->setColumnStretch(2, 1);
    v->addLayout(opts);

    // The status: the text, the progress of a run, the details of what it reported.
    auto* status = new QHBoxLayout();
    Label4_ = label("Label4");
    status->addWidget(Label4_, 1);
    cmdReport_ = new ReportButton(main_.prompts(), main_.workspace().SettingsFile(), central);
    status->addWidget(cmdReport_);
    v->addLayout(status);
    progress_ = new QProgressBar(central);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(12);
    v->addWidget(progress_);
    v->addStretch(1);
    setCentralWidget(central);
    resize(TwipsToPxX(this, 11000), TwipsToPxY(this, 10000));
}

// Stores the workspace settings after a change. While Reload fills the controls it does nothing. A
// notice from SaveSettingsChange replaces the status text in red; without one the status is left
// alone.
void AdifToZlogWindow::Save() {
    if (loading_) return;
    if (const auto notice = SaveSettingsChange(main_.workspace())) {
        Label4_->setText(Q(msg::NoticeText(*notice)));
        SetFore(Label4_, kRed);
    }
}

void AdifToZlogWindow::Reload() {
    // Blocks Save until the controls are filled; otherwise the setText below would store the
    // settings in the middle of loading.
    loading_ = true;
    Workspace& ws = main_.workspace();
    ini_read(ws.SettingsFile(), ws.settings);
    const Settings& s = ws.settings;
    Text7_->setText(Q(s.set_STX));
    menu_.value(QStringLiteral("mnuEdit"))->setEnabled(false);
    Label11_->clear();
    Label12_->clear();
    Label4_->clear();
    for (auto* l : label2_) l->clear();
    for (auto* c : combos_) {
        c->clear();
        c->addItems({QStringLiteral("Rmks1"), QStringLiteral("Rmks2")});
    }

    // A stored value that matches none of the three changes no button, so on the first load none
    // is checked.
    for (int i = 0; i < 3; ++i)
        if (s.utc_jst_str == kUtcJst[i]) option2_[static_cast<std::size_t>(i)]->setChecked(true);
    for (auto* r : option2_) SetFore(r, r->isChecked() ? kBlue : kBlack);
    for (int n : checks_.keys()) {
        QCheckBox* c = checks_.value(n);
        // Number 2 is on only for the exact text "delete", number 3 has no setting and starts off,
        // and the others go through IsYes.
        bool on = false;
        if (n == 2) on = s.del_power_flag == "delete";
        else if (n == 3) on = false;
        else if (auto key = CheckKey(n)) on = IsYes(s.*key);
        // setChecked does not emit clicked, so ApplyCheck does not run and the colour has to be
        // set here.
        c->setChecked(on);
        SetFore(c, on ? OnColor(n) : (n == 10 ? kBlue : kBlack));
    }
    // The indexes follow the addItems order above; a text other than Rmks2 selects Rmks1.
    for (int n : combos_.keys()) combos_.value(n)->setCurrentIndex(s.*ComboKey(n) == "Rmks2" ? 1 : 0);
    exchToCode_ = false;
    // Cleared before the four resets below, so that the "No" they set is saved as well.
    loading_ = false;

    menu_.value(QStringLiteral("mnuHenkan"))->setEnabled(false);
    menu_.value(QStringLiteral("mnuDisp_in"))->setEnabled(false);
    menu_.value(QStringLiteral("mnuDisp_out1"))->setEnabled(false);
    menu_.value(QStringLiteral("mnuDisp_out2"))->setEnabled(false);
    // These four options always start unchecked.
    for (int n : {4, 11, 10, 8}) {
        // ApplyCheck has to follow, since setChecked alone would leave a "Yes" read from the file
        // in the settings used by the next run.
        check(n)->setChecked(false);
        ApplyCheck(n);
    }
}

// Takes the state from the box itself, so callers other than the click handler must set the box
// first.
void AdifToZlogWindow::ApplyCheck(int n) {
    QCheckBox* c = check(n);
    const bool on = c->isChecked();
    SetFore(c, on ? OnColor(n) : (n == 10 ? kBlue : kBlack));
    Settings& s = main_.workspace().settings;
    if (n == 3) {
        exchToCode_ = on;  // not saved
        return;
    }
    // Tested before CheckKey, which also knows number 2: a "Yes" stored here would read back as
    // off in Reload.
    if (n == 2) s.del_power_flag = on ? "delete" : "not_delete";
    else if (auto key = CheckKey(n)) s.*key = on ? "Yes" : "No";
    Save();
}

// The visible text is what gets stored, so renaming the items would also change the values that
// Reload compares.
void AdifToZlogWindow::ApplyCombo(int n) {
    QComboBox* c = combos_.value(n);
    main_.workspace().settings.*ComboKey(n) = c->currentText().toStdString();
    Save();
}

// Makes button i the source of the received number. SelectRcvdSource may adjust the settings and
// the local choices, and its result tells whether the two check boxes must follow. When it returns
// false, nothing is saved here.
void AdifToZlogWindow::SelectOption1(int i) {
    option1_[static_cast<std::size_t>(i)]->setChecked(true);
    Settings& s = main_.workspace().settings;
    // Taken before rcvdSource_ changes, so it still carries the previous source; the new one is
    // passed separately.
    N1mmChoices choices = Choices();
    const bool ruled = SelectRcvdSource(s, choices, static_cast<RcvdSource>(i));
    rcvdSource_ = i;
    for (auto* r : option1_) SetFore(r, r->isChecked() ? kBlue : kBlack);
    if (ruled) {
        // The rule turned the two check boxes on: they show it and save it.
        check(2)->setChecked(s.del_power_flag == "delete");
        ApplyCheck(2);
        // choices is a local copy, so the rule's result reaches exchToCode_ only by way of this
        // box and ApplyCheck.
        check(3)->setChecked(choices.exchangeToCode);
        ApplyCheck(3);
    }
}

// Stores the choice as text, for example 2 as ALL_UTC. All three buttons are recoloured because
// checking one unchecks another.
void AdifToZlogWindow::SelectOption2(int i) {
    option2_[static_cast<std::size_t>(i)]->setChecked(true);
    main_.workspace().settings.utc_jst_str = kUtcJst[i];
    for (auto* r : option2_) SetFore(r, r->isChecked() ? kBlue : kBlack);
    Save();
}

// Built anew on each call, so a command gets the choices as they stand at that moment.
N1mmChoices AdifToZlogWindow::Choices() const { return {static_cast<RcvdSource>(rcvdSource_), exchToCode_}; }

// Asks for a file, derives the three output paths, scans the input and shows what was found. A
// cancelled dialog keeps the previous file and paths; a failed scan is reported in red.
void AdifToZlogWindow::OpenN1mmAdif() {
    Label11_->clear();
    Label12_->clear();
    Label4_->clear();
    cmdReport_->Clear();
    Workspace& ws = main_.workspace();
    const auto file = main_.prompts().OpenFile(this, U(u8"N1NN のADIF形式ﾌｧｲﾙ *.adi を開く"), U(u8"N1NN の ﾌｧｲﾙ(*.adi)|*.adi"));
    if (file) {
        const N1mmJob paths = N1mmJobFor(ws.settings, *file, Choices());
        input_ = *file;
        csvOut_ = paths.csvOut;
        allOut_ = paths.allOut;
        zloOut_ = paths.zloOut;
        lblInFile_->setText(Q(ShortenPathLabel(PathToCp932(input_), 46)));
        SetFore(lblInFile_, kBlue);
        QLabel* outs[3] = {lblOutFile1_, lblOutFile2_, lblOutFile3_};
        const fs::path* outPaths[3] = {&csvOut_, &allOut_, &zloOut_};
        for (int i = 0; i < 3; ++i) {
            outs[i]->setText(Q(ShortenPathLabel(PathToCp932(*outPaths[i]), 67)));
            SetFore(outs[i], kGreen);
        }
        lblIn__->clear();
        // Editing waits for a finished run, as the outputs of the new file may not exist yet.
        menu_.value(QStringLiteral("mnuEdit"))->setEnabled(false);
        try {
            // The shared conversion state takes the file as an ADIF input.
            const N1mmScan scan = OpenN1mm(ws, input_, Choices());
            lblIn__->setText(InputCountText(scan.count));
            Label12_->setText(Q(scan.ContestName()));
            Label11_->setText(Q(scan.stationCall));
            // The scan may give fewer than eight values; the remaining labels are blanked so that
            // none keeps a value from the previous file.
            for (std::size_t i = 0; i < label2_.size(); ++i)
                label2_[i]->setText(i < scan.sample.size() ? Q(scan.sample[i]) : QString());
            menu_.value(QStringLiteral("mnuDisp_in"))->setEnabled(true);
            Label4_->setText(U(u8"入力ファイル指定　完了"));
            SetFore(Label4_, kBlue);
        } catch (const std::exception& e) {
            Label4_->setText(Q(FailureText(e, input_)));
            SetFore(Label4_, kRed);
        }
    }
    // Runs after a cancelled dialog or a failed scan too. If loading the tables fails, its message
    // replaces the status and the Convert entry stays as it was.
    try {
        main_.EnsureRefTables();
    } catch (const std::exception& e) {
        Label4_->setText(Q(FailureText(e)));
        SetFore(Label4_, kRed);
        return;
    }
    // Without an opened file there are no outputs to write.
    menu_.value(QStringLiteral("mnuHenkan"))->setEnabled(!input_.empty());
}

// Converts input_ with the current settings. It returns early without a file, during a run,
// without a time choice, or when the user declines to replace existing outputs.
void AdifToZlogWindow::ConvertN1mmAdif() {
    if (input_.empty() || running_) return;
    Workspace& ws = main_.workspace();
    if (!N1mmTimeOptionChosen(ws.settings.utc_jst_str)) {
        main_.prompts().Message(this, Prompts::Icon::Information, windowTitle(), Q(msg::N1mmChooseTimeOptionWindow()));
        return;
    }
    Label4_->clear();
    cmdReport_->Clear();
    // Worked out again instead of using the paths from opening, because settings and choices may
    // have changed since.
    const N1mmJob job = N1mmJobFor(ws.settings, input_, Choices());
    // Asked before running_ and the wait cursor are set, so declining leaves nothing to undo.
    if (!ConfirmReplaceOutputs(main_.prompts(), this, job.input, {job.csvOut, job.allOut, job.zloOut})) {
        Label4_->setText(Q(msg::OutputExistsKept()));
        SetFore(Label4_, kRed);
        return;
    }
    running_ = true;
    menu_.value(QStringLiteral("mnuHenkan"))->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiProgress progress(progress_);
    ConvReport report(input_);
    try {
        const N1mmResult r = RunN1mm(ws, job, progress, report);
        // Taken over only once RunN1mm has returned; after an exception the members keep their
        // earlier paths.
        csvOut_ = job.csvOut;
        allOut_ = job.allOut;
        zloOut_ = job.zloOut;
        menu_.value(QStringLiteral("mnuDisp_out1"))->setEnabled(true);
        menu_.value(QStringLiteral("mnuDisp_out2"))->setEnabled(true);
        menu_.value(QStringLiteral("mnuEdit"))->setEnabled(true);
        Label4_->setText(U(u8"変 換 処 理 終 了"));
        SetFore(Label4_, kBlue);
        // The report is moved from here and must not be used afterwards.
        cmdReport_->SetReports({std::move(report)});
        lblIn__->setText(InputCountText(r.counts.input));
    } catch (const std::exception& e) {
        Label4_->setText(Q(FailureText(e, input_)));
        SetFore(Label4_, kRed);
    }
    // Reached after success and after a caught exception alike. Qt keeps override cursors on a
    // stack, so the one set above needs exactly one restore.
    QApplication::restoreOverrideCursor();
    progress_->reset();
    menu_.value(QStringLiteral("mnuHenkan"))->setEnabled(true);
    running_ = false;
}

}  // namespace tw::gui
