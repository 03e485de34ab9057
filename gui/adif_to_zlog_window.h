// The window ADIF_2_zLog_all: an N1MM ADIF contest log to a HAMLOG CSV file,
// a zLog ALL file and a zLog zlo file in one run.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QProgressBar>
#include <QRadioButton>
#include <array>
#include <filesystem>

namespace tw {
struct N1mmChoices;
}

namespace tw::gui {

class MainWindow;
class ReportButton;

class AdifToZlogWindow : public QMainWindow {
    Q_OBJECT
public:
    AdifToZlogWindow(MainWindow& main, QWidget* parent = nullptr);

    // The window's load (again when it is shown anew).
    void Reload();
    void OpenN1mmAdif();
    void ConvertN1mmAdif();

    QAction* menuItem(const QString& name) const { return menu_.value(name); }
    int rcvdSource() const { return rcvdSource_; }
    bool exchToCode() const { return exchToCode_; }
    const std::filesystem::path& csvOutPath() const { return csvOut_; }
    const std::filesystem::path& allOutPath() const { return allOut_; }
    const std::filesystem::path& zloOutPath() const { return zloOut_; }
    ReportButton* reportButton() const { return cmdReport_; }
    QProgressBar* progressBar() const { return progress_; }

private:
    void BuildUi();
    void BuildMenus();
    void Save();
    void ApplyCheck(int n);
    void ApplyCombo(int n);
    void SelectOption1(int i);
    void SelectOption2(int i);
    QCheckBox* check(int n) const { return checks_.value(n); }
    // The received-exchange and Code choices of the window, for the commands.
    N1mmChoices Choices() const;

    MainWindow& main_;
    QMap<QString, QAction*> menu_;
    QMap<int, QCheckBox*> checks_;
    QMap<int, QComboBox*> combos_;
    std::array<QRadioButton*, 7> option1_{};
    std::array<QRadioButton*, 3> option2_{};
    std::array<QLabel*, 8> label2_{};
    QLabel *lblInFile_, *lblIn__, *lblOutFile1_, *lblOutFile2_, *lblOutFile3_, *Label11_, *Label12_, *Label4_;
    QLineEdit* Text7_;
    QProgressBar* progress_;
    ReportButton* cmdReport_;
    int rcvdSource_ = 0;
    bool exchToCode_ = false;
    bool loading_ = false;
    bool running_ = false;
    std::filesystem::path input_, csvOut_, allOut_, zloOut_;
    // The header contest name of the file last opened.
    std::string headerContest_;
};

}  // namespace tw::gui
