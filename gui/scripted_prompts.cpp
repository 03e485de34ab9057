/*
 * Plays back prepared answers in place of real dialogs and records what was asked. Both file
 * dialogs take the front of `files`, and questions take the front of `answers`, so answers must be
 * queued in the order the prompts come up. With an empty queue the prompt is noted in `unexpected`
 * and treated as cancelled or answered no.
 */
#include "prompts.h"

namespace tw::gui {

std::optional<std::filesystem::path> ScriptedPrompts::SaveFile(QWidget* parent, const QString& title,
                                                               const QString& filter, const std::filesystem::path&) {
    // Save dialogs share the log and the answer queue of open dialogs; the suggested path is
    // ignored.
    return OpenFile(parent, title, filter);
}

std::optional<std::filesystem::path> ScriptedPrompts::OpenFile(QWidget*, const QString& title,
                                                               const QString& filter) {
    dialogs.push_back({title, filter});
    if (files.empty()) {
        unexpected.push_back(QStringLiteral("file dialog: ") + title);
        return std::nullopt;
    }
    auto answer = files.front();
    files.pop_front();
    return answer;
}

void ScriptedPrompts::Message(QWidget*, Icon icon, const QString& title, const QString& text) {
    messages.push_back({icon, title, text});
}

bool ScriptedPrompts::Ask(QWidget*, const QString& title, const QString& text) {
    questions.push_back({Icon::Information, title, text});
    if (answers.empty()) {
        unexpected.push_back(QStringLiteral("question: ") + text);
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

}  // namespace tw::gui
