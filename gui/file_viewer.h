// The viewer window frmDisp2: one list row per line of a Shift-JIS text file,
// with a horizontal range that fits the widest line. The file is read once
// into memory and split into lines; a row is decoded only when it is drawn,
// so a file of hundreds of thousands of lines opens at once.
#pragma once

#include <QAbstractListModel>
#include <QAction>
#include <QListView>
#include <QMainWindow>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw::gui {

// The lines of one file as a list model (display text decoded on demand).
class LineModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // Takes the file's bytes and splits them into lines (CR LF, CR or LF).
    void Reset(std::string bytes);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString Line(int row) const;
    // The row with the most bytes (-1 when there is none): the widest line.
    int widestRow() const { return widestRow_; }
    // The size every row reports (one height, the widest width).
    void setRowSize(QSize s) { rowSize_ = s; }

private:
    std::string bytes_;
    std::vector<std::string_view> lines_;
    int widestRow_ = -1;
    QSize rowSize_;
};

class FileViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit FileViewer(QWidget* parent = nullptr);
    // Loads the file (replacing what was shown) and sets the caption to its
    // path. Throws tw::Error when the file cannot be read.
    void Load(const std::filesystem::path& file);
    const std::filesystem::path& path() const { return path_; }
    QListView* list() const { return list1_; }
    const LineModel& lines() const { return model_; }
    int count() const { return model_.rowCount(); }
    QString item(int row) const { return model_.Line(row); }
    // Width in pixels of the widest line, and the horizontal range it gives:
    // 0 when every line fits the list, otherwise that width.
    int widest() const { return widest_; }
    int range() const;

private:
    QListView* list1_;
    LineModel model_;
    QAction* mnuBack_;
    int widest_ = 0;
    std::filesystem::path path_;
};

}  // namespace tw::gui
