// The text editor window Hamlog_csv_Edit for a generated HAMLOG CSV or zLog
// ALL file: loads the Shift-JIS bytes, saves them back with CR LF line ends.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <filesystem>

namespace tw::gui {

class Prompts;

class CsvEditor : public QMainWindow {
    Q_OBJECT
public:
    CsvEditor(Prompts& prompts, QWidget* parent = nullptr);
    // Loads the file; throws tw::Error when it cannot be read.
    void Load(const std::filesystem::path& file);
    // Writes the text back atomically in CP932 with CR LF; true on success.
    // Shows "上書き保存完了！" on success, the error otherwise.
    bool Save();
    QPlainTextEdit* text() const { return text1_; }
    const std::filesystem::path& path() const { return path_; }

private:
    Prompts& prompts_;
    QPlainTextEdit* text1_;
    std::filesystem::path path_;
};

}  // namespace tw::gui
