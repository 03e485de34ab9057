#include "translations.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tw::gui {

QString LoadQtTranslation(QCoreApplication& app) {
    const QString folders[] = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    // The windows speak Japanese whatever the system language, so Qt's parts do too.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    for (const QString& folder : folders) {
        auto* t = new QTranslator(&app);
        if (t->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) && QCoreApplication::installTranslator(t))
            return t->filePath();
        delete t;
    }
    return QString();
}

}  // namespace tw::gui
