/*
 * Shows a text file in a plain editor window and writes it back to the same path. Load must come
 * before Save, because it sets that path. The widget holds Unicode text, which Save turns back
 * into CP932 bytes.
 */
#include "csv_editor.h"

#include <QMenuBar>

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "prompts.h"
#include "qt_text.h"

namespace tw::gui {

CsvEditor::CsvEditor(Prompts& prompts, QWidget* parent) : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("Hamlog_csv_Edit"));
    text1_ = new QPlainTextEdit();
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(JapaneseFont(10));
    text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetContentBelowLine1(this, text1_);
    auto* back = menuBar()->addAction(U(u8"戻る"));
    back->setObjectName(QStringLiteral("mnuBack"));
    connect(back, &QAction::triggered, this, &QWidget::close);
    auto* save = menuBar()->addAction(U(u8"保存"));
    save->setObjectName(QStringLiteral("mnuSave"));
    connect(save, &QAction::triggered, this, [this] { Save(); });
    resize(TwipsToPxX(this, 12000), TwipsToPxY(this, 8000));
}

void CsvEditor::Load(const std::filesystem::path& file) {
    // Read first, so that if this throws, the previous path, title and text all stay.
    const std::string bytes = ReadFileBytes(file);
    path_ = file;
    setWindowTitle(PathToQ(file) + QLatin1Char(' '));
    text1_->setPlainText(Q(bytes));
}

// Returns true only after the file was written; on failure the user gets a message and the text
// stays in the editor.
bool CsvEditor::Save() {
    QString t = text1_->toPlainText();
    // Bring all line ends to LF before expanding them; expanding directly would turn CR LF into CR
    // CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    try {
        WriteFileAtomic(path_, ToCp932(t));
    } catch (const Error& e) {
        prompts_.Message(this, Prompts::Icon::Critical, windowTitle(), Q(e.Describe()));
        return false;
    } catch (const std::exception&) {
        prompts_.Message(this, Prompts::Icon::Critical, windowTitle(), Q(msg::CannotWriteFile()));
        return false;
    }
    prompts_.Message(this, Prompts::Icon::Information, windowTitle(), Q(msg::SavedOverwrite()));
    return true;
}

}  // namespace tw::gui
