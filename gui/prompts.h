// The modal prompts of the windows: the file-open dialog and the message box.
// The windows receive them through this interface, so tests answer from a
// queue instead of a modal dialog ("now" comes from the workspace's clock).
#pragma once

#include <QString>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

namespace tw::gui {

class Prompts {
public:
    enum class Icon { Information, Critical };
    virtual ~Prompts() = default;
    // An existing file chosen by the user, or nothing when cancelled. `filter`
    // is given as "Description|*.a;*.b" pairs joined by "|".
    virtual std::optional<std::filesystem::path> OpenFile(QWidget* parent, const QString& title,
                                                          const QString& filter) = 0;
    // A message box with one OK button.
    virtual void Message(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;
    // A file to write, chosen in a save dialog starting at `suggested`, or nothing when cancelled.
    virtual std::optional<std::filesystem::path> SaveFile(QWidget* parent, const QString& title, const QString& filter,
                                                          const std::filesystem::path& suggested) = 0;
    // A question with the buttons "はい" and "いいえ", "いいえ" the default;
    // true for "はい".
    virtual bool Ask(QWidget* parent, const QString& title, const QString& text) = 0;
};

// Asks once before a conversion replaces `outputs` that already exist (a
// path derived from the input can land on a file of the user's), naming
// them. True when none exists or the user said "はい". An output equal to
// the input is not asked about: the conversion refuses it.
bool ConfirmReplaceOutputs(Prompts& prompts, QWidget* parent, const std::filesystem::path& input,
                           const std::vector<std::filesystem::path>& outputs);

// The real dialogs (qt_prompts.cpp).
class QtPrompts final : public Prompts {
public:
    std::optional<std::filesystem::path> OpenFile(QWidget* parent, const QString& title,
                                                  const QString& filter) override;
    void Message(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    std::optional<std::filesystem::path> SaveFile(QWidget* parent, const QString& title, const QString& filter,
                                                  const std::filesystem::path& suggested) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text) override;

    // "Desc|*.a;*.b" as a Qt name filter list.
    static QStringList ToQtFilters(const QString& filter);

private:
    QString lastFolder_;
};

// Answers from a queue. A dialog nobody queued an answer for is recorded in
// `unexpected` and answered with Cancel, so a test fails instead of hanging.
class ScriptedPrompts final : public Prompts {
public:
    struct Dialog {
        QString title, filter;
    };
    struct Box {
        Icon icon;
        QString title, text;
    };

    void QueueFile(std::filesystem::path p) { files.push_back(std::move(p)); }
    void QueueCancel() { files.push_back(std::nullopt); }
    void QueueAnswer(bool yes) { answers.push_back(yes); }

    std::optional<std::filesystem::path> OpenFile(QWidget*, const QString& title, const QString& filter) override;
    void Message(QWidget*, Icon icon, const QString& title, const QString& text) override;
    // Answered from `files` as well; recorded in `dialogs`.
    std::optional<std::filesystem::path> SaveFile(QWidget*, const QString& title, const QString& filter,
                                                  const std::filesystem::path& suggested) override;
    // A question nobody queued an answer for is recorded in `unexpected` and
    // answered "いいえ".
    bool Ask(QWidget*, const QString& title, const QString& text) override;

    std::deque<std::optional<std::filesystem::path>> files;
    std::deque<bool> answers;
    std::vector<Box> questions;    // every question asked, in order
    std::vector<Dialog> dialogs;   // every file dialog shown, in order
    std::vector<Box> messages;     // every message box shown, in order
    std::vector<QString> unexpected;
};

}  // namespace tw::gui
