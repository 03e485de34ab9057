// The viewer window frmDisp2: one list item per line of a Shift-JIS text file,
// with a horizontal scroll range that fits the widest line (ListBoxHS).
#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <filesystem>

namespace tw::gui {

// Keeps the widest item of a list box and sets its horizontal range from it.
class ListBoxHS {
public:
    void setListBox(QListWidget* l) { list_ = l; }
    QListWidget* listBox() const { return list_; }
    void AddItem(const QString& item, int index = 0);
    void RefreshHSBar();
    int widest() const { return widest_; }
    // The range last set: 0 when every item fits, otherwise the widest width.
    int range() const { return range_; }

private:
    int GetTextWidth(const QString& text) const;
    QListWidget* list_ = nullptr;
    int widest_ = 0;
    int range_ = 0;
};

class FileViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit FileViewer(QWidget* parent = nullptr);
    // Loads the file (replacing what was shown) and sets the caption to its
    // path. Throws tw::Error when the file cannot be read.
    void Load(const std::filesystem::path& file);
    const std::filesystem::path& path() const { return path_; }
    QListWidget* list() const { return list1_; }
    const ListBoxHS& hs() const { return hs_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QListWidget* list1_;
    QAction* mnuBack_;
    ListBoxHS hs_;
    std::filesystem::path path_;
};

}  // namespace tw::gui
