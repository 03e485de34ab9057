/*
 * Shows a text file as rows of one shared size. FileViewer::Load reads the bytes, hands them to
 * LineModel::Reset, measures the widest line and gives the model one row size. The view then asks
 * data() for the text of the rows it draws. The row size has to be set before the layout runs,
 * since the view takes it from the model.
 */
#include "file_viewer.h"

#include <QApplication>
#include <QMenuBar>

#include "app/text_file.h"
#include "qt_text.h"

namespace tw::gui {

void LineModel::Reset(std::string bytes) {
    beginResetModel();
    bytes_ = std::move(bytes);
    // The views point into bytes_, so the bytes must be in their final place before the split and
    // stay unchanged until the next Reset.
    lines_ = SplitLineViews(bytes_);
    widestRow_ = -1;
    std::size_t widest = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first row is taken even when it is empty, so a file of empty lines gives row 0 and
        // not -1; among equal lengths the earlier row stays.
        if (widestRow_ < 0 || lines_[i].size() > widest) {
            widest = lines_[i].size();
            widestRow_ = static_cast<int>(i);
        }
    }
    endResetModel();
}

int LineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QString LineModel::Line(int row) const {
    if (row < 0 || row >= static_cast<int>(lines_.size())) return QString();
    return Q(lines_[static_cast<std::size_t>(row)]);
}

QVariant LineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return Line(index.row());
    // A default QSize is invalid, so until setRowSize is called the view gets no size from here.
    if (role == Qt::SizeHintRole && rowSize_.isValid()) return rowSize_;
    return {};
}

FileViewer::FileViewer(QWidget* parent) : QMainWindow(parent), model_(this) {
    setObjectName(QStringLiteral("frmDisp2"));
    setWindowTitle(QStringLiteral("Form1"));
    list1_ = new QListView();
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(JapaneseFont(9));
    list1_->setUniformItemSizes(true);  // one row size: no row is measured on its own
    list1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list1_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list1_->setModel(&model_);
    SetContentBelowLine1(this, list1_);
    mnuBack_ = menuBar()->addAction(U(u8"戻る"));
    mnuBack_->setObjectName(QStringLiteral("mnuBack"));
    connect(mnuBack_, &QAction::triggered, this, &QWidget::close);
    resize(TwipsToPxX(this, 9600), TwipsToPxY(this, 7200));
}

void FileViewer::Load(const std::filesystem::path& file) {
    // A failed read leaves the old path, caption and rows, and the wait cursor is not yet set.
    std::string bytes = ReadFileBytes(file);  // throws before anything changes
    QApplication::setOverrideCursor(Qt::WaitCursor);
    path_ = file;
    setWindowTitle(PathToQ(file));
    model_.Reset(std::move(bytes));
    // The widest line is the one with the most bytes (a full-width character
    // is two bytes and twice as wide); only that line is measured, with one
    // character more, as the list box's own measure did.
    const QFontMetrics fm = list1_->fontMetrics();
    widest_ = model_.widestRow() < 0 ? 0 : fm.horizontalAdvance(model_.Line(model_.widestRow()) + QLatin1Char(' '));
    const int margin = 2 * list1_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list1_);
    model_.setRowSize(QSize(widest_ + margin, fm.height() + 2));
    list1_->reset();
    list1_->scrollToTop();
    list1_->doItemsLayout();
    QApplication::restoreOverrideCursor();
}

// With a widest line of 650 pixels, a viewport of 400 gives 650 and one of 700 gives 0.
int FileViewer::range() const { return list1_->viewport()->width() >= widest_ ? 0 : widest_; }

}  // namespace tw::gui
