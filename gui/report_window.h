// The report window: every entry a run reported (the records it skipped or
// changed, and its notes), one row each, with copy and save as text. The
// "詳細 (N 件)" button offers it beside a status line once a run reported something.
#pragma once

#include <QAbstractTableModel>
#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <filesystem>
#include <vector>

#include "app/conv_report.h"

namespace tw::gui {

class Prompts;

// The entries of one or more reports as a table: file, record number, kind, reason.
class ReportModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Reset(std::vector<ConvReport> reports);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // One row as text: the columns joined by tabs.
    QString RowText(int row) const;
    // The header line and every row, each ended by CR LF.
    QString Text() const;
    // Where the saved text goes by default.
    std::filesystem::path SuggestedFile() const;

private:
    struct Row {
        std::size_t report, entry;
    };
    QString Cell(const Row& r, int column) const;
    std::vector<ConvReport> reports_;
    std::vector<Row> rows_;
};

class ReportWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportWindow(Prompts& prompts, QWidget* parent = nullptr);
    void SetReports(std::vector<ConvReport> reports);
    QTableView* table() const { return table_; }
    const ReportModel& model() const { return model_; }
    QComboBox* encoding() const { return encoding_; }
    // Copies the selected rows (every row when none is selected) to the clipboard.
    void Copy();
    // Asks for a file and writes the whole report there in the chosen code
    // page (CP932 or UTF-8) with CR LF line ends; false when cancelled or failed.
    bool SaveText();

private:
    Prompts& prompts_;
    ReportModel model_;
    QTableView* table_;
    QComboBox* encoding_;
};

// The "詳細 (N 件)" button: hidden while there is nothing to show, keeps its
// place in the layout, opens its report window on a click.
class ReportButton final : public QPushButton {
    Q_OBJECT
public:
    // The window opens where it was last left (kept in `settingsFile`).
    ReportButton(Prompts& prompts, std::filesystem::path settingsFile, QWidget* parent);
    ~ReportButton() override;
    // Reports without any entry hide the button.
    void SetReports(std::vector<ConvReport> reports);
    void Clear() { SetReports({}); }
    // The window (created on first use) showing the reports.
    ReportWindow* ShowWindow();
    ReportWindow* window() const { return window_.data(); }

private:
    Prompts& prompts_;
    std::filesystem::path settingsFile_;
    std::vector<ConvReport> reports_;
    QPointer<ReportWindow> window_;
};

}  // namespace tw::gui
