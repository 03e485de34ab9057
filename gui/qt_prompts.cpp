// The one file that shows real modal dialogs.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <QPushButton>

#include "app/messages.h"
#include "prompts.h"
#include "qt_text.h"

namespace tw::gui {

// Reads the parts in pairs of description and patterns: "Log|*.adi;*.all" becomes the one entry
// "Log (*.adi *.ADI *.all *.ALL)".
QStringList QtPrompts::ToQtFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The bound i + 1 keeps parts[i + 1] in range, so a last description without patterns is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Names match without regard to case, as on Windows: "*.all" also finds "LOG.ALL".
        QStringList patterns;
        for (const QString& pat : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pat.trimmed();
            // A pattern already in lower or upper case yields the same text twice; contains()
            // keeps it once.
            for (const QString& v : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(v)) patterns << v;
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    return out;
}

std::optional<std::filesystem::path> QtPrompts::OpenFile(QWidget* parent, const QString& title,
                                                         const QString& filter) {
    QFileDialog dlg(parent, title, lastFolder_);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(ToQtFilters(filter));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dlg.selectedFiles().front();
    // Reached only after an accepted choice, so a cancelled dialog leaves the remembered folder as
    // it was.
    lastFolder_ = QFileInfo(chosen).absolutePath();  // the next dialog starts where this one ended
    return PathFromQ(chosen);
}

void QtPrompts::Message(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::Information, title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

std::optional<std::filesystem::path> QtPrompts::SaveFile(QWidget* parent, const QString& title,
                                                         const QString& filter,
                                                         const std::filesystem::path& suggested) {
    QFileDialog dlg(parent, title, PathToQ(suggested));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that does not exist yet. Unlike OpenFile, this dialog
    // starts from `suggested` and leaves lastFolder_ alone.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(ToQtFilters(filter));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return PathFromQ(dlg.selectedFiles().front());
}

bool QtPrompts::Ask(QWidget* parent, const QString& title, const QString& text) {
    // NoButton keeps the standard buttons out, so the box has just the two added below with their
    // own captions.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(Q(msg::Yes()), QMessageBox::YesRole);
    QPushButton* no = box.addButton(Q(msg::No()), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Escape and closing the box count as "no", so true needs a deliberate click on the yes
    // button.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace tw::gui
