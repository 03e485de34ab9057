#include "file_viewer.h"

#include <QMenuBar>
#include <QScrollBar>

#include "app/text_file.h"
#include "qt_text.h"

namespace tw::gui {

int ListBoxHS::GetTextWidth(const QString& text) const {
    return list_->fontMetrics().horizontalAdvance(text + QLatin1Char(' '));
}

void ListBoxHS::AddItem(const QString& item, int index) {
    if (index <= 0) list_->addItem(item);
    else list_->insertItem(index, item);
    const int w = GetTextWidth(item);
    if (w > widest_) widest_ = w;
    RefreshHSBar();
}

void ListBoxHS::RefreshHSBar() {
    if (!list_) return;
    const int width = list_->viewport()->width();
    range_ = width >= widest_ ? 0 : widest_;
    // Qt computes the scroll bar from the items; the range above is the
    // extent the bar covers.
}

FileViewer::FileViewer(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDisp2"));
    setWindowTitle(QStringLiteral("Form1"));
    list1_ = new QListWidget();
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(JapaneseFont(9));
    list1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list1_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    SetContentBelowLine1(this, list1_);
    hs_.setListBox(list1_);
    mnuBack_ = menuBar()->addAction(U(u8"戻る"));
    mnuBack_->setObjectName(QStringLiteral("mnuBack"));
    connect(mnuBack_, &QAction::triggered, this, &QWidget::close);
    resize(TwipsToPxX(this, 9600), TwipsToPxY(this, 7200));
}

void FileViewer::Load(const std::filesystem::path& file) {
    LineReader reader(file);  // throws before anything changes
    std::vector<QString> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(Q(line));
    path_ = file;
    hs_ = ListBoxHS();
    hs_.setListBox(list1_);
    list1_->clear();
    setWindowTitle(PathToQ(file));
    list1_->setUpdatesEnabled(false);
    for (const auto& l : lines) hs_.AddItem(l);
    list1_->setUpdatesEnabled(true);
}

void FileViewer::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (list1_) hs_.RefreshHSBar();
}

}  // namespace tw::gui
