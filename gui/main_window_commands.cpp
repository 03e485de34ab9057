// The main window's commands: the open commands, the conversion frame, the tools.
#include <QApplication>

#include "app/ansi.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "commands/conversion.h"
#include "commands/failure.h"
#include "commands/league.h"
#include "commands/open.h"
#include "commands/settings.h"
#include "commands/tools.h"
#include "gui_progress.h"
#include "main_window.h"
#include "main_window_rules.h"
#include "prompts.h"
#include "qt_text.h"
#include "report_window.h"
#include "refdata/ref_tables.h"

namespace tw::gui {

namespace fs = std::filesystem;

namespace {
// A CP932 text with CR LF line ends as a label shows it.
QString LabelText(const std::string& cp932) {
    // The bytes are decoded before the line ends are replaced, so the search works on characters:
    // "A\r\nB" becomes "A\nB". A lone \n stays as it is.
    QString t = Q(cp932);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
}  // namespace

std::optional<fs::path> MainWindow::AskInput(const QString& title, const QString& filter) {
    // The bar is cleared before the dialog opens, so a cancelled dialog also leaves it empty.
    ProgressBar1_->reset();
    return prompts_.OpenFile(this, title, filter);
}

void MainWindow::OpenFailed(const ConvState& previous, const QString& text) {
    // The previous input stays selected; the failure is shown, not swallowed.
    ws_.state = previous;
    // The text arrives already built, so restoring the state above does not affect what is shown.
    SetConvMessage(text, kRed);
}

// Shared by both HAMLOG opens. accepted is false when the file was read but refused; the new state
// then stays in ws_, H -> L is switched off and the input count is blanked. The option controls
// are set up either way.
void MainWindow::AfterHamlogOpen(bool accepted) {
    ShowFileLabels();
    cmdH2L_->setText(U(u8"変換　H -> L"));
    SetConvEnables(accepted, false);
    if (!accepted) lblIn__->clear();
    else lblIn__->setText(InputCountText(ws_.state.InCount));
    lblMsg_->clear();
    lblInfo_->clear();
    Frame2_->setTitle(U(u8" Rmks に全角が含まれていても Comment に転記する "));
    RefreshInputState();
    ShowToAdifOptions();
    FocusConversion();
}

void MainWindow::FocusConversion() {
    cmdReport_->Clear();  // the details belonged to the previous input
    // "adi" selects L2H; any other type, zLog included, selects H2L. After a refused open that
    // button is disabled, so the focus stays where it was.
    QPushButton* fits = ws_.state.InType == "adi" ? cmdL2H_ : cmdH2L_;
    if (fits->isEnabled()) fits->setFocus(Qt::TabFocusReason);
}

// The options of an input that converts to ADIF (HAMLOG or zLog): the remark
// and name options on, the time option "全てUTC" alone selectable.
void MainWindow::ShowToAdifOptions() {
    SetHamlogOptionsEnabled(true);
    ApplyRmks1Choice();
    ApplyRmks2Choice();
    SetDisplayEnables();
    Frame4_->setEnabled(true);
    // Index 2 is selected first, then the other three choices are disabled, so the selection does
    // not rest on a disabled button. OpenAdif does the opposite: it selects 0 and disables 2.
    SelectOption1(2);
    SetOption1Enables(false, false, true, false);
    // These two controls depend on Check_[9], so they follow its current tick instead of being
    // switched on with the rest.
    Option2_[2]->setEnabled(Check_[9]->isChecked());
    Check_[11]->setEnabled(Check_[9]->isChecked());
}

// The result is empty in three cases: a command is running, the dialog was cancelled, or open
// threw. A file that opens but is refused still gives a value, so callers test its accepted flag
// separately. The header only declares this template; a call from another source file would need
// the definition moved there.
template <class Open>
auto MainWindow::RunOpen(const QString& title, const QString& filter, Open open)
    -> std::optional<decltype(open(std::filesystem::path()))> {
    if (!Guard()) return std::nullopt;
    const auto file = AskInput(title, filter);
    if (!file) return std::nullopt;
    // The copies are taken after the dialog and before open, which may change state and settings
    // before it throws. Both must be put back together: the settings in the catch block, the state
    // in OpenFailed.
    const ConvState previous = ws_.state;
    const Settings previousSettings = ws_.settings;
    try {
        return open(*file);
    } catch (const std::exception& e) {
        ws_.settings = previousSettings;
        OpenFailed(previous, LabelText(FailureText(e, *file)));
        return std::nullopt;
    }
}

void MainWindow::OpenHamlogDb() {
    const auto r = RunOpen(U(u8"THW5 の Hamlog.hdb 形式ファイル *.hdb を開く"), U(u8"THW5 Hamlog.hdb ﾌｧｲﾙ(*.hdb)|*.hdb"),
                           [this](const std::filesystem::path& f) { return OpenInput(ws_, InputKind::HamlogDb, f); });
    if (!r) return;
    SetConvMessage(LabelText(r->message), r->accepted ? kGreen : kRed);
    AfterHamlogOpen(r->accepted);
}

void MainWindow::OpenHamlogCsv() {
    const auto r = RunOpen(U(u8"Hamlog v5.00以降のﾌｧｲﾙ *.csv を開く"),
                           U(u8"THW5 の csv　形式ﾌｧｲﾙ(*.csv);loglist.txt|*.csv;loglist.txt"),
                           [this](const std::filesystem::path& f) { return OpenInput(ws_, InputKind::HamlogCsv, f); });
    if (!r) return;
    SetConvMessage(LabelText(r->message), r->accepted ? kGreen : kRed);
    AfterHamlogOpen(r->accepted);
}

void MainWindow::OpenAdif() {
    const auto r = RunOpen(U(u8"Logger32 のADIF形式ﾌｧｲﾙ *.adi を開く"), U(u8"Logger32のﾌｧｲﾙ(*.adi)|*.adi"),
                           [this](const std::filesystem::path& f) { return OpenL2hInput(ws_, f); });
    if (!r) return;
    ShowFileLabels();
    // An ADIF input goes the other way, so H2L is off and L2H on. The H2L caption goes back to its
    // HAMLOG wording in case a zLog open had changed it.
    SetConvEnables(false, true);
    cmdH2L_->setText(U(u8"変換　H -> L"));
    SetConvMessage(LabelText(r->description), kGreen);
    SetHamlogOptionsEnabled(false);
    SetDisplayEnables();
    lblMsg_->clear();
    lblInfo_->clear();
    lblIn__->setText(InputCountText(ws_.state.InCount));
    Frame4_->setEnabled(true);
    SelectOption1(0);
    SetOption1Enables(true, true, false, true);
    // Choice 0 is selected before choice 2 is disabled, because choice 2 may still be selected
    // from an earlier input.
    SelectOption2(0);
    Option2_[2]->setEnabled(false);
    Check_[11]->setEnabled(false);
    ApplyTimeMode();
    FocusConversion();
}

// --- conversions ----------------------------------------------------------------------

void MainWindow::ConvertH2L() { RunConversion(Conv::H2L); }
void MainWindow::ConvertEqsl() { RunConversion(Conv::Eqsl); }
void MainWindow::ConvertL2H() { RunConversion(Conv::L2H); }

void MainWindow::ShowReport(std::vector<ConvReport> reports) {
    // The records that were skipped or changed, and the notes: one button in
    // the status line opens them all in the report window.
    cmdReport_->SetReports(std::move(reports));
}

void MainWindow::EnsureRefTables() {
    // The flag is set only after the call returns. If building throws, it stays false and the next
    // conversion that needs the tables tries again.
    GetRefTables(ws_);  // built once per run, kept in the workspace
    tablesBuilt_ = true;
}

void MainWindow::RunConversion(Conv kind) {
    if (busy_) return;
    const bool toAdif = kind != Conv::L2H;
    QPushButton* button = kind == Conv::H2L ? cmdH2L_ : kind == Conv::Eqsl ? cmdeqsl_ : cmdL2H_;
    // This check covers every route to the command, so a call that does not come from the button
    // itself still cannot start a conversion the input does not allow.
    if (!button->isEnabled()) return;
    // The question comes before busy_ and the disabling of controls, so declining has nothing to
    // undo.
    if (!ConfirmReplaceOutputs(prompts_, this, ws_.state.InPath, {ws_.state.OutPath})) {
        SetConvMessage(Q(msg::OutputExistsKept()), kRed);
        return;
    }
    busy_ = true;
    // Disabling the command moves the focus; it comes back where it was.
    const QPointer<QWidget> focused = focusWidget();
    if (toAdif) {
        cmdH2L_->setEnabled(false);
        cmdeqsl_->setEnabled(false);
        // value() gives a null pointer for an unknown key, so these texts must match the keys used
        // when toolbar_ is filled.
        toolbar_.value(U(u8"変換 H2L"))->setEnabled(false);
        toolbar_.value(U(u8"eQSL"))->setEnabled(false);
        lblInfo_->clear();
        lblMsg_->clear();
    } else {
        cmdL2H_->setEnabled(false);
        toolbar_.value(U(u8"変換 L2H"))->setEnabled(false);
    }
    // Stored before Save so that the settings file and the conversion use the same text. With
    // Check_[9] unticked the earlier was_moji is kept.
    if (Check_[9]->isChecked()) ws_.settings.was_moji = Trim(ToCp932(txtWas_->text()));
    Save();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    GuiProgress progress(ProgressBar1_);
    ConvReport report;
    bool ok = false;
    QString error;
    try {
        // eQSL needs no reference tables, and for the same reason skips ShowCounts below. Building
        // inside the try block shows a failure like any conversion error.
        if (kind != Conv::Eqsl && !tablesBuilt_) EnsureRefTables();
        const ConversionKind k = kind == Conv::H2L ? ConversionKind::H2L
                                 : kind == Conv::Eqsl ? ConversionKind::Eqsl
                                                      : ConversionKind::L2H;
        // The tw:: is required: inside the class the plain name finds the member function being
        // run here.
        tw::RunConversion(ws_, k, progress, report);
        ok = true;
    } catch (const std::exception& e) {
        error = LabelText(FailureText(e, ws_.state.InPath));
    }
    // Qt stacks override cursors, so each set needs one restore. It stands after the catch block
    // to serve success and failure alike.
    QApplication::restoreOverrideCursor();

    if (ok) {
        if (kind != Conv::Eqsl) ShowCounts();
        lblInfo_->setText(ConvCountText(ws_.state.ConvCount));
        lblMsg_->setText(Q(msg::Finished()));
        ShowReport({std::move(report)});
    } else {
        // Without this the button would still offer the details of an earlier conversion.
        cmdReport_->Clear();
        SetConvMessage(error, kRed);
        lblMsg_->clear();
    }
    ProgressBar1_->reset();
    if (toAdif) {
        cmdH2L_->setEnabled(true);
        cmdeqsl_->setEnabled(true);
        toolbar_.value(U(u8"変換 H2L"))->setEnabled(true);
        toolbar_.value(U(u8"eQSL"))->setEnabled(true);
    } else {
        cmdL2H_->setEnabled(true);
        toolbar_.value(U(u8"変換 L2H"))->setEnabled(true);
    }
    SetDisplayEnables();
    // Comes after the buttons are enabled again, since a disabled widget cannot take the focus.
    if (focused && focused->isEnabled() && focused->focusPolicy() != Qt::NoFocus) focused->setFocus(Qt::TabFocusReason);
    busy_ = false;
}

// --- settings ---------------------------------------------------------------------------

void MainWindow::Save() {
    // The change holds for the session even when Tarnwick.ini cannot take it.
    if (const auto notice = SaveSettingsChange(ws_)) SetConvMessage(LabelText(msg::NoticeText(*notice)), kRed);
}

// --- tools ------------------------------------------------------------------------------

template <class Work>
void MainWindow::RunTool(Work work) {
    // Does not test busy_ itself; each caller passes Guard first.
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (const std::exception& e) {
        SetConvMessage(LabelText(FailureText(e)), kRed);
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

void MainWindow::DownloadLeagueLists() {
    if (!Guard()) return;
    RunTool([this] {
        ConvReport report;
        const JarlDownloadResult r = RunLeagueDownload(ws_, report);
        // A failed download can also come back as a result instead of an exception. The label then
        // turns red and the report is still offered.
        SetConvMessage(Q(r.Label()), r.ok() ? kBlue : kRed);
        ShowReport({std::move(report)});  // why each list failed
    });
}

void MainWindow::BuildLeagueMaster() {
    if (!Guard()) return;
    RunTool([this] {
        JarlBuildReport report;
        const JarlBuildResult r = RunLeagueBuild(ws_, report);
        // Reached only when the build succeeded; after an exception the flag keeps its value and
        // the present tables stay in use.
        tablesBuilt_ = false;  // the next conversion takes the new master
        SetConvMessage(LabelText(msg::JarlMasterBuilt(r.entries)), kGreen);
        ShowReport({report.ward, report.city, report.county, report.saitama});
    });
}

void MainWindow::BuildDxccHlDat() {
    if (!Guard()) return;
    const auto file = prompts_.OpenFile(this, U(u8"cty.dat を開く"), U(u8"cty.dat|cty.dat;*.dat"));
    if (!file) return;
    // Capturing file by reference works because RunTool calls the work before it returns. The
    // dialog comes earlier, so it does not appear under the wait cursor.
    RunTool([this, &file] {
        const CtyImportResult r = ImportCty(ws_, *file);
        tablesBuilt_ = false;  // the next conversion builds them from the new file
        SetConvMessage(LabelText(msg::CtyImported(r.entities)), kGreen);
    });
}

}  // namespace tw::gui

namespace tw::gui {

void MainWindow::OpenZLogAll() {
    const auto r = RunOpen(U(u8"zLog の *.all を開く"), U(u8"zLog の各種ﾌｧｲﾙ *.all |*.all"),
                           [this](const std::filesystem::path& f) { return OpenInput(ws_, InputKind::ZlogAll, f); });
    if (r) FinishZlogOpen(*r);
}

void MainWindow::OpenZLogZlo() {
    const auto r = RunOpen(U(u8"zLog の *.zlo を開く"), U(u8"zLog の各種ﾌｧｲﾙ *.zlo |*.zlo"),
                           [this](const std::filesystem::path& f) { return OpenInput(ws_, InputKind::ZlogZlo, f); });
    if (r) FinishZlogOpen(*r);
}

void MainWindow::FinishZlogOpen(const InputOpened& r) {
    ShowFileLabels();
    // The contest name and zone choice are applied before the accepted test, so they show for a
    // refused file too.
    if (!r.contestName.empty()) lblCont_name_->setText(Q(r.contestName));
    // Op_3 of 1 selects button 1; any other value selects button 0.
    if (r.zoneChosen) SelectOption3(ws_.settings.Op_3 == 1 ? 1 : 0);
    if (!r.accepted) {
        // Refused: red labels, no conversion until another file is opened.
        if (!r.inFileLabel.empty()) lblInFile_->setText(Q(r.inFileLabel));
        // Colours and replacement text come after ShowFileLabels, which fills the same labels.
        SetFore(lblInFile_, kRed);
        SetFore(lblOutFile_, kRed);
        SetConvEnables(false, false);
        cmdH2L_->setText(U(u8"変換　H -> L"));
        SetConvMessage(LabelText(r.message), kRed);
        SetDisplayEnables();
        return;
    }
    SetConvEnables(true, false);
    // zLog input uses the H2L button and command; only the caption differs. The HAMLOG and ADIF
    // opens set it back.
    cmdH2L_->setText(U(u8"変換　Z -> L"));
    SetConvMessage(LabelText(r.message), kGreen);
    lblIn__->setText(InputCountText(ws_.state.InCount));
    lblMsg_->clear();
    lblInfo_->clear();
    Frame2_->setTitle(U(u8" Rmks に全角が含まれていても Comment に転記する "));
    ShowToAdifOptions();
    FocusConversion();
}

}  // namespace tw::gui

namespace tw::gui {

void MainWindow::CheckLeagueListsAtStart() {
    try {
        const JarlCheckResult r = RunLeagueCheck(ws_);
        // The dialog appears only when the lists changed. A failed check just leaves a red
        // message, so the start goes on.
        if (r.changed()) prompts_.Message(this, Prompts::Icon::Information, LabelText(r.title), LabelText(r.text));
    } catch (const std::exception& e) {
        SetConvMessage(LabelText(FailureText(e)), kRed);
    }
}

}  // namespace tw::gui
