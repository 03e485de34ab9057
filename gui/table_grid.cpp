/*
 * Shows rows of CP932 text in a table and edits one cell at a time in a line edit laid over it.
 * `editRow_` and `editColumn_` name the cell being edited, and a row of -1 means no edit is open.
 * BeginEdit() opens the box on the current cell and StoreEdit() writes the text back; keys, focus
 * changes and moves of the current cell all go through them. SetRows() keeps the loaded bytes
 * beside the decoded text so that CellBytes() and Rows() can return them unaltered.
 */
#include "table_grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include "app/ansi.h"
#include "qt_text.h"

namespace tw::gui {

namespace {
constexpr int kBytesRole = Qt::UserRole + 1;  // the CP932 bytes a cell was loaded with
}

TableGrid::TableGrid(const QStringList& headers, const std::vector<int>& widthsTwips, int numbered, QWidget* parent)
    : QTableWidget(0, static_cast<int>(headers.size()), parent), numbered_(numbered) {
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With this on, Qt offers Tab and Backtab to keyPressEvent() first and moves the focus on when
    // the event is ignored there.
    setTabKeyNavigation(true);
    // A size at which the decimal point of a frequency stays a point.
    setFont(GridFont(10));
    for (int c = 0; c < columnCount() && c < static_cast<int>(widthsTwips.size()); ++c)
        setColumnWidth(c, TwipsToPxX(this, widthsTwips[static_cast<std::size_t>(c)]));
    // Has to follow setFont(), as the row height comes from the grid's font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    ShowCurrentMark(false);
    // A child of the viewport, so the rectangle from visualRect() can be used as its geometry
    // unchanged.
    edit_ = new QLineEdit(viewport());
    edit_->setFrame(false);
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));  // light yellow (&H80FFFF)
    edit_->setPalette(p);
    edit_->setAutoFillBackground(true);
    edit_->hide();
    edit_->installEventFilter(this);

    // An open edit is stored before the current cell moves on. Landing in the number column moves
    // to column 1; that raises the signal a second time, now with column 1, and ends there.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (editing()) StoreEdit();
        if (row >= 0 && column == 0 && columnCount() > 1) setCurrentCell(row, 1);
    });
    SetRows({});
}

QTableWidgetItem* TableGrid::ItemAt(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, column, it);
    }
    return it;
}

void TableGrid::SetRows(const std::vector<std::vector<std::string>>& rows) {
    // At least one unnumbered or unused row follows the data: with 10 numbered rows, 3 rows of
    // data give 10 and 10 rows of data give 11.
    const int n = std::max(numbered_, static_cast<int>(rows.size()) + 1);
    clearContents();
    setRowCount(n);
    for (int r = 0; r < n; ++r) {
        auto* num = new QTableWidgetItem(r < numbered_ ? QString::number(r + 1) : QString());
        // Enabled alone: the number can be neither selected nor edited.
        num->setFlags(Qt::ItemIsEnabled);
        num->setBackground(palette().button());
        setItem(r, 0, num);
        for (int c = 1; c < columnCount(); ++c) {
            std::string bytes;
            // Missing rows and rows shorter than the header are filled up with empty cells.
            if (r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()))
                bytes = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            auto* it = new QTableWidgetItem(Q(bytes));
            it->setData(kBytesRole, QByteArray::fromStdString(bytes));
            setItem(r, c, it);
        }
    }
    setCurrentCell(0, columnCount() > 1 ? 1 : 0);
}

std::string TableGrid::CellBytes(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    if (!it) return {};
    const QByteArray orig = it->data(kBytesRole).toByteArray();
    const std::string origBytes = orig.toStdString();
    // Some CP932 characters have more than one byte form, so encoding the text again could change
    // bytes nobody edited. Typing the loaded text back in also yields the loaded bytes.
    if (Q(origBytes) == it->text()) return origBytes;  // unchanged: keep the exact bytes
    return ToCp932(it->text());
}

std::vector<std::vector<std::string>> TableGrid::Rows() const {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < rowCount(); ++r) {
        if (Trim(CellBytes(r, 1)).empty()) break;
        std::vector<std::string> row(static_cast<std::size_t>(columnCount()));
        // Made from the row's position, so rows past `numbered_`, whose number cell is blank, get
        // a number too.
        row[0] = std::to_string(r + 1);
        for (int c = 1; c < columnCount(); ++c) row[static_cast<std::size_t>(c)] = CellBytes(r, c);
        out.push_back(std::move(row));
    }
    return out;
}

