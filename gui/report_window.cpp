/*
 * Shows the entries of conversion reports as a flat table and exports them as tab-separated text.
 * ReportButton keeps the reports, shows their count and creates the ReportWindow on first use,
 * giving it a copy of them. The window passes that copy to its ReportModel, which turns the nested
 * entries into rows. Table, clipboard and saved file all take their cells from ReportModel::Cell,
 * so they agree.
 */
#include "report_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "commands/failure.h"
#include "prompts.h"
#include "qt_text.h"
#include "window_places.h"

namespace tw::gui {

namespace {
// The values are the column positions, and kColumns, being last, is their number. The default
// branches of Cell and headerData stand for kReason, so a new column needs its own case in both.
enum Column { kFile, kRecord, kKind, kReason, kColumns };
}

// Flattens the reports into index pairs: reports with 2, 0 and 1 entries give the rows (0,0),
// (0,1) and (2,0). The pairs point into reports_, so both members must change together, inside the
// begin/end pair that makes attached views drop their old indexes.
void ReportModel::Reset(std::vector<ConvReport> reports) {
    beginResetModel();
    reports_ = std::move(reports);
    rows_.clear();
    for (std::size_t r = 0; r < reports_.size(); ++r)
        for (std::size_t e = 0; e < reports_[r].entries().size(); ++e) rows_.push_back({r, e});
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children, hence 0.
int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString ReportModel::Cell(const Row& r, int column) const {
    const ConvReport& report = reports_[r.report];
    const ReportEntry& e = report.entries()[r.entry];
    switch (column) {
    case kFile: return PathToQ(report.file().filename());
    // Record numbers count from 1; an entry with 0 or less belongs to the file as a whole.
    case kRecord: return e.record > 0 ? QString::number(e.record) : Q(msg::ReportWholeFile());
    case kKind:
        return Q(e.kind == ReportEntry::Kind::Skipped   ? msg::ReportKindSkipped()
                 : e.kind == ReportEntry::Kind::Warning ? msg::ReportKindWarning()
                                                        : msg::ReportKindNote());
    default: return Q(e.reason);
    }
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    // The reason is also the tooltip, since a long one may be cut off in its unwrapped row.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == kReason))
        return Cell(rows_[static_cast<std::size_t>(index.row())], index.column());
    if (role == Qt::TextAlignmentRole && index.column() == kRecord)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ReportModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    switch (section) {
    case kFile: return Q(msg::ReportColumnFile());
    case kRecord: return Q(msg::ReportColumnRecord());
    case kKind: return Q(msg::ReportColumnKind());
    default: return Q(msg::ReportColumnReason());
    }
}

std::filesystem::path ReportModel::SuggestedFile() const {
    // Beside the file the report is about: "log.adi" gives "log_report.txt".
    const std::filesystem::path about = reports_.empty() ? std::filesystem::path() : reports_.front().file();
    // stem() drops only the last extension, so "a.b.adi" gives "a.b_report.txt". With several
    // reports the first one decides folder and name.
    std::filesystem::path name = about.stem();
    name += "_report.txt";
    return about.parent_path() / name;
}

// The row is not checked here: callers must pass 0 to rowCount() - 1.
QString ReportModel::RowText(int row) const {
    QStringList cells;
    for (int c = 0; c < kColumns; ++c) cells << Cell(rows_[static_cast<std::size_t>(row)], c);
    return cells.join(QLatin1Char('\t'));
}

QString ReportModel::Text() const {
    QStringList lines;
    for (int c = 0; c < kColumns; ++c) lines << headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QString out = lines.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (int r = 0; r < rowCount(); ++r) out += RowText(r) + QStringLiteral("\r\n");
    return out;
}

ReportWindow::ReportWindow(Prompts& prompts, QWidget* parent) : QMainWindow(parent), prompts_(prompts), model_(this) {
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(Q(msg::ReportTitle()));
    setFont(JapaneseFont(9));
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    table_ = new QTableView(central);
    table_->setObjectName(QStringLiteral("lstReport"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // A fixed height taken from the font, so rows need not be measured one by one.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    v->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(Q(msg::ReportCopy()), central);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    auto* save = new QPushButton(Q(msg::ReportSaveText()), central);
    save->setObjectName(QStringLiteral("cmdSave"));
    encoding_ = new QComboBox(central);
    encoding_->setObjectName(QStringLiteral("cboEncoding"));
    // SaveText relies on this order: index 1 means UTF-8, anything else CP932.
    encoding_->addItems({QStringLiteral("CP932 (Shift-JIS)"), QStringLiteral("UTF-8")});
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(encoding_);
    buttons->addWidget(save);
    v->addLayout(buttons);
    setCentralWidget(central);
    connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveText(); });
    // At 96 DPI this is 667 by 400 pixels.
    resize(TwipsToPxX(this, 10000), TwipsToPxY(this, 6000));
}

void ReportWindow::SetReports(std::vector<ConvReport> reports) {
    model_.Reset(std::move(reports));
    // Widths from the headers and the first rows only: a report may hold many thousands.
    const QFontMetrics fm = table_->fontMetrics();
    // The last column is left out because it stretches over the remaining width.
    for (int c = 0; c + 1 < model_.columnCount(); ++c) {
        int w = fm.horizontalAdvance(model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < model_.rowCount() && r < 50; ++r)
            w = std::max(w, fm.horizontalAdvance(model_.data(model_.index(r, c), Qt::DisplayRole).toString()));
        // Three letters' width of room around the widest text measured.
        table_->setColumnWidth(c, w + fm.horizontalAdvance(QStringLiteral("MMM")));
    }
}

void ReportWindow::Copy() {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    // Without a selection the whole report is copied with its header line; selected rows are
    // copied without one.
    if (rows.isEmpty()) {
        QApplication::clipboard()->setText(model_.Text());
        return;
    }
    std::vector<int> numbers;
    for (const QModelIndex& i : rows) numbers.push_back(i.row());
    // The selection may list rows in the order they were clicked, so sorting restores the table's
    // order.
    std::sort(numbers.begin(), numbers.end());
    QString text;
    for (int r : numbers) text += model_.RowText(r) + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

bool ReportWindow::SaveText() {
    const auto file = prompts_.SaveFile(this, Q(msg::ReportSaveText()), Q(msg::ReportSaveFilter()),
                                        model_.SuggestedFile());
    // Cancelling is silent, while a failed write shows a message; both return false.
    if (!file) return false;
    const QString text = model_.Text();
    try {
        if (encoding_->currentIndex() == 1) {
            const QByteArray u = text.toUtf8();
            WriteFileAtomic(*file, std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
        } else {
            WriteFileAtomic(*file, ToCp932(text));
        }
    } catch (const std::exception& e) {
        prompts_.Message(this, Prompts::Icon::Critical, windowTitle(), Q(FailureText(e)));
        return false;
    }
    return true;
}

ReportButton::ReportButton(Prompts& prompts, std::filesystem::path settingsFile, QWidget* parent)
    : QPushButton(parent), prompts_(prompts), settingsFile_(std::move(settingsFile)) {
    setObjectName(QStringLiteral("cmdReport"));
    // As wide as the longest count it may show, so a new count never moves the form.
    setText(Q(msg::ReportDetails(99999999)));
    // Measured while the long text set above is still in place; SetReports later replaces the text
    // but not this minimum.
    setMinimumWidth(sizeHint().width());
    QSizePolicy p = sizePolicy();
    p.setRetainSizeWhenHidden(true);
    setSizePolicy(p);
    hide();
    connect(this, &QPushButton::clicked, this, [this] { ShowWindow(); });
}

// The window is created without a parent, so the button must delete it. The QPointer is null if
// the window was never made or is already gone, and deleting null does nothing.
ReportButton::~ReportButton() { delete window_.data(); }

// Counts entries, not reports: two reports with 3 and 0 entries show 3. When the total is 0 the
// reports are dropped as well.
void ReportButton::SetReports(std::vector<ConvReport> reports) {
    long long n = 0;
    for (const auto& r : reports) n += static_cast<long long>(r.entries().size());
    reports_ = n ? std::move(reports) : std::vector<ConvReport>();
    setText(Q(msg::ReportDetails(n)));
    setVisible(n > 0);
    // A window already created follows each new set, and its table empties when the reports are
    // cleared.
    if (window_) window_->SetReports(reports_);
}

ReportWindow* ReportButton::ShowWindow() {
    if (!window_) {
        window_ = new ReportWindow(prompts_, nullptr);
        TrackPlace(window_, window(), settingsFile_);
    }
    // Passes a copy, so the button keeps its own reports for the next click.
    window_->SetReports(reports_);
    window_->show();
    // show() alone may leave an already open window behind others; these two bring it forward and
    // give it the focus.
    window_->raise();
    window_->activateWindow();
    return window_;
}

}  // namespace tw::gui
