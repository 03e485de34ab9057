// A conversion-table grid with in-place editing through an overlay edit box:
// a printable key replaces the cell text, Enter / F2 / a double click edit the
// current text; in the box Enter and Tab store and move to the next column
// (wrapping to the next row), Esc cancels, Up and Down store and move a row.
// In the grid Tab moves to the next column as well; from the last cell it
// leaves the grid. Column 0 holds the fixed row numbers and is never edited.
// Only the grid that has the focus marks its current cell.
#pragma once

#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <vector>

namespace tw::gui {

class TableGrid : public QTableWidget {
    Q_OBJECT
public:
    // `widthsTwips` gives every column's width; `numbered` rows show 1..numbered in column 0.
    TableGrid(const QStringList& headers, const std::vector<int>& widthsTwips, int numbered, QWidget* parent = nullptr);

    QLineEdit* editBox() const { return edit_; }
    bool editing() const { return editRow_ >= 0; }

    // Fills the data columns 1.. from CP932 rows (column 0 of a row is not shown).
    // The grid keeps at least `numbered` rows and one empty row after the data.
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    // The rows up to the first whose column 1 is empty after trimming, in CP932;
    // column 0 is the row number. Cells left as loaded keep their exact bytes.
    std::vector<std::vector<std::string>> Rows() const;

    // CP932 text of a cell as stored.
    std::string CellBytes(int row, int column) const;

    void BeginEdit(const QString& initial);
    void StoreEdit();
    void CancelEdit();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // True when it moved (false at the last cell).
    bool MoveNext();
    void ShowCurrentMark(bool on);
    void MoveRow(int delta);
    QTableWidgetItem* ItemAt(int row, int column);

    QLineEdit* edit_;
    int numbered_;
    int editRow_ = -1, editColumn_ = -1;
};

}  // namespace tw::gui
