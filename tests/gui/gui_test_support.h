// Shared pieces of the desktop program's tests: a program folder with the
// shipped data files, a fixed clock, scripted prompts and widget look-ups.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "app/settings.h"
#include "app/workspace.h"
#include "main_window.h"
#include "prompts.h"
#include "qt_text.h"
#include "support/test_support.h"

namespace guitest {

class FixedClock final : public tw::Clock {
public:
    tw::LocalDateTime now{2024, 1, 5, 9, 8, 7};
    tw::LocalDateTime Now() const override { return now; }
};

// What a test's dialogs did beyond its script: a question or file dialog
// without a queued answer, or a queued answer left unused. Empty: nothing.
inline QString UnscriptedDialogs(const tw::gui::ScriptedPrompts& prompts) {
    QStringList problems;
    for (const QString& u : prompts.unexpected) problems << QStringLiteral("unexpected ") + u;
    if (!prompts.answers.empty()) problems << QStringLiteral("%1 queued answer(s) unused").arg(prompts.answers.size());
    if (!prompts.files.empty()) problems << QStringLiteral("%1 queued file(s) unused").arg(prompts.files.size());
    return problems.join(QStringLiteral("; "));
}

// A program folder with the data files and a first settings file, a
// workspace on it and (on demand) the main window.
struct Program {
    twtest::TempDir dir;
    FixedClock clock;
    tw::gui::ScriptedPrompts prompts;
    std::unique_ptr<tw::Workspace> ws;
    std::unique_ptr<tw::gui::MainWindow> window;

    Program() {
        twtest::CopyDataFiles(dir.path());
        ws = std::make_unique<tw::Workspace>(dir.path());
        ws->clock = &clock;
        tw::Settings s;
        s.Chk_15 = "0";
        tw::ini_write_new(ws->SettingsFile(), s);
    }
    // Every test ends with no dialog it did not script. A test of those
    // cases sets `dialogsScripted` to false.
    bool dialogsScripted = true;
    ~Program() {
        const QString problems = UnscriptedDialogs(prompts);
        if (dialogsScripted && !problems.isEmpty()) QTest::qFail(qPrintable(problems), __FILE__, __LINE__);
    }
    tw::gui::MainWindow& Open() {
        window = std::make_unique<tw::gui::MainWindow>(*ws, prompts, nullptr);
        return *window;
    }
    std::filesystem::path File(std::string_view name) const { return dir.path() / tw::PathFromUtf8(name); }

    template <class T>
    T* Find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromUtf8(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QLabel* Label(const char* name) const { return Find<QLabel>(name); }
    QCheckBox* Check(int n) const { return Find<QCheckBox>(QStringLiteral("Check%1").arg(n).toUtf8().constData()); }
    QRadioButton* Option(int group, int i) const {
        return Find<QRadioButton>(QStringLiteral("Option%1_%2").arg(group).arg(i).toUtf8().constData());
    }
    QAction* Menu(const char* name) const { return Find<QAction>(name); }
    QAction* Tool(const char8_t* key) const { return window->ToolButton(tw::gui::U(key)); }
    QAbstractButton* Button(const char* name) const { return Find<QAbstractButton>(name); }
};

inline QString U(const char8_t* s) { return tw::gui::U(s); }

// The index of the checked option of a group, -1 for none.
inline int Selected(const Program& p, int group, int count) {
    for (int i = 0; i < count; ++i)
        if (p.Option(group, i)->isChecked()) return i;
    return -1;
}
inline QString Enabled(const Program& p, int group, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += p.Option(group, i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace guitest
