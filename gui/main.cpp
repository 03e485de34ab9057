// The desktop program: the start-up sequence, then the main window.
//   tarnwick [--home DIR]                      run the program
//   tarnwick [--home DIR] --screenshot DIR [--open FILE] [--n1mm FILE]
//                                              write a PNG of each window (FILE opened
//                                              in the main window, the N1MM log in the
//                                              ADIF-to-zLog window) and end
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <iostream>

#include "app/messages.h"
#include "app/startup.h"
#include "app/workspace.h"
#include "adif_to_zlog_window.h"
#include "csv_editor.h"
#include "desktop_start.h"
#include "file_viewer.h"
#include "main_window.h"
#include "prompts.h"
#include "qt_text.h"
#include "table_grid.h"

using namespace tw;
using namespace tw::gui;

namespace {

// Shows the window and runs the pending events first, so that layout and painting are done before
// the pixels are taken. The window stays open afterwards.
bool Grab(QWidget* w, const QDir& dir, const QString& name) {
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(dir.filePath(name));
    std::cout << (ok ? "wrote " : "could not write ") << dir.filePath(name).toStdString() << "\n";
    return ok;
}

// Takes one main window through its states in a fixed order, each picture building on the steps
// before it. A failed picture does not stop the run: its result is and-ed into ok, so the exit
// code becomes 1 after the rest was tried. A viewer or editor that cannot load its file is left
// out without counting as a failure.
int Screenshots(Workspace& ws, const QString& folder, const QString& open, const QString& n1mm) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::cerr << "cannot create " << folder.toStdString() << "\n";
        return 1;
    }
    ScriptedPrompts prompts;
    MainWindow w(ws, prompts, nullptr);
    bool ok = Grab(&w, dir, QStringLiteral("main_fresh.png"));
    if (!open.isEmpty()) {
        // The path is queued before the open command runs, so that the command's request for a
        // file finds its answer waiting.
        prompts.QueueFile(PathFromQ(QFileInfo(open).absoluteFilePath()));
        // The suffix after the last dot chooses the command, whatever its case: "log.ADIF" gives
        // "adif" and OpenAdif. An unknown or absent suffix goes to the CSV command.
        const QString ext = QFileInfo(open).suffix().toLower();
        if (ext == QLatin1String("adi") || ext == QLatin1String("adif")) w.OpenAdif();
        else if (ext == QLatin1String("hdb")) w.OpenHamlogDb();
        else if (ext == QLatin1String("all")) w.OpenZLogAll();
        else if (ext == QLatin1String("zlo") || ext == QLatin1String("zlox")) w.OpenZLogZlo();
        else w.OpenHamlogCsv();
        ok &= Grab(&w, dir, QStringLiteral("main_opened.png"));
    }
    w.bandGrid()->setFocus();
    w.bandGrid()->setCurrentCell(1, 2);
    // The current cell may have no item, in which case the edit box starts empty.
    w.bandGrid()->BeginEdit(w.bandGrid()->currentItem() ? w.bandGrid()->currentItem()->text() : QString());
    ok &= Grab(&w, dir, QStringLiteral("main_grid_editing.png"));
    w.bandGrid()->CancelEdit();
    if (w.ShowFileInViewer(ws.File("変換テーブルの説明.txt"))) ok &= Grab(w.viewer(), dir, QStringLiteral("viewer.png"));
    // The editor shows the opened sample (nothing is saved).
    const std::filesystem::path edited =
        open.isEmpty() ? ws.File("Band_tbl.ini") : PathFromQ(QFileInfo(open).absoluteFilePath());
    if (CsvEditor* e = w.OpenEditor(edited)) ok &= Grab(e, dir, QStringLiteral("csv_editor.png"));
    // This has to come before adifToZlog() is used, because the window is created on the first
    // call.
    w.ShowAdifToZlog();
    if (!n1mm.isEmpty()) {
        prompts.QueueFile(PathFromQ(QFileInfo(n1mm).absoluteFilePath()));
        w.adifToZlog()->OpenN1mmAdif();
    }
    ok &= Grab(w.adifToZlog(), dir, QStringLiteral("adif_to_zlog.png"));
    return ok ? 0 : 1;
}

// Qt's own texts (dialog buttons, the file dialog) in Japanese where Qt's translations are
// installed: Debian's qt6-translations-l10n, or translations\ beside the exe (qt.conf) on Windows.
void InstallQtTranslation(QApplication& app) {
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setFont(JapaneseFont(9));
    InstallQtTranslation(app);
    std::optional<std::filesystem::path> home;
    QString screenshots, open, n1mm;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Reads an option's value in either form. For "--home=/data" the name has 6 characters, so
        // mid(7) gives "/data"; for "--home /data" the next argument is taken and i moves on, so
        // the loop does not see it again as an option.
        auto value = [&](const QString& name) -> QString {
            if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
            if (a == name && i + 1 < args.size()) return args[++i];
            return QString();
        };
        if (a.startsWith(QLatin1String("--home"))) home = PathFromQ(value(QStringLiteral("--home")));
        else if (a.startsWith(QLatin1String("--screenshot"))) screenshots = value(QStringLiteral("--screenshot"));
        else if (a.startsWith(QLatin1String("--open"))) open = value(QStringLiteral("--open"));
        else if (a.startsWith(QLatin1String("--n1mm"))) n1mm = value(QStringLiteral("--n1mm"));
        else {
            std::cerr << "usage: tarnwick [--home DIR] [--screenshot DIR [--open FILE] [--n1mm FILE]]\n";
            return 2;
        }
    }
    // The command line wins over the environment, and an empty variable counts as unset.
    if (!home) {
        if (auto env = GetEnv("TARNWICK_HOME"); env && !env->empty()) home = PathFromUtf8(*env);
    }

    RunLog log;
    StartupOptions options;
    options.folder = home;
    // A screenshot run gets no log here, and its main window is given none either.
    options.log = screenshots.isEmpty() ? &log : nullptr;
    QtPrompts prompts;
    if (!screenshots.isEmpty()) {
        // No window may wait for a click here: report missing files on standard error.
        StartupResult start = RunStartup(options);
        if (!start.ok()) {
            std::cerr << Cp932ToUtf8(start.missingMessage) << "\n";
            return 1;
        }
        Workspace ws(start.folder);
        ws.settings = start.settings;
        return Screenshots(ws, screenshots, open, n1mm);
    }
    const std::optional<StartupResult> start = StartDesktop(options, prompts);
    if (!start) return 1;
    Workspace ws(start->folder);
    ws.settings = start->settings;
    // The window works with the workspace, the prompts and the log until it is destroyed. Locals
    // are destroyed in reverse order, so these three have to be declared before it.
    MainWindow w(ws, prompts, &log);
    w.show();
    return app.exec();
}