void TableGrid::BeginEdit(const QString& initial) {
    const int r = currentRow(), c = currentColumn();
    if (r < 0 || c < 1) return;
    // Set before setFocus() below: the grid then loses the focus, and focusOutEvent() keeps the
    // mark when editing() is true. The cell is remembered because the current cell may already be
    // another one when the text is stored.
    editRow_ = r;
    editColumn_ = c;
    edit_->setGeometry(visualRect(model()->index(r, c)));
    edit_->setText(initial);
    edit_->setCursorPosition(static_cast<int>(initial.size()));
    edit_->show();
    edit_->setFocus();
}

void TableGrid::StoreEdit() {
    if (!editing()) return;
    const int r = editRow_, c = editColumn_;
    // Cleared before hide(): hiding the focused box makes it lose the focus, which calls
    // StoreEdit() again, and that call must return at once.
    editRow_ = editColumn_ = -1;
    edit_->hide();
    if (c >= 1) ItemAt(r, c)->setText(edit_->text());
}

void TableGrid::CancelEdit() {
    edit_->hide();
    editRow_ = editColumn_ = -1;
    setFocus();
}

bool TableGrid::MoveNext() {
    const int r = currentRow(), c = currentColumn();
    // With three columns the path is (0,1), (0,2), (1,1), passing over the number column.
    if (c + 1 < columnCount()) setCurrentCell(r, c + 1);
    else if (r + 1 < rowCount()) setCurrentCell(r + 1, 1);
    else return false;
    return true;
}

void TableGrid::ShowCurrentMark(bool on) {
    QPalette p = palette();
    // Taken from the style because palette() already carries the colours of an earlier call.
    // Switched off, the current cell is painted in the ordinary base and text colours but remains
    // current.
    const QPalette standard = style()->standardPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, on ? standard.color(QPalette::Active, QPalette::Highlight)
                                                  : standard.color(group, QPalette::Base));
        p.setColor(group, QPalette::HighlightedText, on ? standard.color(QPalette::Active, QPalette::HighlightedText)
                                                        : standard.color(group, QPalette::Text));
    }
    setPalette(p);
}

void TableGrid::MoveRow(int delta) {
    const int r = currentRow() + delta;
    if (r >= 0 && r < rowCount()) setCurrentCell(r, currentColumn());
}

void TableGrid::keyPressEvent(QKeyEvent* e) {
    if (editing()) {
        // Keys that reach the grid while its edit box is open belong to the box.
        QCoreApplication::sendEvent(edit_, e);
        return;
    }
    const QString text = e->text();
    switch (e->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BeginEdit(currentItem() ? currentItem()->text() : QString());
        return;
    case Qt::Key_Tab:
        if (!MoveNext()) e->ignore();  // the last cell: the focus goes on to the next control
        return;
    case Qt::Key_Backtab: {
        const int r = currentRow(), c = currentColumn();
        // Column 1 is the first stop of a row: with four columns, (2,1) goes back to (1,3), and
        // (0,1) lets the focus leave the grid.
        if (c >= 2) setCurrentCell(r, c - 1);
        else if (r >= 1) setCurrentCell(r - 1, columnCount() - 1);
        else e->ignore();
        return;
    }
    case Qt::Key_Escape:
        // The event stays accepted, so it does not travel on to a parent such as a dialog, which
        // would close on Escape.
        return;
    default:
        break;
    }
    // Ctrl and Alt combinations are left to the base class.
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char16_t ch = text.at(0).unicode();
        if (ch > 32 && ch != 127) {
            BeginEdit(text);  // a printable key replaces the cell text
            return;
        }
        // A space opens the existing text for editing instead of replacing it.
        if (ch == 32) {
            BeginEdit(currentItem() ? currentItem()->text() : QString());
            return;
        }
    }
    QTableWidget::keyPressEvent(e);
}

void TableGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableWidget::mouseDoubleClickEvent(e);
    BeginEdit(currentItem() ? currentItem()->text() : QString());
}

void TableGrid::focusInEvent(QFocusEvent* e) {
    StoreEdit();
    ShowCurrentMark(true);
    QTableWidget::focusInEvent(e);
}

void TableGrid::focusOutEvent(QFocusEvent* e) {
    // The cell's own edit box keeps the mark: the grid is still the one in use.
    if (!editing()) ShowCurrentMark(false);
    QTableWidget::focusOutEvent(e);
}

bool TableGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == edit_) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Escape:
                CancelEdit();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                // Stored first, while the edited cell is still known. At the last cell MoveNext()
                // does nothing and the grid just keeps the focus.
                StoreEdit();
                setFocus();
                MoveNext();
                return true;
            case Qt::Key_Up:
                StoreEdit();
                setFocus();
                MoveRow(-1);
                return true;
            case Qt::Key_Down:
                StoreEdit();
                setFocus();
                MoveRow(1);
                return true;
            default:
                break;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the box by a click elsewhere stores the text. The event still goes on to the
            // line edit.
            StoreEdit();
        }
    }
    return QTableWidget::eventFilter(o, e);
}

}  // namespace tw::gui
