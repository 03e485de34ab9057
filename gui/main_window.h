// The main window, form "Tarnwick": the input file, the conversion options,
// the three conversions, the band and mode grids, the viewer and the tools.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <filesystem>
#include <functional>

#include "app/conv_report.h"
#include "app/run_log.h"
#include "app/workspace.h"
#include "commands/open.h"

namespace tw::gui {

class Prompts;
class TableGrid;
class FileViewer;
class CsvEditor;
class AdifToZlogWindow;
class ReportButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Workspace& ws, Prompts& prompts, RunLog* log = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return ws_; }
    Prompts& prompts() { return prompts_; }

    // Open commands (the toolbar form; the menu items add their label clearing).
    void OpenHamlogDb();
    void OpenHamlogCsv();
    void OpenZLogAll();
    void OpenZLogZlo();
    void OpenAdif();
    // Conversions.
    void ConvertH2L();
    void ConvertEqsl();
    void ConvertL2H();
    // Viewer, help, tools.
    void ShowInputFile();
    void ShowOutputFile();
    void ShowTableHelp();
    void ShowEditHelp();
    void ClearCounts();
    void ShowAdifToZlog();
    void DownloadLeagueLists();
    void BuildLeagueMaster();
    void BuildDxccHlDat();
    // Saves settings and tables and closes every window of the program.
    void ExitProgram();

    // The viewer on a file; false (and nothing shown) when the file is missing
    // or unreadable. The main window's rule for a missing file is the caller's.
    bool ShowFileInViewer(const std::filesystem::path& file);
    FileViewer* viewer() const;
    AdifToZlogWindow* adifToZlog() const;
    // Opens the CSV editor on a file (the ADIF-to-zLog window's edit menu).
    CsvEditor* OpenEditor(const std::filesystem::path& file);
    CsvEditor* editor() const;
    // The "詳細 (N 件)" button of the status line and its report window.
    ReportButton* reportButton() const { return cmdReport_; }
    // Where the keyboard focus starts: the first open command.
    QWidget* firstOpenCommand() const;
    // Opens a secondary window beside this one the first time, then where it was left.
    void TrackPlaceOf(QWidget* window);

    QAction* ToolButton(const QString& key) const { return toolbar_.value(key); }
    TableGrid* bandGrid() const { return grid1_; }
    TableGrid* modeGrid() const { return grid2_; }
    bool busy() const { return busy_; }
    bool exited() const { return exited_; }

    // The reference tables are built once per run (shared with the ADIF-to-zLog window).
    void EnsureRefTables();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum class Conv { H2L, Eqsl, L2H };

    void BuildUi();
    void BuildMenus();
    void BuildToolbar();
    QWidget* BuildLeft();
    QWidget* BuildRight();
    QLayout* BuildNameRow(QWidget* w);
    QWidget* BuildTables();
    void FormLoad();
    void Log(const char8_t* line);
    void Save();

    // Rules of the option controls.
    void ApplyRmks1Choice();
    void ApplyRmks2Choice();
    void ApplyRmksFrame();
    void ApplyCheck9();
    void ApplyCheck10();
    void ApplyCheck11();
    void ApplyCheck12();
    void ApplyCheckKey(int n);
    void ApplyColoredCheck(int n);
    void SelectOption1(int i);
    void SelectOption2(int i);
    void SelectOption3(int i);
    void ColorGroup(QRadioButton* const* buttons, int count);
    void ClearStatus();
    void ApplyTimeMode();
    void RefreshInputState();
    void ShowCounts();

    // Window state helpers.
    void SetConvEnables(bool h2l, bool l2h);
    void SetDisplayEnables();
    void SetOption1Enables(bool e0, bool e1, bool e2, bool e3);
    void SetHamlogOptionsEnabled(bool on);
    void SetConvMessage(const QString& text, const QColor& c);
    void ShowFileLabels();
    // Dialog step of an open command: the chosen file, or nothing on cancel.
    std::optional<std::filesystem::path> AskInput(const QString& title, const QString& filter);
    void OpenFailed(const ConvState& previous, const QString& text);
    // The steps every open command shares: the dialog, then the core's open on
    // the chosen file; on a failure the previous input and settings come back
    // and the message shows in red. Nothing on cancel or failure.
    template <class Open>
    auto RunOpen(const QString& title, const QString& filter, Open open)
        -> std::optional<decltype(open(std::filesystem::path()))>;
    void AfterHamlogOpen(bool accepted);
    void ShowToAdifOptions();
    void FinishZlogOpen(const InputOpened& r);
    void CheckLeagueListsAtStart();
    // A tool command: busy while it runs, its error shown in red in lblConv.
    template <class Work>
    void RunTool(Work work);
    void RunConversion(Conv kind);
    void ShowReport(std::vector<ConvReport> reports);
    // After an open: the focus on the conversion that fits the input.
    void FocusConversion();
    bool Guard();  // false while a command runs

    Workspace& ws_;
    Prompts& prompts_;
    RunLog* log_;
    bool busy_ = false;
    bool exited_ = false;
    bool tablesBuilt_ = false;
    QPointer<FileViewer> viewer_;
    QPointer<AdifToZlogWindow> adif2zlog_;
    QPointer<CsvEditor> editor_;

    // Controls, named like the window's controls.
    QPushButton *cmdH2L_, *cmdeqsl_, *cmdL2H_, *cmdEnd_, *Command1_;
    ReportButton* cmdReport_;
    QLabel *lblIn_label_, *lblOut_, *lblInFile_, *lblOutFile_, *lblConv_, *lblIn__, *lblInfo_, *lblMsg_;
    QLabel *lblJ2U_, *lblJ2U__, *lblCont_name_, *Label1_;
    QProgressBar* ProgressBar1_;
    QGroupBox *Frame1_, *Frame2_, *Frame3_, *Frame4_, *Frame5_, *Frame6_, *Frame7_;
    std::array<QCheckBox*, 17> Check_{};  // Check1 .. Check16 at their numbers
    std::array<QRadioButton*, 4> Option1_{};
    std::array<QRadioButton*, 3> Option2_{};
    std::array<QRadioButton*, 2> Option3_{};
    QLineEdit *txtWas_, *txtYYYY_;
    TableGrid *grid1_, *grid2_;
    QMap<QString, QAction*> menu_;
    QMap<QString, QAction*> toolbar_;
};

}  // namespace tw::gui
